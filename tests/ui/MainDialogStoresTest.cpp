// The main dialog finding its two stores: at start-up, after typing into
// either field, through Browse..., and the Session Buddy database probe.

#include <algorithm>
#include <memory>
#include <utility>

#include <wx/filename.h>

#include "MainDialogFixture.h"
#include "ChromiumProfileFixture.h"
#include "ProfileFixture.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// The one row the list shows when a scan finds no sessions. ExpectView compares whole row lists
// against it, and the field-change test checks the first row against it to spot an empty scan.
const wxString kPlaceholder = "No session data found in specified location";

class MainDialogStoresTest : public MainDialogFixtureTest
{
};

// Two sessions, one a CRLF file with a non-ASCII name, beside a file of
// another kind that is not listed.
void AddTwoSessions(const FixtureHome& fixture)
{
    // Written with the default line ending, so that between them the two files cover both LF and
    // CRLF.
    fixture.AddSession(
        "alpha.session",
        SessionFileText("Alpha", "1338700000000",
                        SessionBody(MakeSession("Alpha", {{"https://a.example/"}}))));
    // The trailing "\r\n" argument makes this file CRLF. The name mixes an en dash, an accented
    // letter and a symbol outside the Basic Multilingual Plane, so kBeta must be built with
    // FromUTF8 to compare equal.
    fixture.AddSession(
        "beta.session",
        SessionFileText(
            "Beta – Café ☕", "1338700123000",
            SessionBody(MakeSession("Beta", {{"https://b.example/"}, {"https://c.example/"}})),
            "\r\n"));
    // Its text opens with a Session Manager header, yet no expected view lists it. The listing
    // must therefore reject it by its kind, not accept it by its content.
    fixture.AddSession("notes.txt", "[SessionManager v1]\nname=not a session\n");
}

// What the dialog shows about its stores.
struct StoresView
{
    // Sorted because the listing order comes from the file system. Checks stay in list order,
    // which works because every constant view below has all of its checks alike.
    std::vector<wxString> rows; // sorted: the listing order is the file system's
    std::vector<bool> checks;
    // Whether the sessions panel is enabled, not whether its page is selected.
    bool sessionsPage;
    StatusMark firefoxMark;
    StatusMark chromeMark;
    // In the four constant views below, OK is on only when both marks are check marks, as in
    // kBothFound.
    bool ok;
};

// Reads every fact a StoresView holds straight from the live controls, sorting only the row texts.
StoresView ViewOf(MainDialogProbe& dialog)
{
    std::vector<wxString> rows = RowTexts(dialog.m_sessionList);
    std::sort(rows.begin(), rows.end());
    return {rows,
            CheckMarks(dialog.m_sessionList),
            dialog.m_sessionsPanel->IsEnabled(),
            ShownMark(dialog.m_firefoxStatusBitmap),
            ShownMark(dialog.m_chromeStatusBitmap),
            dialog.m_okButton->IsEnabled()};
}

// Compares part by part rather than as one struct, so a failure names the part that differs.
void ExpectView(MainDialogProbe& dialog, const StoresView& expected)
{
    const StoresView shown = ViewOf(dialog);
    EXPECT_EQ(shown.rows, expected.rows);
    EXPECT_EQ(shown.checks, expected.checks);
    EXPECT_EQ(shown.sessionsPage, expected.sessionsPage);
    EXPECT_EQ(shown.firefoxMark, expected.firefoxMark);
    EXPECT_EQ(shown.chromeMark, expected.chromeMark);
    EXPECT_EQ(shown.ok, expected.ok);
}

// Decoded from UTF-8 so it equals the row text made from the bytes AddTwoSessions wrote.
const wxString kBeta = wxString::FromUTF8("Beta – Café ☕");
// Both stores are found: two rows, both checked, the panel enabled, two check marks and OK on.
const StoresView kBothFound{{"Alpha", kBeta},      {true, true},          true,
                            StatusMark::CheckMark, StatusMark::CheckMark, true};
// No sessions: only the placeholder row, with one check, and the panel disabled. The database is
// found, yet OK stays off.
const StoresView kNoSessions{{kPlaceholder},        {true}, false, StatusMark::QuestionMark,
                             StatusMark::CheckMark, false};
// Sessions are listed, but without a database the Session Buddy mark is a question mark and OK is
// off.
const StoresView kNoDatabase{{"Alpha", kBeta},         {true, true}, true, StatusMark::CheckMark,
                             StatusMark::QuestionMark, false};
// Neither store is found: the placeholder, two question marks and OK off.
const StoresView kNeither{{kPlaceholder},           {true}, false, StatusMark::QuestionMark,
                          StatusMark::QuestionMark, false};

TEST_F(MainDialogStoresTest, OpensOnTheDefaultStores)
{
    const struct
    {
        const char* name;
        bool firefoxProfile;
        bool database;
        StoresView view;
    } cases[] = {
        {"both stores", true, true, kBothFound},
        {"no Firefox profile", false, true, kNoSessions},
        {"sessions but no database", true, false, kNoDatabase},
    };
    // Each case builds its own FixtureHome and dialog, so no case sees files or state left by
    // another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureHome fixture;
        if (c.firefoxProfile)
            AddTwoSessions(fixture);
        if (c.database)
            fixture.CreateDatabase();

        MainDialogProbe dialog;
        ExpectView(dialog, c.view);
        // Without a profile the field shows the profiles folder it looked in.
        EXPECT_EQ(dialog.m_firefoxPathText->GetValue(),
                  PathText(c.firefoxProfile ? fixture.sessions : fixture.profiles));
        EXPECT_EQ(dialog.m_chromePathText->GetValue(), PathText(fixture.buddy));
        // The caret sits at the end of each field, so a long path shows its last part.
        for (wxTextCtrl* field : {dialog.m_firefoxPathText, dialog.m_chromePathText})
            EXPECT_EQ(field->GetInsertionPoint(), field->GetLastPosition());
        // The dialog opens on its first page.
        EXPECT_EQ(dialog.m_notebook->GetSelection(), 0);
        // The URL list opens beside the dialog, hidden until asked for.
        EXPECT_EQ(UrlWindow(dialog)->GetPosition(), dialog.GetPosition() + wxPoint(420, 0));
        // The URL window exists from the start but stays hidden until View URLs asks for it.
        EXPECT_FALSE(UrlWindow(dialog)->IsShown());
    }
}

// Every change of either field's text reruns its scan or probe; a refilled
// list has every row checked again.
TEST_F(MainDialogStoresTest, EachFieldChangeRescansItsStore)
{
    AddTwoSessions(m_fixture);
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    Click(dialog.m_viewUrlsButton);
    Highlight(dialog, 0);
    ASSERT_FALSE(UrlText(dialog).empty());

    // Both texts are taken once, before any step changes the fields.
    const wxString sessions = PathText(m_fixture.sessions);
    const wxString buddy = PathText(m_fixture.buddy);
    const struct
    {
        const char* name;
        wxTextCtrl* field;
        wxString text;
        StoresView view;
    } steps[] = {
        {"sessions folder cut short", dialog.m_firefoxPathText,
         sessions.Left(sessions.length() - 1), kNoSessions},
        {"sessions folder again", dialog.m_firefoxPathText, sessions, kBothFound},
        {"missing folder", dialog.m_chromePathText, buddy + "/nowhere", kNoDatabase},
        {"database folder with a separator typed after it", dialog.m_chromePathText, buddy + "/",
         kBothFound},
        {"profiles folder", dialog.m_firefoxPathText, PathText(m_fixture.profiles), kNoSessions},
        {"missing folder while no sessions", dialog.m_chromePathText, buddy + "/nowhere", kNeither},
        {"database found while no sessions", dialog.m_chromePathText, buddy, kNoSessions},
        {"sessions folder once more", dialog.m_firefoxPathText, sessions, kBothFound},
    };
    // The steps depend on their order. Each view reflects the other field's text as the earlier
    // steps left it. For example, "missing folder while no sessions" gives kNeither only because
    // the step before it left the profiles folder in the sessions field.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Clearing every check before a sessions-field change makes the expected all-true checks
        // prove that the rescan checked each row again.
        if (step.field == dialog.m_firefoxPathText)
            Click(dialog.m_selectNoneButton);
        // Dropping the last character of the sessions path, in the first step, names a folder that
        // does not exist, so that scan finds nothing.
        step.field->SetValue(step.text);
        ExpectView(dialog, step.view);
        // A scan that finds nothing empties the URL list.
        if (step.view.rows.front() == kPlaceholder) {
            EXPECT_EQ(UrlText(dialog), "");
        }
    }
    // Probing the missing folder in two steps did not create it.
    EXPECT_FALSE(fs::exists(m_fixture.buddy / "nowhere"));
}

// The sessions of the add-on's subfolders follow the folder's own, labelled
// and unchecked, and Select all takes them too.
TEST_F(MainDialogStoresTest, ListsSubfoldersSessionsUncheckedWithTheirLabel)
{
    AddTwoSessions(m_fixture);
    // A timestamp of "1" is still a valid header value. The session sits in a subfolder, so its
    // Source reads Deleted.
    m_fixture.AddSession(
        "Deleted Sessions/work.session",
        SessionFileText("Work", "1", SessionBody(MakeSession("Work", {{"https://w.example/"}}))));
    // The body "({" cannot be read, yet the session is still listed, labelled Corrupt.
    m_fixture.AddSession("Corrupt_Sessions/bad.session", SessionFileText("Bad", "1", "({"));
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;

    const std::vector<wxString> rows = {"Alpha", kBeta, "Work", "Bad"};
    // Not sorted: the folder's own sessions come first, then those of the subfolders.
    EXPECT_EQ(RowTexts(dialog.m_sessionList), rows);
    EXPECT_EQ(RowTexts(dialog.m_sessionList, SessionColumn::Source),
              (std::vector<wxString>{"Session Manager", "Session Manager", "Deleted", "Corrupt"}));
    // Only the folder's own sessions start checked.
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, true, false, false}));
    Click(dialog.m_selectAllButton);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, true, true, true}));
}

TEST_F(MainDialogStoresTest, BrowseReplacesTheFieldOnlyWhenAFolderIsChosen)
{
    AddTwoSessions(m_fixture);
    m_fixture.CreateDatabase();
    const fs::path emptyFolder = m_fixture.temp / "empty folder";
    fs::create_directories(emptyFolder);
    MainDialogProbe dialog;
    // A folder dialog is owned by its parent only while that is on the screen.
    ShowOnScreen(&dialog);

    // Pointers to members let one loop drive both rows of controls on the same dialog.
    const struct
    {
        const char* name;
        wxButton* MainDialogProbe::*button;
        wxTextCtrl* MainDialogProbe::*field;
        const char* message;
        StoresView viewAfterChoice;
    } browsers[] = {
        {"Session Manager", &MainDialogProbe::m_firefoxBrowseButton,
         &MainDialogProbe::m_firefoxPathText,
         "Select location of Firefox Session Manager storage, or a Firefox profile", kNoSessions},
        {"Session Buddy", &MainDialogProbe::m_chromeBrowseButton,
         &MainDialogProbe::m_chromePathText, "Select location of Chrome Session Buddy storage",
         kNoDatabase},
    };
    for (const auto& browser : browsers) {
        SCOPED_TRACE(browser.name);
        wxTextCtrl* field = dialog.*browser.field;
        const wxString before = field->GetValue();

        FolderDialogSeen seen;
        // The dialog is answered with an empty path, as when the user cancels. The field and the
        // view must then stay as they were.
        wxTEST_DIALOG(Click(dialog.*browser.button), ExpectFolderDialog(seen, ""));
        EXPECT_EQ(seen.message, browser.message);
        EXPECT_EQ(seen.parent, &dialog);
        EXPECT_TRUE(seen.style & wxDD_DIR_MUST_EXIST);
        EXPECT_TRUE(seen.style & wxRESIZE_BORDER);
        EXPECT_EQ(field->GetValue(), before);
        ExpectView(dialog, kBothFound);

        // This time an empty folder is chosen. The field takes its path, and the empty folder
        // yields no sessions for Session Manager or no database for Session Buddy.
        wxTEST_DIALOG(Click(dialog.*browser.button),
                      ExpectFolderDialog(seen, PathText(emptyFolder)));
        EXPECT_EQ(field->GetValue(), PathText(emptyFolder));
        EXPECT_EQ(field->GetInsertionPoint(), field->GetLastPosition());
        ExpectView(dialog, browser.viewAfterChoice);

        // Puts the old path back so the next row's test starts from kBothFound again.
        field->SetValue(before);
    }
}

// A profile folder chosen through Browse... lists its Session Manager
// sessions checked, then its subfolders' sessions, closed windows and
// Firefox's own files unchecked; the URL view shows each.
TEST_F(MainDialogStoresTest, BrowseTakesAProfileFolderWithItsOwnSessionFiles)
{
    const UtcTimeZone zone;
    const fs::path profile = m_fixture.temp / "old profile";
    // The returned entries are in the order the list is expected to show them, each with its name,
    // first URL and whether it is the profile's own session.
    const std::vector<ListedProfileSession> listed = WriteFirefoxProfile(profile);
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    ShowOnScreen(&dialog);
    FolderDialogSeen seen;
    wxTEST_DIALOG(Click(dialog.m_firefoxBrowseButton), ExpectFolderDialog(seen, PathText(profile)));

    std::vector<wxString> rows;
    std::vector<bool> deletedRows;
    std::vector<bool> checks;
    for (const ListedProfileSession& session : listed) {
        // A row counts as Deleted when its listed name has a subfolder, unless that subfolder is
        // sessionstore-backups.
        deletedRows.push_back(session.listedName.find('/') != std::string::npos
                              && session.listedName.rfind("sessionstore-backups/", 0) != 0);
        rows.push_back(wxString::FromUTF8(session.displayName));
        checks.push_back(session.ownSession);
    }
    EXPECT_EQ(RowTexts(dialog.m_sessionList), rows);
    std::vector<bool> shownDeleted;
    for (const wxString& source : RowTexts(dialog.m_sessionList, SessionColumn::Source))
        shownDeleted.push_back(source == "Deleted");
    EXPECT_EQ(shownDeleted, deletedRows);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), checks);
    // Of the ten rows, only the first is checked.
    EXPECT_EQ(
        checks,
        (std::vector<bool>{true, false, false, false, false, false, false, false, false, false}));
    EXPECT_TRUE(dialog.m_okButton->IsEnabled());
    Click(dialog.m_viewUrlsButton);
    // The URL view shows the first URL of each of these rows.
    for (const int row : {3, 4, 5, 9}) {
        SCOPED_TRACE(row);
        Highlight(dialog, row);
        EXPECT_EQ(UrlText(dialog), wxString(listed[static_cast<std::size_t>(row)].firstUrl) + "\n");
    }
}

// A Chromium profile in the sessions field lists its session files, each
// unchecked; one checked goes in as any session does.
TEST_F(MainDialogStoresTest, ASessionsFieldNamingAChromiumProfileListsItsFilesUnchecked)
{
    const UtcTimeZone zone;
    const fs::path userData = m_fixture.temp / "google-chrome";
    // The row names below carry times, formatted in the UTC zone set above.
    WriteChromiumUserData(userData);
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    dialog.m_firefoxPathText->SetValue(PathText(userData / "Default"));

    const std::vector<wxString> rows = {
        wxString::FromUTF8(
            "Chrome \u2013 current session (Session_13380003600000000, 2024-12-30 03:40)"),
        wxString::FromUTF8(
            "Chrome \u2013 previous session (Session_13380000000000000, 2024-12-30 02:40)"),
        wxString::FromUTF8(
            "Chrome \u2013 older session (Session_13379996400000000, 2024-12-30 01:40)"),
        wxString::FromUTF8(
            "Chrome \u2013 closed tabs and windows (Tabs_13380003600000000, 2024-12-30 03:40)"),
    };
    EXPECT_EQ(RowTexts(dialog.m_sessionList), rows);
    // None of the Chromium files starts checked.
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>(rows.size(), false));

    dialog.m_sessionList->CheckRow(1, true);
    Click(dialog.m_viewUrlsButton);
    Highlight(dialog, 1);
    EXPECT_EQ(UrlText(dialog), "https://previous.example/\n");
    // Only the one checked row is imported.
    EXPECT_EQ(PressOk(dialog).message, "1 of 1 imported successfully");
    // Starting at the second row skips the row the database already held, so only the import's own
    // rows are read.
    const Rows saved = SavedSessionRows(m_fixture.database, 2);
    ASSERT_EQ(saved.size(), 1u);
    // The import counts if any column of the new row holds the checked file's address.
    EXPECT_TRUE(std::any_of(saved[0].begin(), saved[0].end(), [](const std::string& column) {
        return column.find("https://previous.example/") != std::string::npos;
    }));
}

// When prefs.js moved the add-on's folder out of the default profile, the
// dialog opens on the profile folder: the moved folder's sessions and the
// profile's own Firefox files both show.
TEST_F(MainDialogStoresTest, OpensOnTheProfileWhoseSessionsFolderWasMoved)
{
    const UtcTimeZone zone;
    const fs::path profile = m_fixture.profiles / "x1y2z3.default";
    const fs::path moved = m_fixture.temp / "My sessions";
    WriteSessionFile(moved / "moved.session", MakeSession("Moved", {{"https://m.example/"}}));
    // The preference names the moved folder as the add-on's sessions folder. Its path is written
    // unescaped into the JavaScript string.
    WriteFile(profile / "prefs.js",
              "user_pref(\"extensions.sessionmanager.sessions_dir\", \"" + moved.string()
                  + "\");\n");
    // The row for this file shows its lastUpdate time, formatted in the UTC zone set above.
    WriteFile(profile / "sessionstore.js",
              R"({"windows":[{"tabs":[{"entries":[{"url":"https://f.example/"}]}],)"
              R"("width":800,"height":600,"screenX":0,"screenY":0}],)"
              R"("session":{"lastUpdate":1797416000123}})");
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;

    // The field names the profile, not the moved folder that its preference points to.
    EXPECT_EQ(dialog.m_firefoxPathText->GetValue(), PathText(profile));
    EXPECT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"Moved",
                                     wxString::FromUTF8("Firefox – session at the last "
                                                        "clean exit (sessionstore.js, "
                                                        "2026-12-16 10:13)")}));
    // The add-on's session is checked; the profile's own Firefox file is not.
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, false}));
}

TEST_F(MainDialogStoresTest, SelectNoneAndSelectAllSetEveryCheckMark)
{
    AddTwoSessions(m_fixture);
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    // Unchecking one row first gives Select all a change to make.
    dialog.m_sessionList->CheckRow(1, false);

    Click(dialog.m_selectAllButton);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>({true, true}));
    Click(dialog.m_selectNoneButton);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>({false, false}));
    // OK does not depend on how many rows are checked.
    EXPECT_TRUE(dialog.m_okButton->IsEnabled());
    Click(dialog.m_selectAllButton);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>({true, true}));
}

// Lists a folder's entries, sorted, or nothing for a folder that does not exist. Comparing two
// listings shows whether a probe created or removed anything.
std::vector<fs::path> FolderListing(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The database is the first of the files "1" to "9" that holds SavedSessions;
// OK then imports into that file. Probing creates no file.
TEST_F(MainDialogStoresTest, FindsTheDatabaseUnderTheFirstNameHoldingSavedSessions)
{
    AddTwoSessions(m_fixture);
    const struct
    {
        const char* folder;
        std::vector<std::pair<const char*, DatabaseFile>> files; // none: the folder is missing
        const char* databaseName;                                // nullptr: not found
    } cases[] = {
        {"other schema first",
         {{"1", DatabaseFile::OtherSchema}, {"2", DatabaseFile::SessionBuddy}},
         "2"},
        {"text first, a gap", {{"1", DatabaseFile::Text}, {"3", DatabaseFile::SessionBuddy}}, "3"},
        {"Sitzungsdatenbank – Café ☕", {{"1", DatabaseFile::SessionBuddy}}, "1"},
        {"name too high", {{"10", DatabaseFile::SessionBuddy}}, nullptr},
        {"missing", {}, nullptr},
    };
    // One dialog serves every case. Its sessions field keeps the default folder, so only the
    // database side changes.
    MainDialogProbe dialog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = m_fixture.temp / c.folder;
        // A case with no files creates nothing, so its folder stays missing.
        for (const auto& [name, kind] : c.files)
            CreateDatabaseFile(folder / name, kind);
        const std::vector<fs::path> filesBefore = FolderListing(folder);

        dialog.m_chromePathText->SetValue(PathText(folder));
        // The probe added and removed no file.
        EXPECT_EQ(FolderListing(folder), filesBefore);
        // The probe did not create the missing folder either.
        EXPECT_EQ(fs::exists(folder), !c.files.empty());
        if (!c.databaseName) {
            ExpectView(dialog, kNoDatabase);
            EXPECT_EQ(dialog.m_chromeStatusBitmap->GetToolTipText(),
                      "No Session Buddy database here (a file named 1 to 9 holding SavedSessions)");
            // The files stay behind, but the next case uses a folder of its own.
            continue;
        }
        ExpectView(dialog, kBothFound);
        EXPECT_EQ(dialog.m_chromeStatusBitmap->GetToolTipText(), "");
        EXPECT_EQ(PressOk(dialog).message, "2 of 2 imported successfully");
        // After "2 of 2", the count of 3 means the file held one row before the import.
        EXPECT_EQ(CountSavedSessions(folder / c.databaseName), 3);
        // What went in is unchecked; the next folder's run takes both again.
        EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>(2, false));
        Click(dialog.m_selectAllButton);
    }
}

// A database that another program holds locked is there but cannot be used:
// the question mark stays, OK stays disabled, and the picture's tooltip says
// why; once the lock is gone the next probe finds it.
TEST_F(MainDialogStoresTest, ALockedDatabaseKeepsTheQuestionMarkAndSaysWhy)
{
    AddTwoSessions(m_fixture);
    m_fixture.CreateDatabase();
    // Held through a pointer so the lock can be released in the middle of the test by reset.
    auto lock = std::make_unique<LockHolder>(m_fixture.database, "BEGIN EXCLUSIVE");
    MainDialogProbe dialog;
    ExpectView(dialog, kNoDatabase);
    EXPECT_EQ(
        dialog.m_chromeStatusBitmap->GetToolTipText(),
        "The database \"1\" cannot be used: the database is locked by another program (is Chrome "
        "running?)");

    lock.reset();
    // The trailing separator makes the text differ from what the field holds, so the field changes
    // and the database is probed again. The separator still leads to the same folder, as in the
    // field-change test.
    dialog.m_chromePathText->SetValue(PathText(m_fixture.buddy) + wxFileName::GetPathSeparator());
    ExpectView(dialog, kBothFound);
    EXPECT_EQ(dialog.m_chromeStatusBitmap->GetToolTipText(), "");
}

} // namespace
