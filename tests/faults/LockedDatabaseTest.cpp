// Another process (the sqlite3 shell) holds a write transaction on the
// Session Buddy database in the middle of an import run.
#include <chrono>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "TestSupport.h"
#include "import/ImportRun.h"
#include "stores/SessionBuddyDatabase.h"

using namespace vandrel;

namespace vandrel::test {
namespace {

// begin is the statement that opens the other process's transaction, so the cases differ only in
// the kind of lock it takes.
struct LockCase
{
    const char* what;
    const char* begin;
};

// Names the case in test listings.
void PrintTo(const LockCase& lock, std::ostream* out)
{
    *out << lock.what;
}

class LockedDatabaseTest : public testing::TestWithParam<LockCase>
{
};

TEST_P(LockedDatabaseTest, SessionsDuringTheLockFailAndAreCountedTheOthersStayWhole)
{
    TempDir dir;
    const auto database = dir / "databases" / "1";
    CreateSessionBuddyDatabase(database);
    const int seedId = LastSavedId(database);

    std::vector<SessionData> sessions;
    std::vector<std::string> paths;
    // Six sessions with the same windows, told apart only by their names.
    for (int i = 0; i < 6; ++i) {
        sessions.push_back(
            MakeSession("Session " + std::to_string(i),
                        {{"https://a.example/", "https://b.example/"}, {"https://c.example/"}}));
        const auto path = dir / "sessions" / ("s" + std::to_string(i) + ".session");
        WriteSessionFile(path, sessions.back());
        paths.push_back(path.string());
    }

    ImportCount count;
    // Sessions 0 and 1 go in before any lock is taken.
    ImportInto(database.string(), {paths[0], paths[1]}, count);
    {
        // The other process writes a row of its own inside the transaction.
        LockHolder holder(database,
                          std::string(GetParam().begin)
                              + ";\nINSERT INTO Settings VALUES('lockHolder', 1)");
        // All three imports under the lock fail yet are checked: the totals of 6 checked and 3
        // imported are 2 before the lock plus 1 after it.
        ImportInto(database.string(), {paths[2], paths[3], paths[4]}, count);
        // Committing ends the lock and keeps the holder's own row before session 5 is imported.
        holder.Commit();
    }
    // Session 5 must go in once the lock is gone.
    ImportInto(database.string(), {paths[5]}, count);

    EXPECT_EQ(count.checked, 6);
    EXPECT_EQ(count.imported, 3);
    EXPECT_TRUE(ImportSummaryMessage(count.imported, count.checked)
                    .StartsWith("3 of 6 imported successfully\n\n"));
    // The new rows are sessions 0, 1 and 5, in that order, with nothing from the failed three.
    EXPECT_EQ(SavedRowsFrom(database, seedId + 1),
              (std::vector<std::vector<std::string>>{
                  ExpectedRow(sessions[0]), ExpectedRow(sessions[1]), ExpectedRow(sessions[5])}));
    // The first row as Session Buddy must read it, written out in full.
    const std::vector<std::string> firstRow = {
        "Session 0",
        "2012-05-03-05-06-40",
        "2012-05-03-05-06-40",
        "2012-05-03-05-06-40",
        "",
        "",
        "false",
        "",
        R"([{"focused":false,"height":768,"id":20,"incognito":false,"left":-8,"tabs":[)"
        R"({"favIconUrl":"","id":21,"incognito":false,"index":0,"pinned":false,"selected":false,)"
        R"("status":"complete","title":"Page","url":"https://a.example/","windowId":20},)"
        R"({"favIconUrl":"","id":22,"incognito":false,"index":1,"pinned":false,"selected":true,)"
        R"("status":"complete","title":"Page","url":"https://b.example/","windowId":20}],)"
        R"("top":0,"type":"normal","width":1024},)"
        R"({"focused":true,"height":768,"id":23,"incognito":false,"left":-8,"tabs":[)"
        R"({"favIconUrl":"","id":24,"incognito":false,"index":0,"pinned":false,"selected":true,)"
        R"("status":"complete","title":"Page","url":"https://c.example/","windowId":23}],)"
        R"("top":0,"type":"normal","width":1024}])",
        "2",
        "0",
        "3",
        "0"};
    // In the expected windows JSON, window and tab ids run on from 20 across windows and their
    // tabs, and only the last tab of each window and the last window are marked selected or
    // focused.
    EXPECT_EQ(SavedRowsFrom(database, seedId + 1).at(0), firstRow);
    // A failed insert under the lock must leave the file consistent.
    EXPECT_EQ(IntegrityCheck(database), "ok");
    // The other process's own write went in as well.
    EXPECT_EQ(Query(database, "SELECT value FROM Settings WHERE key = 'lockHolder'"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

// A lock held only for a moment, as another program's short write: the probe
// and the insert wait for it instead of failing at once.
TEST(BriefLockTest, ProbeAndInsertWaitForIt)
{
    TempDir dir;
    const auto database = dir / "databases" / "1";
    CreateSessionBuddyDatabase(database);
    const int seedId = LastSavedId(database);
    const auto session = dir / "sessions" / "brief.session";
    WriteSessionFile(session, MakeSession("Brief", {{"https://a.example/"}}));

    bool found = false;
    ImportCount count;
    {
        // BEGIN EXCLUSIVE shuts out readers too, so the probe must wait for the release to find
        // the database.
        LockHolder holder(database, "BEGIN EXCLUSIVE");
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            holder.Commit();
        });
        std::string fileName;
        std::string problem;
        found = FindSessionBuddyDatabase(dir / "databases", fileName, problem);
        // The thread refers to holder, so it is joined before holder goes out of scope.
        release.join();
    }
    {
        // BEGIN IMMEDIATE shuts out other writers, so the insert must wait about 500 ms instead of
        // failing.
        LockHolder holder(database, "BEGIN IMMEDIATE");
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            holder.Commit();
        });
        ImportInto(database.string(), {session.string()}, count);
        release.join();
    }

    EXPECT_TRUE(found);
    EXPECT_EQ(count.imported, 1);
    EXPECT_EQ(SavedRowsFrom(database, seedId + 1).size(), 1u);
}

// Each case runs once with each kind of lock.
INSTANTIATE_TEST_SUITE_P(Faults, LockedDatabaseTest,
                         testing::Values(LockCase{"Immediate", "BEGIN IMMEDIATE"},
                                         LockCase{"Exclusive", "BEGIN EXCLUSIVE"}),
                         [](const testing::TestParamInfo<LockCase>& info) {
                             // The case's what names the test instance.
                             return info.param.what;
                         });

} // namespace
} // namespace vandrel::test
