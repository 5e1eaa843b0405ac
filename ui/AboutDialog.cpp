/*
 * Loads the logo and emblem pictures from embedded PNG data, gives the logo a hand pointer, and
 * opens the maker's web page in the default browser when the logo is clicked.
 */
#include "ui/AboutDialog.h"

#include <wx/cursor.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"
#include "ui/GrowToBestSize.h"
#include "ui/MakerWebPage.h"

AboutDialog::AboutDialog(wxWindow* parent)
    : AboutDialogBase(parent, wxID_ANY, _("About Vandrel"), wxDefaultPosition, wxSize(526, 279),
                      wxDEFAULT_DIALOG_STYLE)
{
    m_logoBitmap->SetBitmap(BitmapFromPng(LogoBannerPng, LogoBannerPngSize));
    m_emblemBitmap->SetBitmap(BitmapFromPng(EmblemPng, EmblemPngSize));
    // The hand pointer shows that the logo can be clicked; the base class sends the logo's
    // left-button presses to OnLogoClick.
    m_logoBitmap->SetCursor(wxCursor(wxCURSOR_HAND));
    GrowToBestSizeWhenShown(*this);
}

void AboutDialog::OnLogoClick(wxMouseEvent&)
{
    wxLaunchDefaultBrowser(kMakerWebPage, 0);
}
