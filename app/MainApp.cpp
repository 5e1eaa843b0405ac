#include "app/MainApp.h"

#include <wx/image.h>

#include "ui/MainDialog.h"

wxIMPLEMENT_APP(MainApp);

bool MainApp::OnInit()
{
    // The dialog's constructor decodes the embedded PNG images.
    wxImage::AddHandler(new wxPNGHandler);
    SetTopWindow(new MainDialog(nullptr));
    GetTopWindow()->Show(true);
    return true;
}
