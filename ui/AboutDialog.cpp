#include "ui/AboutDialog.h"

#include <wx/cursor.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"
#include "ui/MakerWebPage.h"

AboutDialog::AboutDialog(wxWindow* parent)
    : AboutDialogBase(parent, wxID_ANY, _("About Vandrel"), wxDefaultPosition, wxSize(526, 279),
                      wxDEFAULT_DIALOG_STYLE)
{
    m_logoBitmap->SetBitmap(BitmapFromPng(LogoBannerPng, LogoBannerPngSize));
    m_emblemBitmap->SetBitmap(BitmapFromPng(EmblemPng, EmblemPngSize));
    m_logoBitmap->SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_SHOW, &AboutDialog::OnShow, this);
}

void AboutDialog::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The fixed size suits the small fonts of Windows. Where the fonts are
    // larger the texts would be cut off, so grow to fit them; GTK measures
    // the bold and larger texts only once the window is on the screen.
    wxSize fitting = GetSize();
    fitting.IncTo(GetBestSize());
    if (event.IsShown() && fitting != GetSize())
    {
        SetSize(fitting);
        Centre(wxBOTH);
    }
}

void AboutDialog::OnLogoClick(wxMouseEvent&)
{
    wxLaunchDefaultBrowser(kMakerWebPage, 0);
}
