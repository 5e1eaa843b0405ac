// Another process (the sqlite3 shell) holds a write transaction on the
// Session Buddy database in the middle of an import run.
#include <ostream>

#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "TestSupport.h"
#include "export/SessionImport.h"

namespace vandrel::test {
namespace {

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
    std::vector<wxString> paths;
    for (int i = 0; i < 6; ++i) {
        sessions.push_back(MakeSession("Session " + std::to_string(i), {{"a", "b"}, {"c"}}));
        const auto path = dir / "sessions" / ("s" + std::to_string(i) + ".session");
        WriteSessionFile(path, sessions.back());
        paths.push_back(WxPath(path));
    }

    ImportCount count;
    ImportInto(database.string(), {paths[0], paths[1]}, count);
    {
        LockHolder holder(database, GetParam().begin);
        ImportInto(database.string(), {paths[2], paths[3], paths[4]}, count);
        holder.Commit();
    }
    ImportInto(database.string(), {paths[5]}, count);

    EXPECT_EQ(count.checked, 6);
    EXPECT_EQ(count.imported, 3);
    EXPECT_TRUE(ImportSummaryMessage(count.imported, count.checked).StartsWith("3 of 6 imported successfully\n\n"));
    EXPECT_EQ(SavedRowsFrom(database, seedId + 1),
              (std::vector<std::vector<std::string>>{ExpectedRow(sessions[0]), ExpectedRow(sessions[1]),
                                                     ExpectedRow(sessions[5])}));
    EXPECT_EQ(IntegrityCheck(database), "ok");
    // The other process's own write went in as well.
    EXPECT_EQ(Query(database, "SELECT value FROM Settings WHERE key = 'lockHolder'"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

INSTANTIATE_TEST_SUITE_P(Faults, LockedDatabaseTest,
                         testing::Values(LockCase{"Immediate", "BEGIN IMMEDIATE"},
                                         LockCase{"Exclusive", "BEGIN EXCLUSIVE"}),
                         [](const testing::TestParamInfo<LockCase>& info) { return info.param.what; });

} // namespace
} // namespace vandrel::test
