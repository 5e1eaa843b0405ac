/*
 * Tests InsertSavedSession and FormatTimestamp against a Session Buddy SQLite store that
 * CreateSessionBuddyDatabase builds. Each successful insert is checked by taking a snapshot of
 * every table before and after, with each value's storage class. TypedRows reads one table as
 * typeof/value pairs and Tables gathers all of them. NewRowBeside compares the two snapshots to
 * prove the insert added exactly one SavedSessions row and changed nothing else. Failure cases run
 * in their own temporary folders and compare the folder's contents before and after the call.
 */
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestSessions.h"
#include "TestSupport.h"
#include "import/SavedSessionInsert.h"
#include "import/WindowsJson.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// A value as SQLite stores it: its storage class (as typeof names it) and
// its bytes.
struct Value
{
    // The storage class as typeof names it, e.g. "integer" or "text"; comparing it catches a value
    // stored with the right bytes but the wrong class.
    std::string type;
    std::string bytes;
    bool operator==(const Value& other) const { return type == other.type && bytes == other.bytes; }
    bool operator!=(const Value& other) const { return !(*this == other); }
};
using Row = std::vector<Value>;

// Lets gtest print a mismatched Value as type:bytes in its failure messages.
std::ostream& operator<<(std::ostream& out, const Value& value)
{
    return out << value.type << ":" << value.bytes;
}

// The rows of a table in rowid order, every value with its storage class.
std::vector<Row> TypedRows(const fs::path& path, const std::string& table)
{
    std::string columns;
    for (const auto& column : Query(path, "SELECT name FROM pragma_table_info('" + table + "')"))
        columns += (columns.empty() ? "" : ", ")
            + ("typeof(\"" + column[0] + "\"), \"" + column[0] + "\"");
    std::vector<Row> rows;
    for (const auto& pairs :
         Query(path, "SELECT " + columns + " FROM \"" + table + "\" ORDER BY rowid")) {
        Row& row = rows.emplace_back();
        // Walks the alternating result two at a time; the i + 1 bound stops at the last whole
        // pair.
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
            row.push_back({pairs[i], pairs[i + 1]});
    }
    return rows;
}

// Every row of every table.
std::map<std::string, std::vector<Row>> Tables(const fs::path& path)
{
    std::map<std::string, std::vector<Row>> tables;
    // sqlite_master lists sqlite_sequence too, so the snapshot also holds the AUTOINCREMENT
    // counters.
    for (const auto& name : Query(path, "SELECT name FROM sqlite_master WHERE type = 'table'"))
        tables[name[0]] = TypedRows(path, name[0]);
    return tables;
}

// Checks that after one successful insert the database holds its old rows and
// tables unchanged plus exactly one new SavedSessions row, and returns that row.
Row NewRowBeside(const std::map<std::string, std::vector<Row>>& before, const fs::path& path)
{
    auto after = Tables(path);
    // A copy, not a reference, so the new row can be popped off before the rest is compared.
    std::vector<Row> saved = after["SavedSessions"];
    // at throws std::out_of_range if the earlier snapshot had no SavedSessions table.
    const std::vector<Row> old = before.at("SavedSessions");
    EXPECT_EQ(saved.size(), old.size() + 1);
    // On a wrong count the caller gets an empty row, which its check for 14 values then fails
    // instead of indexing past the end.
    if (saved.size() != old.size() + 1)
        return {};
    // The new row is taken as the last in rowid order, where an AUTOINCREMENT insert puts it.
    const Row added = saved.back();
    saved.pop_back();
    EXPECT_EQ(saved, old);
    // sqlite_sequence moves on with the new id; everything else stays.
    after.erase("SavedSessions");
    after.erase("sqlite_sequence");
    auto others = before;
    others.erase("SavedSessions");
    others.erase("sqlite_sequence");
    EXPECT_EQ(after, others);
    return added;
}

class SavedSessionInsert : public ::testing::Test
{
protected:
    // Every test of this fixture starts from a fresh store at m_database.
    SavedSessionInsert() { CreateSessionBuddyDatabase(m_database); }

    std::string Database() const { return m_database.string(); }

    TempDir m_dir;
    // Declared after m_dir so that m_dir is constructed first, since this path is built from it.
    fs::path m_database = m_dir / "1";
};

// Months run from 00, so 1338700000 seconds reads as 2012-05-03, the sixth month; the writable
// range is 0 to 253402300799, whose text is the last second of year 9999.
TEST(FormatTimestamp, BreaksSecondsDownInUtcWithMonthsFromZero)
{
    const struct
    {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-00-01-00-00-00"},
        {1338700000, "2012-05-03-05-06-40"},
        {946684799, "1999-11-31-23-59-59"},
        {951782400, "2000-01-29-00-00-00"},
        {INT32_MAX, "2038-00-19-03-14-07"},
        // Past the 32-bit range: 2100 is no leap year, 2400 is one.
        {std::int64_t{INT32_MAX} + 1, "2038-00-19-03-14-08"},
        {4102444800, "2100-00-01-00-00-00"},
        {4107542399, "2100-01-28-23-59-59"},
        {4107542400, "2100-02-01-00-00-00"},
        {13574563200, "2400-01-29-00-00-00"},
        {253402300799, "9999-11-31-23-59-59"},
    };
    for (const auto& c : cases) {
        // Seeded so the check can see whether a call writes: a success replaces it, a failure must
        // leave it.
        std::string text = "old";
        EXPECT_TRUE(FormatTimestamp(c.seconds, text)) << c.seconds;
        EXPECT_EQ(text, c.text);
    }
    // One second below zero and one past the 9999 limit, plus the extremes of both integer widths,
    // must all fail.
    for (const std::int64_t unwritable : {std::int64_t{-1}, std::int64_t{INT32_MIN}, INT64_MIN,
                                          std::int64_t{253402300800}, INT64_MAX}) {
        std::string text = "old";
        EXPECT_FALSE(FormatTimestamp(unwritable, text)) << unwritable;
        EXPECT_EQ(text, "old");
    }
}

TEST_F(SavedSessionInsert, WritesTheFourteenValuesWithTheirTypes)
{
    const struct
    {
        const char* name;
        // Tabs per window for SessionWithTabCounts; the window and tab counts expected in columns
        // 10 and 12 follow from it, e.g. {2, 3} gives 2 windows and 5 tabs.
        std::vector<std::size_t> tabCounts;
        const char* windowCount;
        const char* tabCount;
    } cases[] = {
        {"no windows", {}, "0", "0"},
        {"two and three tabs", {2, 3}, "2", "5"},
        {"a window without tabs", {0, 1}, "2", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionData session = SessionWithTabCounts(c.tabCounts);
        std::string windows;
        // The windows column must hold exactly the text BuildWindowsJson makes for the same
        // session.
        BuildWindowsJson(session, windows);
        const auto before = Tables(m_database);

        ASSERT_TRUE(InsertSavedSession(session, Database()));

        const Row row = NewRowBeside(before, m_database);
        ASSERT_EQ(row.size(), 14u);
        // Assumes the fixture's ids run from 1 with no gaps, so the new AUTOINCREMENT id is the
        // old row count plus one.
        const std::string newId = std::to_string(before.at("SavedSessions").size() + 1);
        const Value text = {"text", ""};
        // The text FormatTimestamp gives for 1338700000 seconds; it stays text in the NUMERIC
        // columns because SQLite's numeric affinity keeps text that does not look like a number.
        const Value time = {"text", "2012-05-03-05-06-40"};
        // In the fixture's column order: id, name, three times, tags, users, deleted, thumbnail,
        // windows, then the unfiltered and filtered window counts and the unfiltered and filtered
        // tab counts, the filtered ones expected as 0.
        const Row expected = {
            {"integer", newId},
            {"text", "Work"},
            time,
            time,
            time,
            text,
            text,
            {"text", "false"},
            text,
            {"text", windows},
            {"integer", c.windowCount},
            {"integer", "0"},
            {"integer", c.tabCount},
            {"integer", "0"},
        };
        EXPECT_EQ(row, expected);
        // One array element per window, windows without tabs included.
        const nlohmann::json parsed = nlohmann::json::parse(row[9].bytes);
        EXPECT_EQ(parsed.size(), c.tabCounts.size());
    }
}

TEST_F(SavedSessionInsert, StoresAnyNameByteForByteAndTouchesNothingElse)
{
    using namespace std::string_literals;
    // Quotes, statement-like text, bytes that are not UTF-8, an embedded zero byte and the empty
    // name must each reach the name column as text with the same bytes.
    const std::string names[] = {
        R"(O'Brien's "tabs"; DROP TABLE SavedSessions; --)",
        "'); DELETE FROM Settings; UPDATE SavedSessions SET name = 'x'; --",
        "Z\xC3\xBCrich \xE6\x97\xA5\xE6\x9C\xAC",
        "bytes \xFF\xFE and a zero "s + '\0' + " inside",
        "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SessionData session = SessionWithTabCounts({1});
        session.name = name;
        const auto before = Tables(m_database);

        ASSERT_TRUE(InsertSavedSession(session, Database()));

        // NewRowBeside also proves that the statement-like names changed no other table.
        const Row row = NewRowBeside(before, m_database);
        ASSERT_EQ(row.size(), 14u);
        EXPECT_EQ(row[1], (Value{"text", name}));
    }
    // After all five inserts the file must still pass SQLite's own consistency check.
    EXPECT_EQ(Query(m_database, "PRAGMA integrity_check")[0][0], "ok");
}

TEST_F(SavedSessionInsert, TwoCallsForOneSessionAddTwoRows)
{
    const SessionData session = SessionWithTabCounts({2});
    // Nothing merges repeats: the same session inserted twice gives two rows.
    ASSERT_TRUE(InsertSavedSession(session, Database()));
    ASSERT_TRUE(InsertSavedSession(session, Database()));

    const auto rows = TypedRows(m_database, "SavedSessions");
    // The fixture's one row plus the two new ones.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1][0], rows[2][0]);
    // Only the id differs; every other value, the timestamps included, is the same.
    EXPECT_EQ(Row(rows[1].begin() + 1, rows[1].end()), Row(rows[2].begin() + 1, rows[2].end()));
}

// Session Buddy's SavedSessions up to unfilteredTabCount: with the id, one
// column short of the real table.
const std::string ThirteenColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, generationDateTime NUMERIC, "
    "creationDateTime NUMERIC, modificationDateTime NUMERIC, tags TEXT, users TEXT, "
    "deleted TEXT, thumbnail TEXT, windows TEXT, unfilteredWindowCount INTEGER, "
    "filteredWindowCount INTEGER, unfilteredTabCount INTEGER";

// Replaces the fixture's SavedSessions with a table of the given columns that holds one row named
// 'kept', so a successful insert brings the count to 2.
fs::path DatabaseWithSavedSessions(const fs::path& folder, const std::string& columns)
{
    const fs::path path = folder / "1";
    CreateSessionBuddyDatabase(path);
    ExecuteSql(path,
               "DROP TABLE SavedSessions; CREATE TABLE SavedSessions (" + columns
                   + ");"
                     "INSERT INTO SavedSessions (name) VALUES ('kept');");
    return path;
}

TEST(SavedSessionInsertFailure, ReturnsFalseAndChangesOrCreatesNothing)
{
    const struct
    {
        const char* name;
        // Builds the store (or its absence) in the folder; gives the path to use.
        std::function<fs::path(const fs::path& folder)> setup;
        // Seconds, later multiplied into session.milliseconds; 0 is writable, and -1 makes
        // FormatTimestamp fail.
        std::int64_t timestamp;
    } cases[] = {
        {"missing file",
         [](const fs::path& folder) {
             // A real store next to the given path shows that the call uses only the name it is
             // given and does not create "2".
             CreateSessionBuddyDatabase(folder / "1");
             return folder / "2";
         },
         0},
        {"missing folder", [](const fs::path& folder) { return folder / "gone" / "1"; }, 0},
        {"thirteen columns",
         [](const fs::path& folder) { return DatabaseWithSavedSessions(folder, ThirteenColumns); },
         0},
        {"fifteen columns",
         [](const fs::path& folder) {
             return DatabaseWithSavedSessions(
                 folder, ThirteenColumns + ", filteredTabCount INTEGER, extra TEXT");
         },
         0},
        {"no SavedSessions table",
         [](const fs::path& folder) {
             const fs::path path = folder / "1";
             CreateSessionBuddyDatabase(path);
             ExecuteSql(path, "DROP TABLE SavedSessions");
             return path;
         },
         0},
        {"not a database",
         [](const fs::path& folder) {
             // 4096 'x' bytes carry no SQLite header, so the file cannot be used as a database.
             WriteFile(folder / "1", std::string(4096, 'x'));
             return folder / "1";
         },
         0},
        {"negative time",
         [](const fs::path& folder) {
             CreateSessionBuddyDatabase(folder / "1");
             return folder / "1";
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so FolderContents sees only what the case made and
        // anything the failed call left.
        TempDir dir;
        const fs::path path = c.setup(dir.Path());
        const auto before = FolderContents(dir.Path());
        SessionData session = SessionWithTabCounts({1});
        // Set for every case, so the cases with timestamp 0 fail only because of their store.
        session.milliseconds = c.timestamp * 1000;

        EXPECT_FALSE(InsertSavedSession(session, path.string()));

        EXPECT_EQ(FolderContents(dir.Path()), before);
    }

    // The same table with its fourteenth column takes the row.
    TempDir dir;
    // Control case: the fourteen-column table accepts the row, so the thirteen- and fifteen-column
    // failures come from the column count.
    const fs::path path =
        DatabaseWithSavedSessions(dir.Path(), ThirteenColumns + ", filteredTabCount INTEGER");
    EXPECT_TRUE(InsertSavedSession(SessionWithTabCounts({1}), path.string()));
    EXPECT_EQ(CountSavedSessions(path), 2);
}

// The same fourteen columns in another order: each value still goes into
// the column of its name.
TEST(SavedSessionInsertShape, ColumnsInAnotherOrderGetTheirOwnValues)
{
    TempDir dir;
    const fs::path path = dir / "1";
    // The store holds only this table, with the fourteen columns shuffled.
    ExecuteSql(path,
               "CREATE TABLE SavedSessions (filteredTabCount INTEGER, tags TEXT, "
               "windows TEXT, deleted TEXT, unfilteredTabCount INTEGER, users TEXT, "
               "creationDateTime NUMERIC, name TEXT, thumbnail TEXT, "
               "modificationDateTime NUMERIC, filteredWindowCount INTEGER, "
               "generationDateTime NUMERIC, unfilteredWindowCount INTEGER, "
               "id INTEGER PRIMARY KEY AUTOINCREMENT)");

    ASSERT_TRUE(InsertSavedSession(KnownSession(), path.string()));

    // Reads the columns by name in a fixed order, so the comparison with KnownSessionRow does not
    // depend on the table's order.
    const Rows rows = Query(path,
                            "SELECT name, generationDateTime, creationDateTime, "
                            "modificationDateTime, tags, users, deleted, thumbnail, "
                            "windows, unfilteredWindowCount, filteredWindowCount, "
                            "unfilteredTabCount, filteredTabCount FROM SavedSessions");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], KnownSessionRow());
}

// A trigger that drops the insert without an error: no row, so no success.
TEST_F(SavedSessionInsert, ARowDroppedByATriggerIsAFailure)
{
    // RAISE(IGNORE) abandons the insert without an error, so only a check of the changed-row count
    // can tell that it failed.
    ExecuteSql(m_database,
               "CREATE TRIGGER dropRows BEFORE INSERT ON SavedSessions "
               "BEGIN SELECT RAISE(IGNORE); END");
    std::string reason;

    EXPECT_FALSE(InsertSavedSession(SessionWithTabCounts({1}), Database(), reason));

    EXPECT_EQ(reason,
              "the database dropped the row without an error (a trigger on SavedSessions?)");
    // Only the fixture's existing row remains.
    EXPECT_EQ(CountSavedSessions(m_database), 1);
}

// Another process holding a lock past the busy timeout: the insert waits
// for it, then fails with the reason and changes nothing.
TEST_F(SavedSessionInsert, FailsWhileAnotherProcessHoldsALock)
{
    const struct
    {
        const char* name;
        // The SQL the other process runs to take its lock, which is held until the LockHolder is
        // destroyed.
        const char* begin;
    } lockers[] = {
        {"write lock", "BEGIN IMMEDIATE"},
        {"exclusive lock", "BEGIN EXCLUSIVE"},
        // A reader keeps the insert from committing: the step fails and the
        // statement is rolled back.
        {"read transaction", "BEGIN; SELECT COUNT(*) FROM SavedSessions"},
    };
    for (const auto& locker : lockers) {
        SCOPED_TRACE(locker.name);
        const auto before = FolderContents(m_dir.Path());
        {
            // Scoped so the lock is released before the folder and the row count are checked.
            const LockHolder other(m_database, locker.begin);
            std::string reason;
            EXPECT_FALSE(InsertSavedSession(SessionWithTabCounts({1}), Database(), reason));
            EXPECT_EQ(reason, "the database is locked by another program (is Chrome running?)");
        }
        EXPECT_EQ(FolderContents(m_dir.Path()), before);
        EXPECT_EQ(CountSavedSessions(m_database), 1);
    }
    // The lock was all that stood in the way.
    EXPECT_TRUE(InsertSavedSession(SessionWithTabCounts({1}), Database()));
}

// Real Session Buddy databases, copied: the new row goes in beside the old ones.
TEST(SavedSessionInsertPeerData, AddsOneRowToRealDatabases)
{
    const fs::path peer = PeerDataDir();
    // The real databases come from an outside folder; without it the test is skipped rather than
    // failed.
    if (peer.empty())
        GTEST_SKIP() << "no peer data folder";
    std::vector<fs::path> databases;
    for (const auto& entry : fs::recursive_directory_iterator(peer / "sessionbuddy")) {
        // rfind at position 0 tests only for a prefix: the parent folder's name must begin with
        // chrome-extension_.
        if (entry.is_regular_file()
            && entry.path().parent_path().filename().string().rfind("chrome-extension_", 0) == 0)
            databases.push_back(entry.path());
    }
    if (databases.empty())
        GTEST_SKIP() << "no Session Buddy databases among the peer data";

    for (const fs::path& original : databases) {
        SCOPED_TRACE(original.string());
        TempDir dir;
        const fs::path copy = dir / original.filename().string();
        // Works on a copy so the real database is never changed.
        fs::copy_file(original, copy);
        // copy_file keeps the source's permissions, so a read-only original would otherwise give a
        // copy that cannot be written.
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add);
        const auto before = Tables(copy);
        SessionData session = SessionWithTabCounts({3, 1});
        // Quotes, an apostrophe and a backslash in the name check the byte-for-byte storage on
        // real schemas.
        session.name = R"(Imported "from" Firefox's \ Session Manager)";

        ASSERT_TRUE(InsertSavedSession(session, copy.string()));

        const Row row = NewRowBeside(before, copy);
        ASSERT_EQ(row.size(), 14u);
        EXPECT_EQ(row[1].bytes, session.name);
        // {3, 1} makes two windows, so the array has two elements.
        EXPECT_EQ(nlohmann::json::parse(row[9].bytes).size(), 2u);
        EXPECT_EQ(Query(copy, "PRAGMA integrity_check")[0][0], "ok");
    }
}

} // namespace
