/*
 * Exercises HasSavedSessionsTable, the check that a file is an SQLite database with a
 * SavedSessions table that has an id column. Test databases are built through a small sqlite3
 * wrapper, and one is built with its table page overwritten on disk. Each probe must also leave
 * its folder unchanged and no descriptor open. It must handle a path outside ASCII, a database
 * that another connection has locked, and real Session Buddy data when that data is present.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DiscoveryTestSupport.h"
#include "TestSupport.h"
#include "stores/DatabaseProbe.h"

namespace fs = std::filesystem;
using vandrel::test::CreateSessionBuddyDatabase;
using vandrel::test::PeerDataDir;
using vandrel::test::TempDir;
using vandrel::test::WriteFile;

namespace {

constexpr char kSessionBuddyFolder[] = "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The handle is wrapped before the result is checked, because sqlite3_open can return a connection
// even when it fails, and that connection still has to be closed.
Connection Open(const fs::path& path)
{
    sqlite3* db = nullptr;
    const int result = sqlite3_open(path.string().c_str(), &db);
    Connection connection(db, &sqlite3_close);
    if (result != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.string());
    return connection;
}

void Exec(const Connection& connection, const char* sql)
{
    if (sqlite3_exec(connection.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(connection.get()));
}

// The connection is a temporary, so it is closed as soon as the statement has run.
void CreateDatabase(const fs::path& path, const char* sql)
{
    Exec(Open(path), sql);
}

// A Session Buddy database whose schema is intact but whose SavedSessions
// table page is garbage: preparing the count works, stepping it fails.
void CreateDamagedSessionBuddyDatabase(const fs::path& path)
{
    // Reads the table's root page number and the page size, closes that connection, then
    // overwrites the root page with 0xff bytes. Pages count from one, so with root page 3 and
    // 4096-byte pages the write starts at byte 8192.
    CreateSessionBuddyDatabase(path);
    int rootPage = 0;
    int pageSize = 0;
    {
        const Connection connection = Open(path);
        const auto readInt = [&connection](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(connection.get(), sql, -1, &statement, nullptr);
            const int value
                = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
            sqlite3_finalize(statement);
            return value;
        };
        rootPage = readInt("SELECT rootpage FROM sqlite_master WHERE name = 'SavedSessions'");
        pageSize = readInt("PRAGMA page_size");
    }
    // Page 1 holds the schema itself, and readInt gives 0 when there is no row, so a root below 2
    // cannot be the table's page.
    if (rootPage < 2 || pageSize <= 0)
        throw std::runtime_error("cannot find the SavedSessions page");
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(rootPage - 1) * pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    if (!file)
        throw std::runtime_error("cannot damage " + path.string());
}

TEST(DatabaseProbe, FindsOnlyADatabaseWhoseSavedSessionsHasAnId)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool found;
    };
    // Rows are not needed, only the table with its id. A readable schema over an unreadable table,
    // a file that only starts with the SQLite header, and empty, missing or folder paths all give
    // false.
    const Case cases[] = {
        {"Session Buddy database", CreateSessionBuddyDatabase, true},
        {"SavedSessions without rows",
         [](const fs::path& p) {
             CreateDatabase(p, "CREATE TABLE SavedSessions (id INTEGER PRIMARY KEY, name TEXT)");
         },
         true},
        {"database without SavedSessions",
         [](const fs::path& p) {
             CreateDatabase(p, "CREATE TABLE Settings (key TEXT, value NUMERIC)");
         },
         false},
        {"SavedSessions without id",
         [](const fs::path& p) {
             CreateDatabase(p, "CREATE TABLE SavedSessions (name TEXT, windows TEXT)");
         },
         false},
        {"SavedSessions damaged", CreateDamagedSessionBuddyDatabase, false},
        {"text file", [](const fs::path& p) { WriteFile(p, "SavedSessions\nid\n"); }, false},
        {"SQLite signature over garbage",
         [](const fs::path& p) {
             // The header text with its terminating zero fills the 16 header bytes, and the
             // padding makes a 4096-byte file.
             WriteFile(p, std::string("SQLite format 3", 16) + std::string(4080, '\x5a'));
         },
         false},
        {"empty file", [](const fs::path& p) { WriteFile(p, ""); }, false},
        {"missing file", [](const fs::path&) {}, false},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, false},
    };
    const TempDir root;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so the snapshot sees only what the probe could touch
        // beside its file.
        const fs::path folder = root / std::to_string(++index);
        fs::create_directory(folder);
        const fs::path candidate = folder / "1";
        c.make(candidate);
        // Taken just before the probe, so any entry it creates, removes or resizes, or any
        // descriptor it leaves open, shows up afterwards.
        const auto before = FolderSnapshot(folder);
        const int descriptors = OpenFileDescriptorCount();

        EXPECT_EQ(HasSavedSessionsTable(candidate.string()), c.found);
        EXPECT_EQ(FolderSnapshot(folder), before) << "the probe changed the folder";
        EXPECT_EQ(OpenFileDescriptorCount(), descriptors) << "the probe left a file open";
    }
}

TEST(DatabaseProbe, TakesAPathWithCharactersOutsideAscii)
{
    const TempDir root;
    const fs::path candidate = root / u8"Benutzerdaten Zoë 日本" / "1";
    CreateSessionBuddyDatabase(candidate);
    EXPECT_TRUE(HasSavedSessionsTable(candidate.string()));
    EXPECT_FALSE(HasSavedSessionsTable((root / u8"Benutzerdaten Zoë 日本" / "2").string()));
}

TEST(DatabaseProbe, MissesADatabaseWhileAnotherConnectionHoldsItLocked)
{
    const TempDir root;
    const fs::path candidate = root / "1";
    CreateSessionBuddyDatabase(candidate);
    const Connection holder = Open(candidate);
    // An exclusive transaction on another connection makes the probe report false; after the
    // commit the same file is found.
    Exec(holder, "BEGIN EXCLUSIVE");
    EXPECT_FALSE(HasSavedSessionsTable(candidate.string()));
    Exec(holder, "COMMIT");
    EXPECT_TRUE(HasSavedSessionsTable(candidate.string()));
}

TEST(DatabaseProbe, FindsRealSessionBuddyDatabasesAndNotChromesIndex)
{
    // Runs only when a peer data folder exists. Every regular file directly in the Session Buddy
    // extension folder must be found and Databases.db must not, and at least one database must be
    // seen.
    const fs::path peerData = PeerDataDir();
    if (peerData.empty())
        GTEST_SKIP() << "no peer data folder";
    int databases = 0;
    for (const auto& entry : fs::recursive_directory_iterator(peerData / "sessionbuddy")) {
        const fs::path& path = entry.path();
        SCOPED_TRACE(path.string());
        if (!entry.is_regular_file())
            continue;
        if (path.parent_path().filename() == kSessionBuddyFolder) {
            EXPECT_TRUE(HasSavedSessionsTable(path.string()));
            ++databases;
        } else if (path.filename() == "Databases.db") {
            EXPECT_FALSE(HasSavedSessionsTable(path.string()));
        }
    }
    EXPECT_GT(databases, 0);
}

} // namespace
