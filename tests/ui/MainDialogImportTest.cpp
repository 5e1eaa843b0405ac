// The two things the user does with the session list: the URL view of the
// highlighted session and the import run behind OK.

#include <algorithm>
#include <memory>
#include <utility>

#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "ClosedWindowsFixture.h"
#include "MainDialogFixture.h"
#include "import/WindowsJson.h"
#include "sources/SourceKinds.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

const wxString kNotImported = "Some of the checked sessions were not imported:";
const wxString kAdvice = "\n\nPlease ensure Chrome is closed before trying to import, or locking "
                         "the SQLite DB may fail!";

// A session file of the fixture home, with the name the list shows.
struct FixtureSession
{
    const char* fileName;
    const char* name;
    std::string body;
    const char* lineEnd = "\n";
};

class MainDialogImportTest : public MainDialogFixtureTest
{
};

void AddSessions(const FixtureHome& fixture, const std::vector<FixtureSession>& sessions)
{
    for (const FixtureSession& session : sessions)
        fixture.AddSession(
            session.fileName,
            SessionFileText(session.name, "1338700000000", session.body, session.lineEnd));
}

// The row of the list that shows the session name.
int RowOf(MainDialogProbe& dialog, const char* name)
{
    return RowOfName(dialog, wxString::FromUTF8(name));
}

// The name and windows text that importing the session file must write.
std::vector<std::string> ExpectedRow(const fs::path& file)
{
    SessionData session;
    ReadFailure failure;
    EXPECT_TRUE(ReadSessionFile(file, session, failure))
        << file << ": " << ReadFailureText(failure);
    std::string windows;
    BuildWindowsJson(session, windows);
    return {session.name, windows};
}

// The name and windows text of each row written after Session Buddy's seed row.
std::vector<std::vector<std::string>> ImportedRows(const fs::path& database)
{
    std::vector<std::vector<std::string>> rows;
    const auto all = SavedSessionRows(database);
    for (std::size_t row = 1; row < all.size(); ++row)
        rows.push_back({all[row][1], all[row][9]});
    return rows;
}

const std::vector<FixtureSession> kUrlSessions = {
    {"one.session", "One window",
     SessionBody(MakeSession("One window", {{"https://a.example/", "https://b.example/?q=é"}}))},
    {"three.session", "Three windows",
     SessionBody(MakeSession("Three windows",
                             {{"https://c.example/"},
                              {"https://d.example/", "https://e.example/"},
                              {"https://f.example/"}})),
     "\r\n"},
    {"none.session", "No windows", SessionBody(MakeSession("No windows", {}))},
    {"damaged.session", "Damaged", R"({"windows":[{"tabs":[{"entr)"},
};

TEST_F(MainDialogImportTest, UrlViewShowsTheHighlightedSession)
{
    AddSessions(m_fixture, kUrlSessions);
    MainDialogProbe dialog; // no database: OK is disabled, the view still works
    ASSERT_FALSE(dialog.m_okButton->IsEnabled());
    UrlListDialog* urls = UrlWindow(dialog);

    // While the window is hidden a highlight does nothing.
    Highlight(dialog, RowOf(dialog, "One window"));
    EXPECT_FALSE(urls->IsShown());
    EXPECT_EQ(UrlText(dialog), "");

    // With no highlighted row the window shows an empty text.
    dialog.m_sessionList->HighlightRow(-1);
    Click(dialog.m_viewUrlsButton);
    EXPECT_TRUE(urls->IsShown());
    EXPECT_EQ(UrlText(dialog), "");

    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"One window", "https://a.example/\nhttps://b.example/?q=é\n"},
        {"Three windows",
         "[Window0]\nhttps://c.example/\n[Window1]\nhttps://d.example/\nhttps://e.example/\n"
         "[Window2]\nhttps://f.example/\n"},
        {"No windows", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Highlight(dialog, RowOf(dialog, c.name));
        EXPECT_EQ(UrlText(dialog), wxString::FromUTF8(c.text));
    }
    // A session that does not read shows why, as the import would.
    SessionData unread;
    ReadFailure damaged;
    ASSERT_FALSE(ReadSessionFile(m_fixture.sessions / "damaged.session", unread, damaged));
    const wxString damagedText =
        "Failed to read session: " + wxString::FromUTF8(ReadFailureText(damaged));
    Highlight(dialog, RowOf(dialog, "Damaged"));
    EXPECT_EQ(UrlText(dialog), damagedText);

    // Closed again, the window keeps its text until View URLs shows it afresh.
    urls->Close();
    EXPECT_FALSE(urls->IsShown());
    Highlight(dialog, RowOf(dialog, "One window"));
    EXPECT_EQ(UrlText(dialog), damagedText);
    Click(dialog.m_viewUrlsButton);
    EXPECT_TRUE(urls->IsShown());
    EXPECT_EQ(UrlText(dialog), wxString::FromUTF8(cases[0].text));
}

// Ticks or clears the check box as a click on it would.
void SetChecked(wxCheckBox* box, bool checked)
{
    box->SetValue(checked);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(checked ? 1 : 0);
    box->ProcessWindowEvent(click);
}

// "Include closed windows and tabs", unchecked at first, reaches the URL
// view at once, and the export and the import that follow.
TEST_F(MainDialogImportTest, TheClosedChoiceReachesTheUrlViewExportAndImport)
{
    AddSessions(m_fixture, {{"closed.session", "Closed", ClosedWindowsBody()}});
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    EXPECT_FALSE(dialog.m_closedCheckBox->IsChecked());
    Click(dialog.m_viewUrlsButton);
    Highlight(dialog, RowOf(dialog, "Closed"));
    EXPECT_EQ(UrlText(dialog), kOpenWindowsUrls);
    SetChecked(dialog.m_closedCheckBox, true);
    EXPECT_EQ(UrlText(dialog), kClosedWindowsUrls);

    const fs::path exported = m_fixture.temp / "sessions.html";
    SaveDialogSeen seen;
    EXPECT_EQ(PressExport(dialog, PathText(exported), 1, seen).message,
              "1 of 1 exported successfully\n\nWritten to \"" + PathText(exported) + "\".");
    EXPECT_NE(ReadFile(exported).find(">Closed tabs of closed window 1</H3>"), std::string::npos);

    EXPECT_EQ(PressOk(dialog).message, "1 of 1 imported successfully");
    SessionData session;
    ReadFailure failure;
    ASSERT_TRUE(ReadSessionFile(m_fixture.sessions / "closed.session", session, failure,
                                WithClosedWindowsAndTabs()))
        << ReadFailureText(failure);
    ASSERT_EQ(session.windows.size(), 5u);
    std::string windows;
    BuildWindowsJson(session, windows);
    EXPECT_EQ(ImportedRows(m_fixture.database),
              (std::vector<std::vector<std::string>>{{"Closed", windows}}));

    // Cleared, the URL view shows the open windows again.
    SetChecked(dialog.m_closedCheckBox, false);
    EXPECT_EQ(UrlText(dialog), kOpenWindowsUrls);
}

const std::vector<FixtureSession> kImportSessions = {
    {"alpha.session", "Alpha", SessionBody(KnownSession())},
    {"beta.session", "Beta – Café ☕",
     SessionBody(MakeSession("Beta", {{"https://c.example/"}, {"https://d.example/?q=é"}})),
     "\r\n"},
    {"gamma.session", "Gamma", SessionBody(MakeSession("Gamma", {{"https://g.example/"}}))},
};

TEST_F(MainDialogImportTest, ImportRunReportsHowManyCheckedSessionsWentIn)
{
    enum class Change { None, UncheckBeta, SelectNone, DeleteBeta, LockDatabase };
    const struct
    {
        const char* name;
        Change change;
        const char* message;
        long icon;
        std::vector<std::string> imported;
    } cases[] = {
        {"all checked",
         Change::None,
         "3 of 3 imported successfully",
         wxICON_INFORMATION,
         {"Alpha", "Beta – Café ☕", "Gamma"}},
        {"one unchecked",
         Change::UncheckBeta,
         "2 of 2 imported successfully",
         wxICON_INFORMATION,
         {"Alpha", "Gamma"}},
        {"none checked",
         Change::SelectNone,
         "0 of 0 imported successfully",
         wxICON_INFORMATION,
         {}},
        {"a file deleted after listing",
         Change::DeleteBeta,
         "2 of 3 imported successfully",
         wxICON_EXCLAMATION,
         {"Alpha", "Gamma"}},
        {"database locked",
         Change::LockDatabase,
         "0 of 3 imported successfully",
         wxICON_EXCLAMATION,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureHome fixture;
        AddSessions(fixture, kImportSessions);
        fixture.CreateDatabase();
        const std::string pristine = ReadFile(fixture.database);
        MainDialogProbe dialog;
        ASSERT_TRUE(dialog.m_okButton->IsEnabled());

        // Rows go in in list order, which is the folder's listing order.
        std::vector<std::vector<std::string>> expectedRows;
        for (const wxString& shown : RowTexts(dialog.m_sessionList))
            for (const FixtureSession& session : kImportSessions)
                if (shown == wxString::FromUTF8(session.name)
                    && std::count(c.imported.begin(), c.imported.end(), std::string(session.name)))
                    expectedRows.push_back(ExpectedRow(fixture.sessions / session.fileName));
        std::unique_ptr<LockHolder> lock;
        switch (c.change) {
        case Change::None:
            break;
        case Change::UncheckBeta:
            dialog.m_sessionList->CheckRow(RowOf(dialog, "Beta – Café ☕"), false);
            break;
        case Change::SelectNone:
            Click(dialog.m_selectNoneButton);
            break;
        case Change::DeleteBeta:
            fs::remove(fixture.sessions / "beta.session");
            break;
        case Change::LockDatabase:
            lock = std::make_unique<LockHolder>(fixture.database, "BEGIN IMMEDIATE");
            break;
        }

        const ImportReport report = PressOk(dialog);
        lock.reset();
        const wxString advice = c.icon == wxICON_EXCLAMATION ? kAdvice : wxString();
        EXPECT_EQ(report.message, wxString::FromUTF8(c.message) + advice);
        // The failed sessions, each with its reason, under a plain first line.
        if (c.change == Change::LockDatabase) {
            wxString failed = kNotImported;
            for (const wxString& shown : RowTexts(dialog.m_sessionList))
                failed << "\n"
                       << shown
                       << ": the database is locked by another program (is Chrome running?)";
            EXPECT_EQ(report.extendedMessage, failed);
        } else if (c.change == Change::DeleteBeta) {
            const wxString failed =
                kNotImported + "\n" + wxString::FromUTF8("Beta – Café ☕") + ": ";
            EXPECT_TRUE(report.extendedMessage.StartsWith(failed)) << report.extendedMessage;
            EXPECT_GT(report.extendedMessage.length(), failed.length()) << "no reason given";
            EXPECT_EQ(report.extendedMessage.Find('\n', true),
                      static_cast<int>(kNotImported.length()));
        } else {
            EXPECT_EQ(report.extendedMessage, "");
        }
        EXPECT_EQ(report.caption, "Import Finished");
        EXPECT_EQ(report.style, wxOK | wxCENTRE | c.icon);
        EXPECT_EQ(report.parent, nullptr);
        EXPECT_FALSE(report.busyCursor);
        EXPECT_FALSE(wxIsBusy());
        EXPECT_EQ(ImportedRows(fixture.database), expectedRows);
        if (c.imported.empty()) {
            EXPECT_EQ(ReadFile(fixture.database), pristine);
        }
    }
}

// More failures than a message box can hold: the first 20 and a count.
TEST_F(MainDialogImportTest, ImportRunListsAtMostTwentyFailures)
{
    for (int i = 0; i < 23; ++i)
        m_fixture.AddSession(
            wxString::Format("s%02d.session", i).ToStdString(),
            SessionFileText(wxString::Format("Session %02d", i).ToStdString(), "1338700000000",
                            SessionBody(MakeSession("", {{"https://a.example/"}}))));
    m_fixture.CreateDatabase();
    ExecuteSql(m_fixture.database, "ALTER TABLE SavedSessions DROP COLUMN filteredTabCount");
    MainDialogProbe dialog;
    ASSERT_TRUE(dialog.m_okButton->IsEnabled());
    ASSERT_EQ(dialog.m_sessionList->RowCount(), 23u);

    const ImportReport report = PressOk(dialog);
    EXPECT_EQ(report.message, "0 of 23 imported successfully" + kAdvice);
    wxString failed = kNotImported;
    const std::vector<wxString> rows = RowTexts(dialog.m_sessionList);
    for (std::size_t row = 0; row < 20; ++row)
        failed << "\n" << rows[row] << ": the SavedSessions table has another shape";
    failed << "\nand 3 more";
    EXPECT_EQ(report.extendedMessage, failed);
}

// The row of a known file as Session Buddy must read it, written out in full
// rather than computed by the code under test.
TEST_F(MainDialogImportTest, ImportWritesTheRowOfAKnownFile)
{
    AddSessions(m_fixture, {kImportSessions[0]});
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;

    EXPECT_EQ(PressOk(dialog).message, "1 of 1 imported successfully");
    const Rows rows = SavedSessionRows(m_fixture.database, 2);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> expected = KnownSessionRow();
    expected.insert(expected.begin(), "2");
    EXPECT_EQ(rows[0], expected);
}

// Everything the user sees of the main dialog and its URL list.
struct DialogState
{
    std::vector<wxString> rows;
    std::vector<bool> checks;
    long highlighted;
    wxString firefoxPath;
    wxString chromePath;
    StatusMark firefoxMark;
    StatusMark chromeMark;
    bool sessionsPage;
    bool ok;
    int page;
    bool urlsShown;
    wxString urls;

    bool operator==(const DialogState& other) const
    {
        return rows == other.rows && checks == other.checks && highlighted == other.highlighted
            && firefoxPath == other.firefoxPath && chromePath == other.chromePath
            && firefoxMark == other.firefoxMark && chromeMark == other.chromeMark
            && sessionsPage == other.sessionsPage && ok == other.ok && page == other.page
            && urlsShown == other.urlsShown && urls == other.urls;
    }
};

DialogState StateOf(MainDialogProbe& dialog)
{
    return {RowTexts(dialog.m_sessionList),         CheckMarks(dialog.m_sessionList),
            dialog.m_sessionList->HighlightedRow(), dialog.m_firefoxPathText->GetValue(),
            dialog.m_chromePathText->GetValue(),    ShownMark(dialog.m_firefoxStatusBitmap),
            ShownMark(dialog.m_chromeStatusBitmap), dialog.m_sessionsPanel->IsEnabled(),
            dialog.m_okButton->IsEnabled(),         dialog.m_notebook->GetSelection(),
            UrlWindow(dialog)->IsShown(),           UrlText(dialog)};
}

// Everything but the check marks stays as it was; the sessions that went in
// are unchecked, so that a second OK has nothing left to import.
TEST_F(MainDialogImportTest, ImportUnchecksWhatWentInAndLeavesTheRestOfTheDialog)
{
    AddSessions(m_fixture, kImportSessions);
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    dialog.m_sessionList->CheckRow(RowOf(dialog, "Alpha"), false);
    Click(dialog.m_viewUrlsButton);
    Highlight(dialog, RowOf(dialog, "Gamma"));
    DialogState expected = StateOf(dialog);
    expected.checks.assign(expected.checks.size(), false);

    EXPECT_EQ(PressOk(dialog).message, "2 of 2 imported successfully");
    EXPECT_TRUE(StateOf(dialog) == expected);
    const auto firstRun = ImportedRows(m_fixture.database);
    ASSERT_EQ(firstRun.size(), 2u);

    EXPECT_EQ(PressOk(dialog).message, "0 of 0 imported successfully");
    EXPECT_TRUE(StateOf(dialog) == expected);
    EXPECT_EQ(ImportedRows(m_fixture.database), firstRun);
}

// The partial failure a user meets: sessions 1-5 go in, 6-9 fail; OK again
// (the cause gone) adds 6-9 only, and every session checked again is found
// already there.
TEST_F(MainDialogImportTest, ASecondOkAfterAPartialFailureAddsOnlyTheRest)
{
    for (int i = 1; i <= 9; ++i)
        WriteSessionFile(m_fixture.sessions / ("s" + std::to_string(i) + ".session"),
                         KnownSession("Session " + std::to_string(i)));
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    ASSERT_EQ(RowTexts(dialog.m_sessionList).back(), "Session 9");
    for (int i = 6; i <= 9; ++i)
        fs::rename(m_fixture.sessions / ("s" + std::to_string(i) + ".session"),
                   m_fixture.temp / ("s" + std::to_string(i) + ".session"));

    EXPECT_EQ(PressOk(dialog).message, "5 of 9 imported successfully" + kAdvice);
    const std::vector<bool> failedLeftChecked = {false, false, false, false, false,
                                                 true,  true,  true,  true};
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), failedLeftChecked);

    for (int i = 6; i <= 9; ++i)
        fs::rename(m_fixture.temp / ("s" + std::to_string(i) + ".session"),
                   m_fixture.sessions / ("s" + std::to_string(i) + ".session"));
    const ImportReport second = PressOk(dialog);
    EXPECT_EQ(second.message, "4 of 4 imported successfully");
    EXPECT_EQ(second.extendedMessage, "");
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>(9, false));

    Click(dialog.m_selectAllButton);
    const ImportReport third = PressOk(dialog);
    EXPECT_EQ(third.message,
              "0 of 9 imported successfully\n\nTried: 9\n"
              "Already in Session Buddy, not added again: 9\nFailed: 0");
    EXPECT_EQ(third.extendedMessage, "");
    EXPECT_EQ(third.style, wxOK | wxCENTRE | wxICON_INFORMATION);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>(9, false));

    Rows expected;
    for (int i = 1; i <= 9; ++i) {
        std::vector<std::string> row = KnownSessionRow("Session " + std::to_string(i));
        row.insert(row.begin(), std::to_string(i + 1)); // after Session Buddy's seed row
        expected.push_back(row);
    }
    EXPECT_EQ(SavedSessionRows(m_fixture.database, 2), expected);
}

// The import run's progress window, if one is open.
wxGenericProgressDialog* ProgressWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window))
            return progress;
    return nullptr;
}

// The text the progress window's label shows, as the user reads it.
wxString ShownProgressText(wxGenericProgressDialog* progress)
{
    for (wxWindow* child : progress->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child);
            label && label->GetLabel().StartsWith("Importing"))
            return label->GetLabelText();
    return "(no text)";
}

// The progress window appears only once the run has lasted more than half a
// second, by the dialog's clock; its Cancel stops the run before the next
// session, and the summary says how many were not attempted.
TEST_F(MainDialogImportTest, ProgressWindowAfterHalfASecondAndItsCancelStopsTheRun)
{
    const struct
    {
        const char* label;
        std::vector<long> clock;     // milliseconds, asked before each session
        std::size_t cancelBefore;    // the session before which Cancel is pressed
        std::vector<wxString> shown; // the progress window's text when the clock is asked
        const char* message;
        long icon;
        std::vector<bool> checks;
    } cases[] = {
        {"never more than half a second",
         {0, 200, 500, 500, 500, 500},
         6,
         {"", "", "", "", "", ""},
         "6 of 6 imported successfully",
         wxICON_INFORMATION,
         std::vector<bool>(6, false)},
        {"cancelled",
         {0, 400, 501, 700, 900, 1100},
         4,
         {"", "", "", "Importing 3 of 6: Session 3 & Co", "Importing 4 of 6: Session 4 & Co"},
         "4 of 6 imported successfully\n\nTried: 4\nAlready in Session Buddy, not added again: "
         "0\nFailed: 0\nNot tried, because the import was cancelled: 2",
         wxICON_EXCLAMATION,
         {false, false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FixtureHome fixture;
        for (int i = 1; i <= 6; ++i)
            fixture.AddSession(
                "s" + std::to_string(i) + ".session",
                SessionFileText("Session " + std::to_string(i) + " & Co", "1338700000000",
                                SessionBody(KnownSession("Session " + std::to_string(i)))));
        fixture.CreateDatabase();
        MainDialogProbe dialog;
        std::vector<wxString> shown;
        dialog.m_importClock = [&] {
            // Asked before each session, before the progress window is
            // opened or updated for it.
            const std::size_t item = shown.size();
            wxGenericProgressDialog* progress = ProgressWindow();
            shown.push_back(progress && progress->IsShown() ? ShownProgressText(progress)
                                                            : wxString());
            if (item == c.cancelBefore && progress) {
                auto* cancel = dynamic_cast<wxButton*>(progress->FindWindow(wxID_CANCEL));
                if (cancel)
                    Click(cancel);
                else
                    ADD_FAILURE() << "the progress window has no Cancel button";
            }
            return c.clock.at(item);
        };

        const ImportReport report = PressOk(dialog);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(report.message, c.message);
        EXPECT_EQ(report.extendedMessage, "");
        EXPECT_EQ(report.style, wxOK | wxCENTRE | c.icon);
        EXPECT_EQ(CheckMarks(dialog.m_sessionList), c.checks);
        EXPECT_EQ(CountSavedSessions(fixture.database),
                  1 + static_cast<int>(std::count(c.checks.begin(), c.checks.end(), false)));
        ProcessPendingEvents();
        EXPECT_EQ(ProgressWindow(), nullptr);
        EXPECT_TRUE(dialog.IsEnabled());
    }
}

// Cancel after some sessions were already there and one failed: the summary
// counts what was tried, what went in, what was there, what failed and what
// the Cancel left untried, not "<tried> of <tried>".
TEST_F(MainDialogImportTest, CancelledRunCountsEveryOutcomeOfTheCheckedSessions)
{
    for (int i = 1; i <= 6; ++i)
        WriteSessionFile(m_fixture.sessions / ("s" + std::to_string(i) + ".session"),
                         KnownSession("Session " + std::to_string(i)));
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    ASSERT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"Session 1", "Session 2", "Session 3", "Session 4",
                                     "Session 5", "Session 6"}));
    Click(dialog.m_selectNoneButton);
    dialog.m_sessionList->CheckRow(0, true);
    dialog.m_sessionList->CheckRow(1, true);
    ASSERT_EQ(PressOk(dialog).message, "2 of 2 imported successfully");

    Click(dialog.m_selectAllButton);
    fs::remove(m_fixture.sessions / "s3.session");
    dialog.m_importClock = [&, asked = std::size_t(0)]() mutable {
        // The progress window is up from the first session; Cancel is
        // pressed before the fifth.
        if (asked++ == 4)
            if (wxGenericProgressDialog* progress = ProgressWindow())
                Click(dynamic_cast<wxButton*>(progress->FindWindow(wxID_CANCEL)));
        return 1000L;
    };
    const ImportReport report = PressOk(dialog);
    EXPECT_EQ(report.message,
              "1 of 6 imported successfully\n\nTried: 4\n"
              "Already in Session Buddy, not added again: 2\nFailed: 1\n"
              "Not tried, because the import was cancelled: 2"
                  + kAdvice);
    EXPECT_TRUE(report.extendedMessage.StartsWith(kNotImported + "\nSession 3: "))
        << report.extendedMessage;
    EXPECT_EQ(report.extendedMessage.Find('\n', true), static_cast<int>(kNotImported.length()));
    EXPECT_EQ(report.style, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList),
              (std::vector<bool>{false, false, true, false, true, true}));
    EXPECT_EQ(CountSavedSessions(m_fixture.database), 1 + 3);
}

// Runs command to its end: its exit code (-1 when it did not start), and
// what it wrote to its standard error.
std::pair<int, wxString> RunCommand(const wxString& command)
{
    wxArrayString output;
    wxArrayString errors;
    const int exitCode = wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    wxString errorText;
    for (const wxString& line : errors)
        errorText << line << "\n";
    return {exitCode, errorText};
}

// The demo home of "./run.sh demo": OK in the dialog and "vandrel-cli import"
// write the very same rows into the same database, the older file's and the
// encrypted one's (its key store has no primary password) among them.
TEST_F(MainDialogImportTest, DemoHomeImportWritesWhatVandrelCliWrites)
{
    TempDir temp;
    const fs::path home = temp / "demo-home";
    const auto made = RunCommand(wxString::Format("\"%s\" \"%s\" \"%s\"", VANDREL_PYTHON,
                                                  VANDREL_DEMO_HOME_SCRIPT, home.string()));
    ASSERT_EQ(made.first, 0) << made.second;
    const fs::path database = home
        / ".config/google-chrome/Default/databases/"
          "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0/1";
    const std::string pristine = ReadFile(database);
    const ScopedEnvironmentVariable demoHome("HOME", home.string());
    const ScopedEnvironmentVariable demoConfig("XDG_CONFIG_HOME", (home / ".config").string());

    std::vector<std::vector<std::string>> dialogRows;
    {
        MainDialogProbe dialog;
        // Eight Session Manager sessions, checked, then Firefox's own two files.
        ASSERT_EQ(
            CheckMarks(dialog.m_sessionList),
            (std::vector<bool>{true, true, true, true, true, true, true, true, false, false}));
        ASSERT_TRUE(dialog.m_okButton->IsEnabled());
        // One demo session is damaged on purpose.
        EXPECT_EQ(PressOk(dialog).message, "7 of 8 imported successfully" + kAdvice);
        dialogRows = SavedSessionRows(database);
    }
    ASSERT_EQ(dialogRows.size(), 8u);
    std::vector<std::string> names;
    for (const auto& row : dialogRows)
        names.push_back(row[1]);
    EXPECT_NE(std::find(names.begin(), names.end(), "Summer 2008 (Firefox 2)"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Tax return (encrypted)"), names.end());

    WriteFile(database, pristine);
    const auto cli = RunCommand("\"" VANDREL_CLI "\" import");
    EXPECT_EQ(cli.first, 1) << cli.second;
    EXPECT_EQ(SavedSessionRows(database), dialogRows);
}

} // namespace
