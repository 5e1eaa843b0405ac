#include "ui/MainDialog.h"

#include <wx/intl.h>

#include "ui/AboutDialog.h"
#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"

MainDialog::MainDialog(wxWindow* parent)
    : MainDialogBase(parent, wxID_ANY, _("Vandrel"), wxDefaultPosition, wxSize(420, 460),
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_urlDialog(this)
{
    m_chromeLogoBitmap->SetBitmap(BitmapFromPng(ChromeLogoPng, ChromeLogoPngSize));
    m_firefoxLogoBitmap->SetBitmap(BitmapFromPng(FirefoxLogoPng, FirefoxLogoPngSize));
    m_chromeStatusBitmap->SetBitmap(BitmapFromPng(QuestionMarkPng, QuestionMarkPngSize));
    m_firefoxStatusBitmap->SetBitmap(BitmapFromPng(QuestionMarkPng, QuestionMarkPngSize));
}

void MainDialog::OnClose(wxCloseEvent&)
{
    Destroy();
}

void MainDialog::OnCancel(wxCommandEvent&)
{
    Destroy();
}

void MainDialog::OnHelp(wxCommandEvent&)
{
    AboutDialog about(this);
    about.ShowModal();
}
