#include "ui/MainDialog.h"

#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/clipbrd.h>
#include <wx/control.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "export/ExportRun.h"
#include "import/ImportRun.h"
#include "export/SessionExport.h"
#include "export/UrlList.h"
#include "run/SessionRun.h"
#include "session/ReadFailure.h"
#include "stores/SessionBuddyDatabase.h"
#include "stores/SessionStore.h"
#include "stores/StoreLocations.h"
#include "text/TextConversion.h"
#include "ui/AboutDialog.h"
#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"
#include "ui/GrowToBestSize.h"
#include "ui/PrimaryPasswordDialog.h"
#include "ui/RememberedGeometry.h"

using namespace vandrel;

namespace {
// The URL list window opens beside the main dialog rather than over it.
constexpr int kUrlDialogOffset = 420;

void ShowStoreStatus(wxStaticBitmap* statusBitmap, bool found)
{
    statusBitmap->SetBitmap(found ? BitmapFromPng(CheckMarkPng, CheckMarkPngSize)
                                  : BitmapFromPng(QuestionMarkPng, QuestionMarkPngSize));
}

// Where the configuration keeps the dialog's size and place.
constexpr char kGeometryKey[] = "MainDialog";

// The import run's progress window appears once the run has lasted this long.
constexpr long kProgressDelayMs = 500;

// The extended text of a run's message box, paragraph by paragraph: a file
// that was not written, the failed sessions under failedHeading (a plain line
// first: GTK shows no icon) each with its reason, and the notices of sessions
// read.
wxString RunDetails(const wxString& failedHeading, const std::vector<SessionSource>& sources,
                    const RunResult& result, const wxString& fileProblem)
{
    constexpr std::size_t kMaxListed = 20;
    wxString text = fileProblem;
    const auto addParagraph = [&text](const wxString& paragraph) {
        text << (text.empty() ? "" : "\n\n") << paragraph;
    };
    if (!result.failures.empty()) {
        wxString failed = failedHeading;
        for (std::size_t i = 0; i < result.failures.size() && i < kMaxListed; ++i) {
            const FailedSession& failure = result.failures[i];
            failed << "\n"
                   << sources[failure.item].displayName << ": "
                   << wxString::FromUTF8(FailureText(failure));
        }
        if (result.failures.size() > kMaxListed)
            failed << "\n"
                   << wxString::Format(wxPLURAL("and %s more", "and %s more",
                                                result.failures.size() - kMaxListed),
                                       GroupedNumber(result.failures.size() - kMaxListed));
        addParagraph(failed);
    }
    // Sessions read, though not all of their files (a browser still writing).
    for (std::size_t i = 0; i < result.notices.size() && i < kMaxListed; ++i)
        addParagraph(sources[result.notices[i].item].displayName + ": "
                     + wxString::FromUTF8(ReadFailureText(result.notices[i].notice)));
    return text;
}

// The message box that ends a run over the checked sessions: the summary,
// and as its extended text the run's details. A warning (a paragraph of the
// summary) or a run that did not do all it was asked shows the exclamation
// mark.
void ShowRunReport(const wxString& caption, const wxString& summary, const wxString& failedHeading,
                   const std::vector<SessionSource>& sources, const RunResult& result,
                   const wxString& fileProblem = wxString(), bool warning = false)
{
    const bool allWell =
        result.failures.empty() && result.notAttempted == 0 && fileProblem.empty() && !warning;
    wxMessageDialog report(nullptr, summary, caption,
                           wxOK | wxCENTRE | (allWell ? wxICON_INFORMATION : wxICON_EXCLAMATION));
    const wxString details = RunDetails(failedHeading, sources, result, fileProblem);
    if (!details.empty())
        report.SetExtendedMessage(details);
    report.ShowModal();
}

wxString ExportWildcard()
{
    wxString wildcard;
    for (const ExportFormat format : ExportFormats()) {
        const wxString extension = ExportFileExtension(format);
        wildcard << (wildcard.empty() ? "" : "|") << wxGetTranslation(ExportFormatTitle(format))
                 << " (*." << extension << ")|*." << extension;
    }
    return wildcard;
}

// The chosen file with the extension of format: a name ending in another
// format's extension gets this one instead, any other name gets it added.
wxFileName WithExportExtension(const wxString& path, ExportFormat format)
{
    wxFileName file(path);
    const wxString extension = ExportFileExtension(format);
    if (file.GetExt().IsSameAs(extension, false))
        return file;
    bool anotherFormat = false;
    for (const ExportFormat other : ExportFormats())
        anotherFormat = anotherFormat || file.GetExt().IsSameAs(ExportFileExtension(other), false);
    if (anotherFormat)
        file.SetExt(extension);
    else
        file.SetFullName(file.GetFullName() + "." + extension);
    return file;
}

// Why the Session Buddy folder shows a question mark; empty when it was found.
wxString DatabaseStatusTip(bool found, const wxString& fileName, const std::string& problem)
{
    if (found)
        return wxString();
    if (problem.empty())
        return _("No Session Buddy database here (a file named 1 to 9 holding SavedSessions)");
    return wxString::Format(_("The database \"%s\" cannot be used: %s"), fileName,
                            wxString::FromUTF8(problem));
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
    // The size and place of last time, when there is one; never smaller
    // than what the dialog needs. The URL list keeps opening just right of
    // the dialog when that grows.
    RestoreWindowGeometry(*this, kGeometryKey);
    GrowToBestSizeWhenShown(*this, [this] {
        m_urlDialog.Move(GetPosition().x + GetSize().x, m_urlDialog.GetPosition().y);
    });
    // On the dialog, which the check events reach after the list took them.
    Bind(wxEVT_LIST_ITEM_CHECKED, &MainDialog::OnSessionChecked, this, m_sessionList->GetId());
    Bind(wxEVT_LIST_ITEM_UNCHECKED, &MainDialog::OnSessionChecked, this, m_sessionList->GetId());
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &MainDialog::OnSessionRightClick, this,
         m_sessionList->GetId());
    Bind(wxEVT_MENU, &MainDialog::OnCopyAddresses, this, wxID_COPY);
    // Bound after the layout class's handlers, so these run first.
    m_firefoxPathText->Bind(wxEVT_TEXT, &MainDialog::OnPathTextChanged, this);
    m_chromePathText->Bind(wxEVT_TEXT, &MainDialog::OnPathTextChanged, this);
    m_keyStorePathText->Bind(wxEVT_TEXT, &MainDialog::OnPathTextChanged, this);

    // The session list is built first, while no database is known, so that
    // OK is enabled only by the probe that follows.
    // The default profile's Session Manager folder; the profile's own folder
    // when prefs.js moved the add-on's folder out of it, so that the
    // profile's closed windows and Firefox's files are listed too.
    const SessionStore store = DefaultSessionStore();
    const bool moved =
        !store.profileFolder.empty() && store.sessionsFolder.parent_path() != store.profileFolder;
    SetPathText(m_firefoxPathText, DisplayPath(moved ? store.profileFolder : store.sessionsFolder));
    wxString path;
    GetDefaultChromeStorePath(path);
    SetPathText(m_chromePathText, path);
}

MainDialog::~MainDialog()
{
    StopContentReading();
    // Every way the dialog ends comes here, while its window is still there.
    SaveWindowGeometry(*this, kGeometryKey);
}

RunOptions MainDialog::RunOptionsOfDialog(const std::function<wxWindow*()>& questionParent)
{
    const wxString named = m_keyStorePathText->GetValue();
    const FilePath folder = named.empty()
        ? KeyStoreProfile(StoreOfFolder(PathFromText(m_firefoxPathText->GetValue())))
        : PathFromText(named);
    if (!m_keyStore || m_keyStore->Folder() != folder || m_keyStore->Refused()) {
        m_passwordWasWrong = m_keyStore && m_keyStore->Folder() == folder
            && m_keyStore->Refusal().code == ReadError::PrimaryPasswordWrong;
        // The store before is closed first: NSS holds one at a time.
        m_keyStore.reset();
        m_keyStore = std::make_unique<FirefoxKeyStore>(folder);
    }
    RunOptions options;
    options.read.keyStore = m_keyStore.get();
    options.read.closedWindowsAndTabs = m_closedCheckBox->IsChecked();
    // Asked during a read, with every window but the question disabled, so
    // that no second read can start meanwhile.
    options.askPassword = [this, questionParent](const SessionSource& session,
                                                 const FilePath& keyStoreFolder,
                                                 SecretText& password) {
        wxWindow* parent = questionParent ? questionParent() : nullptr;
        PrimaryPasswordDialog question(parent ? parent : this, keyStoreFolder, session.displayName,
                                       m_passwordWasWrong);
        return question.Ask(password);
    };
    return options;
}

void MainDialog::RefreshSessionList(bool keepChecks)
{
    StopContentReading();
    // Each session's check by its file and entry, to find it again.
    std::map<std::pair<FilePath, std::size_t>, bool> checks;
    if (keepChecks) {
        for (std::size_t entry = 0; entry < m_sessionList->EntryCount(); ++entry)
            checks[{m_sessionFiles[entry].path, m_sessionFiles[entry].entry}] =
                m_sessionList->IsEntryChecked(entry);
    }
    // A listing that broke off shows the sessions read before under a
    // question mark that tells why.
    std::string listingProblem;
    // The field names a Session Manager folder or a Firefox profile folder.
    const bool found = ListStoreSessions(StoreOfFolder(PathFromText(m_firefoxPathText->GetValue())),
                                         m_sessionFiles, listingProblem);
    const wxString problemTip =
        wxString::Format(_("Not all sessions are listed: %s"), wxString::FromUTF8(listingProblem));
    m_firefoxStatusBitmap->SetToolTip(listingProblem.empty() ? wxString() : problemTip);
    if (found) {
        ShowStoreStatus(m_firefoxStatusBitmap, listingProblem.empty());
        m_sessionsPanel->Enable();
        // The subfolders' sessions (deleted, unreadable, old originals),
        // closed windows and Firefox's own files are there to be picked, not
        // taken by default.
        std::vector<bool> checked;
        checked.reserve(m_sessionFiles.size());
        for (const SessionSource& entry : m_sessionFiles) {
            const auto kept = checks.find({entry.path, entry.entry});
            checked.push_back(kept == checks.end() ? entry.startsChecked : kept->second);
        }
        m_sessionList->SetSessions(m_sessionFiles, ReadRowFacts(m_sessionFiles),
                                   std::move(checked));
        m_sessionsFound = true;
        if (m_databaseFound)
            m_okButton->Enable();
        // A shown URL list keeps its text until the user highlights a row.
    } else {
        ShowStoreStatus(m_firefoxStatusBitmap, false);
        ShowNoSessionData();
        m_sessionsFound = false;
        m_okButton->Disable();
        m_urlDialog.SetText(wxString());
    }
    UpdateExportButton();
    if (!m_filterText->IsEmpty() && m_sessionsFound)
        StartContentReading();
    UpdateFilterCount();
}

void MainDialog::UpdateFilterCount()
{
    const std::size_t total = m_sessionsFound ? m_sessionList->EntryCount() : 0;
    const std::size_t shown = m_sessionsFound ? m_sessionList->RowCount() : 0;
    const auto totalCount = static_cast<unsigned>(total);
    wxString text = m_filterText->IsEmpty()
        ? wxString::Format(wxPLURAL("%s session", "%s sessions", totalCount), GroupedNumber(total))
        : wxString::Format(wxPLURAL("%s of %s session", "%s of %s sessions", totalCount),
                           GroupedNumber(shown), GroupedNumber(total));
    if (!m_filterText->IsEmpty() && !m_sessionList->HasContentIndex())
        text = wxString::Format(_("%s, searching titles and addresses..."), text);
    m_filterCountText->SetLabel(text);
    m_sessionsPanel->Layout();
}

void MainDialog::StartContentReading()
{
    StopContentReading();
    m_stopContentReading = false;
    const unsigned generation = ++m_contentGeneration;
    // The worker's own copy: the dialog's catalogue changes with a refresh.
    auto sources = std::make_shared<const SessionCatalogue>(m_sessionFiles);
    RunOptions options;
    options.read.closedWindowsAndTabs = m_closedCheckBox->IsChecked();
    m_contentReader = std::thread([this, sources, options, generation] {
        auto index = std::make_shared<std::vector<std::string>>(sources->size());
        for (std::size_t entry = 0; entry < sources->size(); ++entry) {
            if (m_stopContentReading)
                return;
            SessionData session;
            ReadFailure failure;
            // One that does not read is found by its name only.
            if (ReadSessionAsking((*sources)[entry], options, session, failure))
                (*index)[entry] = SessionContentText(session);
        }
        CallAfter([this, index, generation] {
            if (generation != m_contentGeneration)
                return;
            m_sessionList->SetContentIndex(std::move(*index));
            UpdateFilterCount();
            UpdateExportButton();
        });
    });
}

void MainDialog::StopContentReading()
{
    m_stopContentReading = true;
    if (m_contentReader.joinable())
        m_contentReader.join();
    // What it may have queued already is dropped.
    ++m_contentGeneration;
}

void MainDialog::ShowNoSessionData()
{
    m_sessionsPanel->Disable();
    m_sessionList->ShowPlaceholder(_("No session data found in specified location"));
}

void MainDialog::RefreshUrlList()
{
    const long row = m_sessionList->HighlightedRow();
    // Only while sessions are listed does a row stand for a catalogue entry.
    if (row < 0 || !m_sessionsFound) {
        m_urlDialog.SetText(wxString());
        return;
    }
    m_urlDialog.SetText(
        UrlListText(m_sessionFiles[m_sessionList->EntryOfRow(row)], RunOptionsOfDialog()));
}

void MainDialog::BrowseForFolder(wxTextCtrl* pathText, const wxString& message)
{
    wxDirDialog dialog(this, message, pathText->GetValue(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        SetPathText(pathText, dialog.GetPath());
}

void MainDialog::CheckAllRows(bool checked)
{
    m_sessionList->CheckShownRows(checked);
    UpdateExportButton();
}

void MainDialog::OnSessionChecked(wxListEvent& event)
{
    event.Skip();
    UpdateExportButton();
}

void MainDialog::OnSessionRightClick(wxListEvent& event)
{
    if (!m_sessionsFound || event.GetIndex() < 0)
        return;
    m_sessionList->HighlightRow(event.GetIndex());
    wxMenu menu;
    menu.Append(wxID_COPY, _("Copy Addresses"));
    PopupMenu(&menu);
}

void MainDialog::OnCopyAddresses(wxCommandEvent&)
{
    const long row = m_sessionList->HighlightedRow();
    if (row < 0 || !m_sessionsFound)
        return;
    const SessionSource& source = m_sessionFiles[m_sessionList->EntryOfRow(row)];
    SessionData session;
    ReadFailure failure;
    if (!ReadSessionAsking(source, RunOptionsOfDialog(), session, failure)) {
        wxMessageBox(wxString::Format(_("\"%s\" cannot be read: %s"), source.displayName,
                                      wxString::FromUTF8(ReadFailureText(failure))),
                     _("Copy Addresses"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    wxString addresses;
    for (const WindowData& window : session.windows) {
        for (const TabData& tab : window.tabs)
            addresses << DisplayText(tab.url) << "\n";
    }
    const wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(addresses));
}

void MainDialog::UpdateExportButton()
{
    m_exportButton->Enable(m_sessionsFound && !m_sessionList->CheckedShownEntries().empty());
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
    BrowseForFolder(m_firefoxPathText,
                    _("Select location of Firefox Session Manager storage, or a Firefox profile"));
}

void MainDialog::OnBrowseKeyStore(wxCommandEvent&)
{
    BrowseForFolder(m_keyStorePathText,
                    _("Select the Firefox profile folder holding the key store (key4.db or "
                      "key3.db)"));
}

void MainDialog::OnChromePathChanged(wxCommandEvent&)
{
    std::string problem;
    std::string fileName;
    m_databaseFound =
        FindSessionBuddyDatabase(PathFromText(m_chromePathText->GetValue()), fileName, problem);
    m_databasePath = fileName;
    ShowStoreStatus(m_chromeStatusBitmap, m_databaseFound);
    m_chromeStatusBitmap->SetToolTip(DatabaseStatusTip(m_databaseFound, m_databasePath, problem));
    // Only for a folder without a database: one that is there but locked or
    // damaged is told by the tooltip.
    m_chromeHintText->Show(!m_databaseFound && problem.empty());
    m_okButton->Enable(m_databaseFound && m_sessionsFound);
}

void MainDialog::OnBrowseChrome(wxCommandEvent&)
{
    BrowseForFolder(m_chromePathText, _("Select location of Chrome Session Buddy storage"));
}

void MainDialog::OnSessionHighlighted(wxListEvent&)
{
    if (m_urlDialog.IsShown())
        RefreshUrlList();
}

void MainDialog::OnFilterChanged(wxCommandEvent&)
{
    m_sessionList->Filter(m_filterText->GetValue());
    if (!m_filterText->IsEmpty() && m_sessionsFound && !m_sessionList->HasContentIndex()
        && !m_contentReader.joinable())
        StartContentReading();
    UpdateFilterCount();
    UpdateExportButton();
}

void MainDialog::OnRefresh(wxCommandEvent&)
{
    RefreshSessionList(true);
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

void MainDialog::OnClosedChoiceChanged(wxCommandEvent&)
{
    // The titles and addresses searched are those of the windows read.
    StopContentReading();
    m_sessionList->SetContentIndex({});
    if (!m_filterText->IsEmpty() && m_sessionsFound)
        StartContentReading();
    UpdateFilterCount();
    if (m_urlDialog.IsShown())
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
    const std::vector<std::size_t> rows = m_sessionList->CheckedShownEntries();
    const std::vector<SessionSource> sources = ChosenSources(m_sessionFiles, rows);
    RunResult result;
    {
        // The busy cursor until the progress window takes over, whose Cancel
        // button must look pressable.
        std::optional<wxBusyCursor> busy(std::in_place);
        // The generic window on every platform: Windows' native one runs in a
        // thread of its own and shows labels differently.
        std::unique_ptr<wxGenericProgressDialog> progress;
        const wxStopWatch watch;
        const auto showProgress = [&](std::size_t item, std::size_t count, const wxString& name) {
            const long elapsed = m_importClock ? m_importClock() : watch.Time();
            // A label: "&" in a name would otherwise vanish as a mnemonic mark.
            const wxString text = wxControl::EscapeMnemonics(ImportProgressText(item, count, name));
            if (!progress && elapsed > kProgressDelayMs) {
                busy.reset();
                progress = std::make_unique<wxGenericProgressDialog>(
                    _("Importing"), text, static_cast<int>(count), this,
                    wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
                // A transient window is no parent for a modal dialog; the
                // password question is to be this one's child, which it
                // outlives.
                progress->SetExtraStyle(progress->GetExtraStyle() & ~wxWS_EX_TRANSIENT);
            }
            return !progress || progress->Update(static_cast<int>(item), text);
        };
        const FilePath databasePath = SessionBuddyDatabasePath(
            PathFromText(m_chromePathText->GetValue()), m_databasePath.ToStdString());
        const auto shownProgress = [&progress]() -> wxWindow* {
            return progress && progress->IsShown() ? progress.get() : nullptr;
        };
        result =
            RunSessions(sources, RunOptionsOfDialog(shownProgress),
                        SavedSessionsDestination(databasePath, ImportMode::Write), showProgress);
    }
    // What is in Session Buddy now is unchecked: the list shows what is left.
    auto failure = result.failures.begin();
    for (std::size_t item = 0; item < static_cast<std::size_t>(result.attempted); ++item) {
        if (failure != result.failures.end() && failure->item == item)
            ++failure;
        else
            m_sessionList->CheckEntry(rows[item], false);
    }
    UpdateExportButton();
    ShowRunReport(_("Import Finished"), ImportRunSummary(result),
                  _("Some of the checked sessions were not imported:"), sources, result);
}

void MainDialog::OnExport(wxCommandEvent&)
{
    // The chooser asks nothing about an existing file: it would ask about the
    // name as typed, which keeps its extension when the type changes. The one
    // question is asked below, about the file that is written.
    wxFileDialog chooser(this, _("Export the checked sessions"), wxString(),
                         DefaultExportFileName(ExportFormats()[0]), ExportWildcard(), wxFD_SAVE);
    if (chooser.ShowModal() != wxID_OK)
        return;
    const int type = chooser.GetFilterIndex();
    const ExportFormat format = type >= 0 && type < static_cast<int>(ExportFormats().size())
        ? ExportFormats()[static_cast<std::size_t>(type)]
        : ExportFormats()[0];
    const wxFileName target = WithExportExtension(chooser.GetPath(), format);
    const FilePath targetPath = PathFromText(target.GetFullPath());
    if (target.Exists()
        && wxMessageBox(wxString::Format(_("\"%s\" already exists.\nDo you want to replace it?"),
                                         target.GetFullName()),
                        _("Export"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this)
            != wxYES)
        return;

    const std::vector<SessionSource> sources =
        ChosenSources(m_sessionFiles, m_sessionList->CheckedShownEntries());
    ExportResult result;
    {
        const wxBusyCursor busy;
        result = RunExport(sources, RunOptionsOfDialog(), format, targetPath);
    }
    const wxString fileProblem = result.fileProblem.empty()
        ? wxString()
        : wxString::Format(_("\"%s\" was not written: %s."), DisplayPath(targetPath),
                           wxString::FromUTF8(result.fileProblem));
    wxString summary = ExportSummaryMessage(result.run.delivered, result.run.attempted);
    if (result.fileProblem.empty())
        summary << "\n\n" << wxString::Format(_("Written to \"%s\"."), DisplayPath(targetPath));
    // Written all the same: the person asked for a plain file.
    const auto encrypted = static_cast<unsigned>(result.encryptedWritten);
    if (encrypted > 0)
        summary << "\n\n"
                << wxString::Format(wxPLURAL("%s encrypted session is in the file unencrypted: "
                                             "whoever can read the file can read it.",
                                             "%s encrypted sessions are in the file unencrypted: "
                                             "whoever can read the file can read them.",
                                             encrypted),
                                    GroupedNumber(encrypted));
    ShowRunReport(_("Export Finished"), summary,
                  _("Some of the checked sessions were not exported:"), sources, result.run,
                  fileProblem, encrypted > 0);
}
