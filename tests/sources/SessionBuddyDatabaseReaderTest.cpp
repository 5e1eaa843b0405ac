// Session Buddy's database read as a source: databases made here with the
// extension's schema and Vandrel's own import, rows of damaged windows texts
// written by hand, and the real databases of the peer data.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChromiumProfileFixture.h"
#include "TestSupport.h"
#include "import/ImportRun.h"
#include "import/SavedSessionInsert.h"
#include "sources/SessionBuddyDatabaseReader.h"
#include "sources/SourceKinds.h"
#include "stores/SessionCatalogue.h"
#include "stores/SessionStore.h"

using namespace vandrel;
using namespace vandrel::test;

namespace {

// Everything the reader reads of a session: name@milliseconds, then each
// window as [*left,top,width,height,state: tabs], a tab as
// *url|title|favicon|pinned ("*" for the selected window and tabs).
std::string Describe(const SessionData& data)
{
    // Describe builds its text in a fixed order so two sessions compare equal only when every
    // field the reader fills matches. For example, a session named Alpha at 1338700000000 starts
    // as "Alpha@1338700000000", and each window is appended after it.
    std::string text = data.name + "@" + std::to_string(data.milliseconds);
    for (const WindowData& window : data.windows) {
        // An open window gets no label, and any other window gets its ClosedWindowLabel text and
        // "|", as in "Closed window 1|". The geometry strings are joined as they are, so a window
        // without geometry shows ",,,," before its state, which is printed as the enum's integer.
        text += std::string(window.selected ? " [*" : " [")
            + (window.origin == WindowOrigin::Open ? "" : ClosedWindowLabel(window) + "|")
            + window.screenX + "," + window.screenY + "," + window.width + "," + window.height + ","
            + std::to_string(static_cast<int>(window.state)) + ":";
        // Each tab starts with a space, or with " *" when it is selected. The title and favicon
        // are always present even when empty, so an unpinned tab without a favicon ends in "||".
        // Only a pinned tab gets the "|pinned" suffix.
        for (const TabData& tab : window.tabs)
            text += std::string(tab.selected ? " *" : " ") + tab.url + "|" + tab.title + "|"
                + tab.favicon + (tab.pinned ? "|pinned" : "");
        text += "]";
    }
    return text;
}

// RowSource names one row of the table for the given kind. entry carries the row id; the tests use
// 1 for the seed row that a new database holds.
SessionSource RowSource(const std::filesystem::path& database, SourceKind kind, std::size_t id)
{
    SessionSource source;
    source.path = database;
    source.kind = kind;
    source.entry = id;
    return source;
}

// FailureOf expects the read to fail and, if it succeeds instead, prints what was read so the
// wrong success can be seen. The failure is returned either way for the caller's field checks.
ReadFailure FailureOf(const SessionSource& source)
{
    SessionData data;
    ReadFailure failure;
    EXPECT_FALSE(ReadSession(source, SessionReadOptions(), data, failure)) << Describe(data);
    return failure;
}

// Read expects success and prints the failure's text if the read fails. The data is returned
// regardless, so a failed read yields whatever was filled, possibly nothing.
SessionData Read(const SessionSource& source)
{
    SessionData data;
    ReadFailure failure;
    EXPECT_TRUE(ReadSession(source, SessionReadOptions(), data, failure))
        << ReadFailureText(failure);
    return data;
}

// AddSavedSession is called with both flags false. ASSERT_EQ in this void helper leaves only the
// helper, so a test keeps running after a failed insert and fails later at its own checks.
void Import(SessionData session, const std::filesystem::path& database)
{
    SavedSessionsRun run;
    std::string reason;
    ASSERT_EQ(AddSavedSession(std::move(session), database, false, false, run, reason),
              SavedSessionOutcome::Inserted)
        << reason;
}

// Two open windows: the first without geometry, with a pinned tab, a favicon
// and texts that need escapes in JSON; the second the focused one. Then the
// tabs closed in the second, and a closed window.
SessionData RichSession()
{
    // The name holds a UTF-8 é, quotes and a backslash, so JSON escaping must round-trip. The
    // first window has two tabs and the other three windows have one tab each.
    SessionData session = MakeSession("Caf\xC3\xA9 \"quoted\" \\ back",
                                      {{"https://a.example/?q=\"x\"", "about:blank"},
                                       {"https://c.example/"},
                                       {"https://d.example/"},
                                       {"https://e.example/"}});
    // Only the second window should be the focused one. In the expected text it is the only window
    // written with "[*".
    session.windows[1].selected = true;
    // The third and fourth windows become closed ones. Their labels "Closed tabs of window 2" and
    // "Closed window 1" come from origin and originNumber, as the expected text of the first test
    // shows.
    session.windows[2].origin = WindowOrigin::ClosedTabsOfWindow;
    session.windows[2].originNumber = 2;
    session.windows[3].origin = WindowOrigin::ClosedWindow;
    session.windows[3].originNumber = 1;
    // Clearing selected on the closed window leaves the second window as the only selected one.
    session.windows[3].selected = false;
    WindowData& first = session.windows[0];
    // Empty geometry strings must come back empty, not as zeros; the expected text shows ",,,,0:"
    // for this window.
    first.screenX = first.screenY = first.width = first.height = "";
    first.tabs[0].pinned = true;
    first.tabs[0].favicon = "https://a.example/icon.png";
    // The model's escape of a backslash: a JSON reader's text comes back so.
    first.tabs[0].title = "Tab\twith \\\\ and \xE2\x80\x99";
    // An empty title must stay empty; the expected text shows "*about:blank||" for this selected
    // tab.
    first.tabs[1].title = "";
    return session;
}

TEST(SessionBuddyDatabaseReader, RowsOfVandrelsImportReadBackToTheSameSession)
{
    TempDir dir;
    const auto database = dir / "databases" / "1";
    // CreateSessionBuddyDatabase leaves one seed row, so the two imports become rows 2 and 3 of
    // the listing.
    CreateSessionBuddyDatabase(database);
    const SessionData sessions[] = {KnownSession(), RichSession()};
    for (const SessionData& session : sessions)
        Import(session, database);

    std::vector<SessionBuddyRow> rows;
    ReadFailure failure;
    ASSERT_TRUE(ListSessionBuddyRows(database, SourceKind::SessionBuddySavedSession, rows, failure))
        << ReadFailureText(failure);
    // rows[0] is the seed row, rows[1] is KnownSession and rows[2] is RichSession, in insertion
    // order.
    ASSERT_EQ(rows.size(), 3u); // the seed row first
    // Vandrel writes whole seconds: the time comes back without its fraction.
    EXPECT_EQ(rows[1].name, "Alpha");
    // 1338700000000 is a whole number of seconds, so no fractional part is lost on the way through
    // the database.
    EXPECT_EQ(rows[1].milliseconds, 1338700000000);
    // Each imported row is compared with its source through Describe, so every field the reader
    // fills must survive the write and the read.
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const SessionData read =
            Read(RowSource(database, SourceKind::SessionBuddySavedSession, rows[index + 1].id));
        EXPECT_EQ(Describe(read), Describe(sessions[index]));
    }
    // RichSession's row is also written out in full, so a fault shared by the session and its
    // reread cannot pass. The "\\\\" in the C++ literal is two backslashes, which are kept. The
    // "-8,0,1024,768" geometry and the "Page" titles are what MakeSession gives the other windows.
    EXPECT_EQ(Describe(Read(RowSource(database, SourceKind::SessionBuddySavedSession, rows[2].id))),
              "Caf\xC3\xA9 \"quoted\" \\ back@1338700000000"
              " [,,,,0: https://a.example/?q=\"x\"|Tab\twith \\\\ and \xE2\x80\x99|"
              "https://a.example/icon.png|pinned *about:blank||]"
              " [*-8,0,1024,768,0: *https://c.example/|Page|]"
              " [Closed tabs of window 2|-8,0,1024,768,0: *https://d.example/|Page|]"
              " [Closed window 1|-8,0,1024,768,0: *https://e.example/|Page|]");
}

TEST(SessionBuddyDatabaseReader, SessionBuddysOwnRowsReadAsTheExtensionShowsThem)
{
    TempDir dir;
    const auto database = dir / "1";
    CreateSessionBuddyDatabase(database);
    // These rows are inserted the way the extension writes them. One is a saved session marked
    // deleted. Another is a previous session with ISO times, a null favIconUrl and members the
    // reader ignores. The last has NULL fields and a creation time that cannot be parsed.
    ExecuteSql(database,
               "INSERT INTO SavedSessions (name, creationDateTime, deleted, windows) VALUES "
               "('Deleted one', '2021-03-19T02:48:39.620Z', 'true', '[]');"
               "INSERT INTO PreviousSessions (recordingDateTime, creationDateTime, deleted, "
               "windows) VALUES ('2016-07-31T08:03:14.821Z', '2016-07-31T08:57:25.649Z', "
               "'false', '[{\"alwaysOnTop\":false,\"focused\":false,\"height\":1064,\"left\":2,"
               "\"state\":\"maximized\",\"top\":0,\"width\":1916,\"tabs\":[{\"active\":true,"
               "\"selected\":false,\"title\":\"A \\\"b\\\" \\u00e9\",\"url\":\"https://a.test/\","
               "\"favIconUrl\":null,\"pinned\":true,\"mutedInfo\":{\"muted\":false}}]}]'),"
               "(NULL, 'not a time', NULL, '[]');");

    // Entry 0 of the saved kind reads as the seed row: named Session Buddy, at 1616122119620, with
    // one tab and no geometry.
    EXPECT_EQ(Describe(Read(RowSource(database, SourceKind::SessionBuddySavedSession, 0))),
              "Session Buddy@1616122119620 [,,,,0: https://sessionbuddy.com/|Session Buddy|]");
    EXPECT_EQ(Describe(Read(RowSource(database, SourceKind::SessionBuddyPreviousSession, 1))),
              "Previous session 2016-07-31 08:57:25 UTC@1469955445649"
              " [2,0,1916,1064,1: *https://a.test/|A \"b\" \xC3\xA9||pinned]");
    // An unparsable creation time gives time 0 and a name built from the row id, "#2". The empty
    // "[]" text gives no windows at all.
    EXPECT_EQ(Describe(Read(RowSource(database, SourceKind::SessionBuddyPreviousSession, 2))),
              "Previous session #2@0");

    // The deleted row is not listed; the previous sessions are, unchecked.
    SessionCatalogue catalogue;
    std::string problem;
    // The store is given by the database path alone, with an empty second member.
    ASSERT_TRUE(ListStoreSessions({database, {}}, catalogue, problem)) << problem;
    std::vector<std::string> listed;
    for (const SessionSource& entry : catalogue)
        listed.push_back(std::string(entry.startsChecked ? "* " : "  ")
                         + std::to_string(entry.entry) + " " + entry.displayName.utf8_string());
    // The deleted saved row is missing from the list. Saved rows start checked and previous rows
    // do not, and each entry's number is its row id within its own table, so both tables have a
    // row 1.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"* 1 Session Buddy",
                                        "  1 Previous session 2016-07-31 08:57:25 UTC",
                                        "  2 Previous session #2"}));
    EXPECT_EQ(catalogue[1].kind, SourceKind::SessionBuddyPreviousSession);
}

// Only a title that is exactly a label the import writes makes a window a
// closed one again.
TEST(SessionBuddyDatabaseReader, AWindowTitledAsTheImportTitlesClosedWindowsIsOneAgain)
{
    // Each case pairs an nx_title with the window text Describe should give for it.
    const struct
    {
        const char* title;
        const char* window;
    } cases[] = {
        {"Closed window 3", " [Closed window 3|,,,,0:]"},
        {"Closed tabs", " [Closed tabs|,,,,0:]"},
        {"Closed tabs of window 2", " [Closed tabs of window 2|,,,,0:]"},
        {"Closed tabs of closed window 12", " [Closed tabs of closed window 12|,,,,0:]"},
        {"Closed window 01", " [*,,,,0:]"},
        {"Closed window 12345678901", " [*,,,,0:]"},
        {"closed window 3", " [*,,,,0:]"},
        {"About", " [*,,,,0:]"},
    };
    // The expected window texts show a focused window keeping its star only when its title is not
    // taken as a closed-window label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SessionData data;
        ReadFailure failure;
        const std::string windows =
            "[{\"focused\":true,\"nx_title\":\"" + std::string(c.title) + "\",\"tabs\":[]}]";
        ASSERT_TRUE(ReadSessionBuddyWindows(windows, data, failure)) << ReadFailureText(failure);
        // The title must match a label exactly: a leading zero ("01"), a number too long, or a
        // lowercase first letter leaves an ordinary focused window.
        EXPECT_EQ(Describe(data), "@0" + std::string(c.window));
    }
}

TEST(SessionBuddyDatabaseReader, ADamagedRowFailsWithItsCodeAndPlaceAndTheOthersRead)
{
    // offset is a byte position in the windows text and is checked only for damaged texts with a
    // nonzero value. place holds the 1-based window and tab, where 0 means none. member is the
    // JSON member the failure names in detail.
    const struct
    {
        const char* windows;
        ReadError code;
        std::uint64_t offset;
        ReadPlace place;
        const char* member;
    } cases[] = {
        {"[{\"tabs\":[]}", ReadError::SessionBuddyWindowsDamaged, 12, {}, ""},
        {"[{\"tabs\":[{\"url\":\"a\u0001\"}]}]", ReadError::SessionBuddyWindowsDamaged, 0, {}, ""},
        {"", ReadError::SessionBuddyWindowsDamaged, 0, {}, ""},
        {"{\"tabs\":[]}", ReadError::SessionBuddyWindowsNotWindows, 0, {}, ""},
        {"[[]]", ReadError::SessionBuddyWindowsNotWindows, 0, {1, 0}, ""},
        {"[{\"tabs\":[]},{\"tabs\":{}}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {2, 0},
         "tabs"},
        {"[{}]", ReadError::SessionBuddyWindowsNotWindows, 0, {1, 0}, "tabs"},
        {"[{\"left\":\"8\",\"tabs\":[]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 0},
         "left"},
        {"[{\"state\":1,\"tabs\":[]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 0},
         "state"},
        {"[{\"nx_title\":[],\"tabs\":[]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 0},
         "nx_title"},
        {"[{\"focused\":\"yes\",\"tabs\":[]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 0},
         "focused"},
        {"[{\"tabs\":[{\"url\":\"u\"},{\"title\":\"no url\"}]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 2},
         "url"},
        {"[{\"tabs\":[{\"url\":\"u\",\"title\":7}]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 1},
         "title"},
        {"[{\"tabs\":[{\"url\":\"u\",\"pinned\":1}]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 1},
         "pinned"},
        {"[{\"tabs\":[{\"url\":\"u\",\"selected\":true,\"active\":0}]}]",
         ReadError::SessionBuddyWindowsNotWindows,
         0,
         {1, 1},
         "active"},
        {"[{\"tabs\":[\"u\"]}]", ReadError::SessionBuddyWindowsNotWindows, 0, {1, 1}, ""},
    };
    // For example, "[{\"tabs\":[]}" is 12 bytes long and lacks its closing bracket, so its failure
    // is at offset 12, where the text ends.
    TempDir dir;
    const auto database = dir / "1";
    CreateSessionBuddyDatabase(database);
    for (const auto& c : cases)
        ExecuteSql(database,
                   "INSERT INTO SavedSessions (name, windows) VALUES ('x', '"
                       + std::string(c.windows) + "')");
    // A NULL windows column goes last, after all the cases, so the counting id below reaches it
    // when the loop ends.
    ExecuteSql(database, "INSERT INTO SavedSessions (name, windows) VALUES ('null', NULL)");
    // Rows are inserted in case order after the seed row, which is 1, so case n is row n+2.
    std::size_t id = 2; // after the seed row
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        const ReadFailure failure =
            FailureOf(RowSource(database, SourceKind::SessionBuddySavedSession, id));
        EXPECT_EQ(failure.code, c.code) << ReadFailureText(failure);
        // failure.number carries the row id, so a failure names its own row and no other.
        EXPECT_EQ(failure.number, id);
        if (c.code == ReadError::SessionBuddyWindowsDamaged && c.offset) {
            EXPECT_EQ(failure.offset, c.offset);
        }
        EXPECT_EQ(failure.place.window, c.place.window);
        EXPECT_EQ(failure.place.tab, c.place.tab);
        EXPECT_EQ(failure.detail, c.member);
        ++id;
    }
    // The id after the last case is the NULL row, which fails as damaged like an unparsable text.
    EXPECT_EQ(FailureOf(RowSource(database, SourceKind::SessionBuddySavedSession, id)).code,
              ReadError::SessionBuddyWindowsDamaged);
    // The seed row still reads; the listing holds every row.
    EXPECT_EQ(Read(RowSource(database, SourceKind::SessionBuddySavedSession, 1)).name,
              "Session Buddy");
    std::vector<SessionBuddyRow> rows;
    ReadFailure failure;
    ASSERT_TRUE(
        ListSessionBuddyRows(database, SourceKind::SessionBuddySavedSession, rows, failure));
    // Listing reads no windows text, so every row is listed: the cases plus the seed row and the
    // NULL row.
    EXPECT_EQ(rows.size(), std::size(cases) + 2);
}

TEST(SessionBuddyDatabaseReader, AFileThatIsNotSessionBuddysDatabaseIsRefusedWithItsCode)
{
    TempDir dir;
    // Three databases are made here: one with a different schema, one without its PreviousSessions
    // table, and a file that has only SQLite's 16-byte header with its NUL, followed by junk. The
    // two-argument string constructor keeps that NUL.
    CreateDatabaseFile(dir / "other" / "1", DatabaseFile::OtherSchema);
    CreateSessionBuddyDatabase(dir / "noprevious");
    ExecuteSql(dir / "noprevious", "DROP TABLE PreviousSessions");
    WriteFile(dir / "garbage", std::string("SQLite format 3\0", 16) + std::string(200, 'x'));
    // sqliteCode is compared with the low byte of otherNumber, which in SQLite's extended result
    // codes holds the primary code. A null detail leaves detail unchecked.
    const struct
    {
        std::filesystem::path path;
        SourceKind kind;
        std::size_t entry;
        ReadError code;
        std::uint64_t number;
        int sqliteCode;
        const char* detail;
    } cases[] = {
        {dir / "other" / "1", SourceKind::SessionBuddySavedSession, 0,
         ReadError::NotSessionBuddyDatabase, 0, 0, "SavedSessions"},
        {dir / "noprevious", SourceKind::SessionBuddyPreviousSession, 1,
         ReadError::NotSessionBuddyDatabase, 0, 0, "PreviousSessions"},
        {dir / "noprevious", SourceKind::SessionBuddySavedSession, 5,
         ReadError::SessionBuddyRowGone, 5, 0, ""},
        {dir / "garbage", SourceKind::SessionBuddySavedSession, 0,
         ReadError::SessionBuddyUnreadable, 0, SQLITE_NOTADB, nullptr},
        {dir / "missing", SourceKind::SessionBuddySavedSession, 0,
         ReadError::SessionBuddyUnreadable, 0, SQLITE_CANTOPEN, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // Each case reads its own path, kind and entry, so the same database can fail one way for
        // one table and another way for a missing row.
        const ReadFailure failure = FailureOf(RowSource(c.path, c.kind, c.entry));
        EXPECT_EQ(failure.code, c.code) << ReadFailureText(failure);
        EXPECT_EQ(failure.number, c.number);
        EXPECT_EQ(failure.otherNumber & 0xff, static_cast<std::uint64_t>(c.sqliteCode));
        if (c.detail) {
            EXPECT_EQ(failure.detail, c.detail);
        }
    }
    // Reading a missing path must not create the file, and must fail with SQLITE_CANTOPEN instead.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // No previous sessions table, no previous sessions: the saved ones list.
    std::vector<SessionBuddyRow> rows;
    ReadFailure failure;
    // Listing the previous sessions of a database without that table succeeds with no rows, while
    // reading a row of it fails with NotSessionBuddyDatabase.
    EXPECT_TRUE(ListSessionBuddyRows(dir / "noprevious", SourceKind::SessionBuddyPreviousSession,
                                     rows, failure));
    EXPECT_TRUE(rows.empty());
    // An SQLite file is taken for Session Buddy's by its path alone.
    EXPECT_EQ(SourceOfFile(dir / "other" / "1").kind, SourceKind::SessionBuddySavedSession);
}

TEST(SessionBuddyDatabaseReader, ReadsTimesInEveryFormTheDatabaseHolds)
{
    // "2012-05-03-05-06-40" counts months from 0, so 05 is June: 2012-06-03T05:06:40Z is
    // 1338700000 seconds. By the same count 12 would be a thirteenth month and is refused. A bare
    // number is taken as milliseconds, and ISO times need their Z.
    const struct
    {
        const char* text;
        bool parsed;
        std::int64_t milliseconds;
    } cases[] = {
        {"2021-03-19T02:48:39.620Z", true, 1616122119620},
        {"2000-02-29T12:00:00Z", true, 951825600000},
        {"1969-12-31T23:59:59.000Z", true, -1000},
        {"2012-05-03-05-06-40", true, 1338700000000}, // the month from 0
        {"1338700000000", true, 1338700000000},
        {"2021-03-19T02:48:39.620", false, 0},
        {"2021-03-19 02:48:39", false, 0},
        {"2012-12-03-05-06-40", false, 0}, // month 13
        {"2021-03-19T24:00:00Z", false, 0},
        {"-5", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t milliseconds = 0;
        // On a refused text the output value is not checked, so it may be left as it is or
        // changed.
        EXPECT_EQ(ParseSessionBuddyTime(c.text, milliseconds), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(milliseconds, c.milliseconds);
        }
    }
}

// A Chromium profile lists Session Buddy's rows after its session files, all
// unchecked; a database in its folder that cannot be used is listed as one
// entry whose read says why.
TEST(SessionBuddyDatabaseReader, AChromiumProfileListsItsSessionBuddyRowsUnchecked)
{
    TempDir dir;
    WriteChromiumUserData(dir.Path());
    const auto profile = dir / "Default";
    const auto folder =
        profile / "databases" / "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";
    // Database 1 has another schema and database 2 holds the seed row plus KnownSession, which
    // arrives as Alpha.
    CreateDatabaseFile(folder / "1", DatabaseFile::OtherSchema);
    CreateSessionBuddyDatabase(folder / "2");
    Import(KnownSession(), folder / "2");

    SessionCatalogue catalogue;
    std::string problem;
    ASSERT_TRUE(ListStoreSessions(StoreOfFolder(profile), catalogue, problem)) << problem;
    // Entries 4 and 5 are database 2's seed row and its imported row, in row order.
    ASSERT_EQ(catalogue.size(), 6u); // Session_ (3) and Tabs_ files first
    std::vector<std::string> listed;
    for (std::size_t row = 4; row < catalogue.size(); ++row) {
        EXPECT_FALSE(catalogue[row].startsChecked);
        EXPECT_EQ(catalogue[row].path, folder / "2");
        // listedName is relative to the profile folder; generic_string gives it forward slashes on
        // every platform.
        listed.push_back(catalogue[row].displayName.utf8_string() + " | "
                         + catalogue[row].listedName.generic_string());
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{
                  "Session Buddy | databases/chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0/2",
                  "Alpha | databases/chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0/2"}));
    EXPECT_EQ(Read(catalogue[5]).name, "Alpha");
}

TEST(SessionBuddyDatabaseReader, ReadingAndListingNeverChangeTheDatabaseFolder)
{
    TempDir dir;
    const auto database = dir / "databases" / "1";
    CreateSessionBuddyDatabase(database);
    Import(KnownSession(), database);
    // The folder is captured before listing and reading every entry. A journal file left behind,
    // or any changed file, would make the two snapshots differ.
    const auto before = FolderContents(dir.Path());
    SessionCatalogue catalogue;
    std::string problem;
    ASSERT_TRUE(ListStoreSessions({database, {}}, catalogue, problem));
    for (const SessionSource& entry : catalogue)
        Read(entry);
    EXPECT_EQ(FolderContents(dir.Path()), before);
}

TEST(SessionBuddyDatabaseReader, ADatabaseLockedForWritingStillReadsAndOneLockedWholeFails)
{
    TempDir dir;
    const auto database = dir / "1";
    CreateSessionBuddyDatabase(database);
    const SessionSource seed = RowSource(database, SourceKind::SessionBuddySavedSession, 1);
    {
        // A write under way, as a running Chrome holds it: the file is as it was.
        LockHolder holder(database, "BEGIN IMMEDIATE;\nINSERT INTO Settings VALUES('x', 1)");
        EXPECT_EQ(Read(seed).name, "Session Buddy");
    }
    {
        // A commit under way keeps every reader out: the read gives up.
        LockHolder holder(database, "BEGIN EXCLUSIVE");
        const ReadFailure failure = FailureOf(seed);
        EXPECT_EQ(failure.code, ReadError::SessionBuddyUnreadable);
        EXPECT_EQ(failure.otherNumber & 0xff, static_cast<std::uint64_t>(SQLITE_BUSY));
    }
}

// The saved sessions of a database, imported into it again: those Vandrel
// wrote and Session Buddy's own (another time form, other windows texts), in
// a database made here and in a copy of a real one.
TEST(SessionBuddyDatabaseReader, ImportingItsSavedSessionsIntoTheSameDatabaseWritesNothing)
{
    TempDir dir;
    const auto made = dir / "made" / "1";
    CreateSessionBuddyDatabase(made);
    Import(KnownSession(), made);
    Import(RichSession(), made);
    std::vector<std::filesystem::path> databases = {made};
    // The real database is used only when the peer data folder is found. It is copied first so the
    // import runs against a copy and not the shared file.
    const std::filesystem::path peers = PeerDataDir();
    if (!peers.empty()) {
        databases.push_back(dir / "real" / "2");
        std::filesystem::create_directories(databases.back().parent_path());
        std::filesystem::copy_file(peers / "sessionbuddy" / "pantasio-man-GI3" / "databases"
                                       / "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0"
                                       / "2",
                                   databases.back());
    }
    for (const auto& database : databases) {
        SCOPED_TRACE(database.string());
        const Rows before = SavedSessionRows(database);
        SessionCatalogue catalogue;
        std::string problem;
        ASSERT_TRUE(ListStoreSessions({database, {}}, catalogue, problem));
        std::vector<SessionSource> saved;
        // startsChecked marks the saved sessions. In each database there are three: in the made
        // one, the seed row and the two imports.
        for (const SessionSource& entry : catalogue)
            if (entry.startsChecked)
                saved.push_back(entry);
        ASSERT_EQ(saved.size(), 3u);
        for (const ImportMode mode : {ImportMode::DryRun, ImportMode::Write})
            EXPECT_EQ(vandrel::test::Describe(RunSessions(
                          saved, RunOptions(), SavedSessionsDestination(database, mode))),
                      "3 of 3; 0 already there; 1 already there; 2 already there");
        // The saved rows after both runs must equal those before, so even Write mode changes
        // nothing.
        EXPECT_EQ(SavedSessionRows(database), before);
    }
}

TEST(SessionBuddyDatabaseReader, EveryRowOfTheRealDatabasesReads)
{
    const std::filesystem::path peers = PeerDataDir();
    // Without the peer data folder there is nothing to count, so the test is skipped.
    if (peers.empty())
        GTEST_SKIP() << "the peer data folder is not there";
    const std::string folder = "/databases/chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0/";
    // Counted with the sqlite3 shell: rows, and the windows and tabs of all of
    // them (unfilteredWindowCount and unfilteredTabCount, which count every
    // tab but Session Buddy's own, which the windows text keeps: 1 in
    // pantasio's saved rows 2 and 3 and previous rows 15, 16 and 20, and in
    // sial-ari's one).
    const struct
    {
        std::string path;
        SourceKind kind;
        std::size_t rows;
        std::size_t windows;
        std::size_t tabs;
    } cases[] = {
        {"iamchriswick-dotfiles" + folder + "1", SourceKind::SessionBuddySavedSession, 1, 4, 9},
        {"iamchriswick-dotfiles" + folder + "1", SourceKind::SessionBuddyPreviousSession, 6, 17,
         60},
        {"pantasio-man-GI3" + folder + "2", SourceKind::SessionBuddySavedSession, 3, 6, 39},
        {"pantasio-man-GI3" + folder + "2", SourceKind::SessionBuddyPreviousSession, 21, 24, 126},
        {"sial-ari-dotfiles" + folder + "1", SourceKind::SessionBuddySavedSession, 0, 0, 0},
        {"sial-ari-dotfiles" + folder + "1", SourceKind::SessionBuddyPreviousSession, 1, 1, 5},
    };
    // Each listed row must read, and with the name it was listed under. The windows and tabs of
    // all rows are summed against the counts above.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto database = peers / "sessionbuddy" / c.path;
        std::vector<SessionBuddyRow> rows;
        ReadFailure failure;
        ASSERT_TRUE(ListSessionBuddyRows(database, c.kind, rows, failure))
            << ReadFailureText(failure);
        EXPECT_EQ(rows.size(), c.rows);
        std::size_t windows = 0;
        std::size_t tabs = 0;
        for (const SessionBuddyRow& row : rows) {
            const SessionData data = Read(RowSource(database, c.kind, row.id));
            EXPECT_EQ(data.name, row.name);
            windows += data.windows.size();
            for (const WindowData& window : data.windows)
                tabs += window.tabs.size();
        }
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(tabs, c.tabs);
    }
    // Saved row 3 of the second database is checked field by field: its time, its maximized and
    // selected window, and the URL of its first tab.
    const SessionData luke = Read(
        RowSource(peers / "sessionbuddy" / cases[2].path, SourceKind::SessionBuddySavedSession, 3));
    EXPECT_EQ(luke.name, "Luke config is easy to config");
    EXPECT_EQ(luke.milliseconds, 1555294666697); // 2019-04-15T02:17:46.697Z
    ASSERT_EQ(luke.windows.size(), 1u);
    EXPECT_EQ(luke.windows[0].state, WindowState::Maximized);
    EXPECT_TRUE(luke.windows[0].selected);
    EXPECT_EQ(luke.windows[0].tabs[0].url, "https://github.com/arcolinuxd/arco-i3");
}

} // namespace
