// Two vandrel-cli imports into one database at the same time, as a script
// and the desktop program may run them: every session goes in once.
#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace vandrel::test {
namespace {

TEST(ConcurrentImportTest, TwoRunsAtOnceWriteEachSessionOnce)
{
    TempDir dir;
    const fs::path sessions = dir / "sessions";
    const fs::path buddy = dir / "buddy";
    const std::vector<std::string> names = {"One", "Two", "Three", "Four", "Five", "Six"};
    for (const std::string& name : names)
        WriteSessionFile(sessions / (name + ".session"),
                         MakeSession(name, {{"https://" + name + ".example/"}}));
    CreateSessionBuddyDatabase(buddy / "1");
    const std::vector<std::string> import = {VANDREL_CLI,       "import",  "--sessions",
                                             sessions.string(), "--buddy", buddy.string()};

    // A third program holds the write lock while both runs start and look at
    // the rows already there; both then wait for it.
    std::map<std::string, int> copies;
    {
        LockHolder lock(buddy / "1", "BEGIN IMMEDIATE");
        ChildProgram first(import, dir.Path());
        ChildProgram second(import, dir.Path());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        lock.Commit();
        EXPECT_EQ(first.Wait(), 0) << first.Errors();
        EXPECT_EQ(second.Wait(), 0) << second.Errors();
        EXPECT_EQ(first.Errors() + second.Errors(), "");
    }
    for (const auto& row : Query(buddy / "1", "SELECT name FROM SavedSessions WHERE id > 1"))
        ++copies[row.at(0)];
    const std::map<std::string, int> once = {{"Five", 1}, {"Four", 1},  {"One", 1},
                                             {"Six", 1},  {"Three", 1}, {"Two", 1}};
    EXPECT_EQ(copies, once);
}

} // namespace
} // namespace vandrel::test
