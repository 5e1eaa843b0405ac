#include "ui/MainDialog.h"

#include <string>

#include <wx/arrstr.h>
#include <wx/dirdlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "export/SessionImport.h"
#include "stores/DatabaseLocator.h"
#include "stores/StoreLocations.h"
#include "ui/AboutDialog.h"
#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"
#include "ui/GrowToBestSize.h"

namespace
{
// The URL list window opens beside the main dialog rather than over it.
constexpr int kUrlDialogOffset = 420;

void ShowStoreStatus(wxStaticBitmap* statusBitmap, bool found)
{
    statusBitmap->SetBitmap(found ? BitmapFromPng(CheckMarkPng, CheckMarkPngSize)
                                  : BitmapFromPng(QuestionMarkPng, QuestionMarkPngSize));
}

// Replaces the field's text, which runs its change handler at once, and puts
// the insertion point after the text.
void SetPathText(wxTextCtrl* pathText, const wxString& path)
{
    pathText->SetValue(path);
    pathText->SetInsertionPoint(pathText->GetLastPosition());
}
} // namespace

MainDialog::MainDialog(wxWindow* parent)
    : MainDialogBase(parent, wxID_ANY, _("Vandrel"), wxDefaultPosition, wxSize(420, 460),
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_urlDialog(this)
{
    m_chromeLogoBitmap->SetBitmap(BitmapFromPng(ChromeLogoPng, ChromeLogoPngSize));
    m_firefoxLogoBitmap->SetBitmap(BitmapFromPng(FirefoxLogoPng, FirefoxLogoPngSize));
    ShowStoreStatus(m_chromeStatusBitmap, false);
    ShowStoreStatus(m_firefoxStatusBitmap, false);
    ShowNoSessionData();
    m_okButton->Disable();
    m_urlDialog.Move(m_urlDialog.GetPosition() + wxPoint(kUrlDialogOffset, 0));
    m_databasePath = "1";
    // The URL list keeps opening just right of the dialog when that grows.
    GrowToBestSizeWhenShown(*this, [this] {
        m_urlDialog.Move(GetPosition().x + GetSize().x, m_urlDialog.GetPosition().y);
    });
    m_sessionChecklist->Bind(wxEVT_KEY_DOWN, &MainDialog::OnSessionListKey, this);
    // Bound after the layout class's handlers, so these run first.
    m_firefoxPathText->Bind(wxEVT_TEXT, &MainDialog::OnPathTextChanged, this);
    m_chromePathText->Bind(wxEVT_TEXT, &MainDialog::OnPathTextChanged, this);

    // The session list is built first, while no database is known, so that
    // OK is enabled only by the probe that follows.
    wxString path;
    GetDefaultFirefoxStorePath(path);
    SetPathText(m_firefoxPathText, path);
    GetDefaultChromeStorePath(path);
    SetPathText(m_chromePathText, path);
}

void MainDialog::RefreshSessionList()
{
    if (ListSessionFiles(m_firefoxPathText->GetValue(), m_sessionFiles))
    {
        ShowStoreStatus(m_firefoxStatusBitmap, true);
        m_sessionsPanel->Enable();
        wxArrayString names;
        names.reserve(m_sessionFiles.size());
        for (const SessionCatalogueEntry& entry : m_sessionFiles)
            names.push_back(entry.displayName);
        m_sessionChecklist->Set(names);
        CheckAllRows(true);
        m_sessionsFound = true;
        if (m_databaseFound)
            m_okButton->Enable();
        // A shown URL list keeps its text until the user highlights a row.
    }
    else
    {
        ShowStoreStatus(m_firefoxStatusBitmap, false);
        ShowNoSessionData();
        m_sessionsFound = false;
        m_okButton->Disable();
        m_urlDialog.SetText(wxString());
    }
}

void MainDialog::ShowNoSessionData()
{
    m_sessionsPanel->Disable();
    m_sessionChecklist->Clear();
    m_sessionChecklist->Append("No session data found in specified location");
    m_sessionChecklist->Check(0);
}

void MainDialog::RefreshUrlList()
{
    const int row = m_sessionChecklist->GetSelection();
    // Only while sessions are listed does a row stand for a catalogue entry.
    if (row == wxNOT_FOUND || !m_sessionsFound)
        m_urlDialog.SetText(wxString());
    else
        m_urlDialog.SetText(UrlListText(m_sessionFiles[static_cast<std::size_t>(row)].path));
}

void MainDialog::BrowseForFolder(wxTextCtrl* pathText, const wxString& message)
{
    wxDirDialog dialog(this, message, pathText->GetValue(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        SetPathText(pathText, dialog.GetPath());
}

void MainDialog::CheckAllRows(bool checked)
{
    for (unsigned int row = 0; row < m_sessionChecklist->GetCount(); ++row)
        m_sessionChecklist->Check(row, checked);
}

void MainDialog::OnSessionListKey(wxKeyEvent& event)
{
    const int row = m_sessionChecklist->GetSelection();
    if (event.GetKeyCode() != WXK_SPACE || event.HasAnyModifiers() || row == wxNOT_FOUND)
    {
        event.Skip();
        return;
    }
    m_sessionChecklist->Check(static_cast<unsigned int>(row), !m_sessionChecklist->IsChecked(row));
}

void MainDialog::OnPathTextChanged(wxCommandEvent& event)
{
    event.Skip();
    auto* field = static_cast<wxTextCtrl*>(event.GetEventObject());
    field->SetToolTip(field->GetValue());
}

void MainDialog::OnClose(wxCloseEvent&)
{
    Destroy();
}

void MainDialog::OnFirefoxPathChanged(wxCommandEvent&)
{
    RefreshSessionList();
}

void MainDialog::OnBrowseFirefox(wxCommandEvent&)
{
    BrowseForFolder(m_firefoxPathText, "Select location of Firefox Session Manager storage");
}

void MainDialog::OnChromePathChanged(wxCommandEvent&)
{
    m_databaseFound = FindSessionBuddyDatabase(m_chromePathText->GetValue(), m_databasePath);
    ShowStoreStatus(m_chromeStatusBitmap, m_databaseFound);
    m_okButton->Enable(m_databaseFound && m_sessionsFound);
}

void MainDialog::OnBrowseChrome(wxCommandEvent&)
{
    BrowseForFolder(m_chromePathText, "Select location of Chrome Session Buddy storage");
}

void MainDialog::OnSessionHighlighted(wxCommandEvent&)
{
    if (m_urlDialog.IsShown())
        RefreshUrlList();
}

void MainDialog::OnSelectNone(wxCommandEvent&)
{
    CheckAllRows(false);
}

void MainDialog::OnSelectAll(wxCommandEvent&)
{
    CheckAllRows(true);
}

void MainDialog::OnViewUrls(wxCommandEvent&)
{
    m_urlDialog.Show(true);
    RefreshUrlList();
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

void MainDialog::OnOK(wxCommandEvent&)
{
    int checked = 0;
    int imported = 0;
    {
        const wxBusyCursor busy;
        const std::string databasePath =
            SessionBuddyDatabasePath(m_chromePathText->GetValue(), m_databasePath).utf8_string();
        for (std::size_t i = 0; i < m_sessionFiles.size(); ++i)
        {
            if (!m_sessionChecklist->IsChecked(static_cast<unsigned int>(i)))
                continue;
            ++checked;
            if (ImportSessionFile(m_sessionFiles[i].path, databasePath))
                ++imported;
        }
    }
    const long icon = imported == checked ? wxICON_INFORMATION : wxICON_EXCLAMATION;
    wxMessageBox(ImportSummaryMessage(imported, checked), "Import Finished", wxOK | wxCENTRE | icon);
}
