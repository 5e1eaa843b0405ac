#include "app/MainApp.h"

#include <clocale>

#include <wx/image.h>

#include "text/UserLanguage.h"
#include "ui/MainDialog.h"

wxIMPLEMENT_APP(MainApp);

bool MainApp::OnInit()
{
    // Session names and paths cross to and from the C library's encoding
    // (wxConvLibc), which must be the user's: wxWidgets on GTK leaves it at
    // "C", where no name outside ASCII converts.
    std::setlocale(LC_CTYPE, "");
    // GTK draws the stock buttons (OK, Cancel, Help) with its own catalogue,
    // in the messages locale: the desktop's, as every GTK program does.
    // Windows' C library has no such category; its buttons are wxWidgets'.
#ifdef LC_MESSAGES
    std::setlocale(LC_MESSAGES, "");
#endif
    // Before the first window: its labels are translated as it is made.
    vandrel::UseReadersLanguage(std::string());
    // The dialog's constructor decodes the embedded PNG images.
    wxImage::AddHandler(new wxPNGHandler);
    SetTopWindow(new MainDialog(nullptr));
    GetTopWindow()->Show(true);
    return true;
}
