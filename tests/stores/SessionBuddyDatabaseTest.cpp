/*
 * Checks the SQLite probing that finds a saved-sessions database. HasSavedSessionsTable opens one
 * candidate file, reports whether it has a SavedSessions table with an id column, and sets a
 * problem text when a database is there but damaged or locked. FindSessionBuddyDatabase probes the
 * names "1" to "9" in a folder and returns the name it stopped at. SessionBuddyDatabasePath joins
 * a folder and such a name. The probes must create no files, change no bytes and leave no
 * descriptor open.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "DiscoveryTestSupport.h"
#include "TestSupport.h"
#include "stores/SessionBuddyDatabase.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// Files directly inside a folder of this name in the peer data are expected to pass the probe.
constexpr char kSessionBuddyFolder[] = "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";
// The exact text expected in problem when another connection holds the lock.
constexpr char kLocked[] = "the database is locked by another program (is Chrome running?)";

// A Session Buddy database whose schema is intact but whose SavedSessions
// table page is garbage: preparing the count works, stepping it fails.
void CreateDamagedSessionBuddyDatabase(const fs::path& path)
{
    // Page numbers in SQLite are 1-based, so page n starts at byte (n-1)*pageSize. For example,
    // root page 3 with 4096-byte pages is overwritten from offset 8192. Page 1 holds the schema,
    // which is why a root page below 2 is refused: the schema must stay readable so that only
    // reading the table fails.
    CreateSessionBuddyDatabase(path);
    const int rootPage = std::stoi(
        Query(path, "SELECT rootpage FROM sqlite_master WHERE name = 'SavedSessions'").at(0).at(0));
    const int pageSize = std::stoi(Query(path, "PRAGMA page_size").at(0).at(0));
    if (rootPage < 2 || pageSize <= 0)
        throw std::runtime_error("cannot find the SavedSessions page");
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // The cast to streamoff comes before the multiplication, so the offset is computed in the
    // wider type.
    file.seekp(static_cast<std::streamoff>(rootPage - 1) * pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    // Throwing makes a failed write stop the test instead of leaving an intact database that would
    // probe as valid.
    if (!file)
        throw std::runtime_error("cannot damage " + path.string());
}

// Only a readable table named SavedSessions with an id column is found, even with no rows. A
// damaged table reports "the database is damaged". Every other failure, such as a text file, a
// valid 16-byte SQLite header (its text plus the terminating NUL) over 4080 bytes of filler, an
// empty file, a missing path or a folder, gives false with an empty problem.
TEST(HasSavedSessionsTable, FindsOnlyADatabaseWhoseSavedSessionsHasAnId)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool found;
        std::string problem; // a database that is there but cannot be used
    };
    const Case cases[] = {
        {"Session Buddy database", CreateSessionBuddyDatabase, true, ""},
        {"SavedSessions without rows",
         [](const fs::path& p) {
             ExecuteSql(p, "CREATE TABLE SavedSessions (id INTEGER PRIMARY KEY, name TEXT)");
         },
         true, ""},
        {"database without SavedSessions",
         [](const fs::path& p) {
             ExecuteSql(p, "CREATE TABLE Settings (key TEXT, value NUMERIC)");
         },
         false, ""},
        {"SavedSessions without id",
         [](const fs::path& p) {
             ExecuteSql(p, "CREATE TABLE SavedSessions (name TEXT, windows TEXT)");
         },
         false, ""},
        {"SavedSessions damaged", CreateDamagedSessionBuddyDatabase, false,
         "the database is damaged"},
        {"text file", [](const fs::path& p) { WriteFile(p, "SavedSessions\nid\n"); }, false, ""},
        {"SQLite signature over garbage",
         [](const fs::path& p) {
             WriteFile(p, std::string("SQLite format 3", 16) + std::string(4080, '\x5a'));
         },
         false, ""},
        {"empty file", [](const fs::path& p) { WriteFile(p, ""); }, false, ""},
        {"missing file", [](const fs::path&) {}, false, ""},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, false, ""},
    };
    const TempDir root;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered folder, so the before-and-after snapshot covers only
        // that case's candidate.
        const fs::path folder = root / std::to_string(++index);
        fs::create_directory(folder);
        const fs::path candidate = folder / "1";
        c.make(candidate);
        const auto before = FolderSnapshot(folder);
        // Counted just before the probe, so descriptors opened while building the case do not
        // count against it.
        const int descriptors = OpenFileDescriptorCount();

        // The "stale" value shows that the probe always overwrites problem, clearing it when there
        // is nothing to report.
        std::string problem = "stale";
        EXPECT_EQ(HasSavedSessionsTable(candidate.string(), problem), c.found);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(FolderSnapshot(folder), before) << "the probe changed the folder";
        EXPECT_EQ(OpenFileDescriptorCount(), descriptors) << "the probe left a file open";
    }
}

TEST(HasSavedSessionsTable, TakesAPathWithCharactersOutsideAscii)
{
    const TempDir root;
    const fs::path candidate = root / u8"Benutzerdaten Zoë 日本" / "1";
    CreateSessionBuddyDatabase(candidate);
    std::string problem;
    EXPECT_TRUE(HasSavedSessionsTable(candidate.string(), problem));
    // The second name was never created, so the probe must say no without creating it.
    EXPECT_FALSE(HasSavedSessionsTable((root / u8"Benutzerdaten Zoë 日本" / "2").string(), problem));
}

// Waits for the lock as long as the busy timeout allows, then gives up and
// tells a locked database from a missing one.
TEST(HasSavedSessionsTable, TellsALockedDatabaseFromNoDatabase)
{
    const TempDir root;
    const fs::path candidate = root / "1";
    CreateSessionBuddyDatabase(candidate);
    {
        // The exclusive lock lasts until the block ends. Inside it, the probe must fail with the
        // locked message, and FindSessionBuddyDatabase must stop at "1" and pass the message on
        // instead of trying "2" to "9".
        LockHolder holder(candidate, "BEGIN EXCLUSIVE");
        std::string problem;
        EXPECT_FALSE(HasSavedSessionsTable(candidate.string(), problem));
        EXPECT_EQ(problem, kLocked);
        std::string fileName;
        EXPECT_FALSE(FindSessionBuddyDatabase(root.Path(), fileName, problem));
        EXPECT_EQ(fileName, "1");
        EXPECT_EQ(problem, kLocked);
    }
    std::string problem;
    // Once the lock is released the same file probes as valid, so the earlier failure came from
    // the lock alone.
    EXPECT_TRUE(HasSavedSessionsTable(candidate.string(), problem));
}

TEST(HasSavedSessionsTable, FindsRealSessionBuddyDatabasesAndNotChromesIndex)
{
    // Skips when no peer data folder is available, since the check needs databases written by the
    // real programs.
    const fs::path peerData = PeerDataDir();
    if (peerData.empty())
        GTEST_SKIP() << "no peer data folder";
    int databases = 0;
    std::string problem;
    for (const auto& entry : fs::recursive_directory_iterator(peerData / "sessionbuddy")) {
        const fs::path& path = entry.path();
        SCOPED_TRACE(path.string());
        if (!entry.is_regular_file())
            continue;
        if (path.parent_path().filename() == kSessionBuddyFolder) {
            EXPECT_TRUE(HasSavedSessionsTable(path.string(), problem));
            ++databases;
        } else if (path.filename() == "Databases.db") {
            EXPECT_FALSE(HasSavedSessionsTable(path.string(), problem));
        }
    }
    // Guards against a peer data tree with no databases, which would let the loop pass without
    // checking anything.
    EXPECT_GT(databases, 0);
}

struct ProbeCase
{
    const char* label;
    std::vector<std::pair<std::string, DatabaseFile>> files;
    bool found;
    // The name where the database was found, or the last name tried, which is "9" when none
    // qualifies.
    const char* fileName;
};

// The folder's name is not ASCII: the candidates reach SQLite as they are.
TEST(FindSessionBuddyDatabase, ProbesTheNamesOneToNineInOrder)
{
    // "1" wins over a valid "2". A database with another schema or a text file is skipped, and a
    // gap in the numbers is allowed. "10" lies beyond the probed range, so such folders end at
    // "9". With nothing locked or damaged, problem must come back empty.
    const ProbeCase cases[] = {
        {"database under 1",
         {{"1", DatabaseFile::SessionBuddy}, {"2", DatabaseFile::SessionBuddy}},
         true,
         "1"},
        {"foreign database under 1",
         {{"1", DatabaseFile::OtherSchema}, {"2", DatabaseFile::SessionBuddy}},
         true,
         "2"},
        {"text file under 1, no 2",
         {{"1", DatabaseFile::Text}, {"3", DatabaseFile::SessionBuddy}},
         true,
         "3"},
        {"database under 9", {{"9", DatabaseFile::SessionBuddy}}, true, "9"},
        {"database under 10", {{"10", DatabaseFile::SessionBuddy}}, false, "9"},
        {"empty folder", {}, false, "9"},
    };
    for (const ProbeCase& probe : cases) {
        SCOPED_TRACE(probe.label);
        TempDir temp;
        const fs::path folder = temp / "Données ☕";
        fs::create_directories(folder);
        for (const auto& [name, kind] : probe.files)
            CreateDatabaseFile(folder / name, kind);

        std::string fileName = "stale";
        std::string problem = "stale";
        EXPECT_EQ(FindSessionBuddyDatabase(folder, fileName, problem), probe.found);
        EXPECT_EQ(fileName, probe.fileName);
        EXPECT_EQ(problem, "");
    }
}

// Probing a folder that does not exist must not create the folder or any database file in it.
TEST(FindSessionBuddyDatabase, CreatesNothingInAMissingFolder)
{
    TempDir temp;
    std::string fileName;
    std::string problem;
    EXPECT_FALSE(FindSessionBuddyDatabase(temp / "missing", fileName, problem));
    EXPECT_EQ(fileName, "9");
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

// The folder text is kept byte for byte and joined with '/': a trailing slash yields "//", and
// non-ASCII bytes pass through.
TEST(SessionBuddyDatabasePath, KeepsTheFolderAsItIs)
{
    EXPECT_EQ(SessionBuddyDatabasePath("/a/b", "3").native(), "/a/b/3");
    EXPECT_EQ(SessionBuddyDatabasePath("/a/b/", "1").native(), "/a/b//1");
    EXPECT_EQ(SessionBuddyDatabasePath("/a/bÿ", "1").native(), "/a/bÿ/1");
}

} // namespace
