#include "ui/MainDialog.h"

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dirdlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "export/ImportRun.h"
#include "export/UrlList.h"
#include "stores/SessionBuddyDatabase.h"
#include "stores/StoreLocations.h"
#include "stores/TextConversion.h"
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

// The failed sessions of an import run, for the message box's extended text:
// a plain line first (GTK shows no icon), then each name with its reason.
wxString FailureList(const std::vector<ImportItem>& items, const ImportResult& result)
{
    constexpr std::size_t kMaxListed = 20;
    wxString text = "Some of the checked sessions were not imported:";
    for (std::size_t i = 0; i < result.failures.size() && i < kMaxListed; ++i)
    {
        const FailedSession& failure = result.failures[i];
        text << "\n" << items[failure.item].displayName << ": " << wxString(failure.reason);
    }
    if (result.failures.size() > kMaxListed)
        text << "\nand " << result.failures.size() - kMaxListed << " more";
    return text;
}

// Why the Session Buddy folder shows a question mark; empty when it was found.
wxString DatabaseStatusTip(bool found, const wxString& fileName, const std::string& problem)
{
    if (found)
        return wxString();
    if (problem.empty())
        return "No Session Buddy database here (a file named 1 to 9 holding SavedSessions)";
    return wxString::Format("The database \"%s\" cannot be used: %s", fileName, wxString(problem));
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
    if (ListSessionFiles(PathFromText(m_firefoxPathText->GetValue()), m_sessionFiles))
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
    std::string problem;
    m_databaseFound = FindSessionBuddyDatabase(m_chromePathText->GetValue(), m_databasePath, problem);
    ShowStoreStatus(m_chromeStatusBitmap, m_databaseFound);
    m_chromeStatusBitmap->SetToolTip(DatabaseStatusTip(m_databaseFound, m_databasePath, problem));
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
    std::vector<ImportItem> items;
    for (std::size_t i = 0; i < m_sessionFiles.size(); ++i)
    {
        if (m_sessionChecklist->IsChecked(static_cast<unsigned int>(i)))
            items.push_back({m_sessionFiles[i].path, m_sessionFiles[i].displayName});
    }
    ImportResult result;
    {
        const wxBusyCursor busy;
        const std::string databasePath =
            SessionBuddyDatabasePath(m_chromePathText->GetValue(), m_databasePath).utf8_string();
        result = RunImport(items, SavedSessionsDestination(databasePath, ImportMode::Write));
    }
    const long icon = result.failures.empty() ? wxICON_INFORMATION : wxICON_EXCLAMATION;
    wxMessageDialog report(nullptr, ImportSummaryMessage(result.imported, result.checked),
                           "Import Finished", wxOK | wxCENTRE | icon);
    if (!result.failures.empty())
        report.SetExtendedMessage(FailureList(items, result));
    report.ShowModal();
}
