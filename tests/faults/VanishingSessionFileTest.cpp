// A session file changes between the listing and the import: that session
// fails, the others go in.
#include <sys/stat.h>

#include <map>
#include <ostream>

#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "TestSupport.h"
#include "stores/SessionCatalogue.h"

using namespace vandrel;

namespace fs = std::filesystem;

namespace vandrel::test {
namespace {

// A named way of damaging one listed session file; what also becomes the suffix of the generated
// test name, so it may hold only letters, digits and underscores.
struct Sabotage
{
    const char* what;
    void (*apply)(const fs::path& file);
};

// Names the case in test listings.
void PrintTo(const Sabotage& sabotage, std::ostream* out)
{
    *out << sabotage.what;
}

// Rewrites file with only its first count bytes: 0 empties it, and a count past the end keeps the
// whole file.
void KeepBytes(const fs::path& file, std::size_t count)
{
    WriteFile(file, ReadFile(file).substr(0, count));
}

const Sabotage kSabotages[] = {
    {"Deleted",
     [](const fs::path& file) {
         fs::remove(file);
     }},
    {"Emptied",
     [](const fs::path& file) {
         KeepBytes(file, 0);
     }},
    {"CutInTheHeader",
     [](const fs::path& file) {
         KeepBytes(file, 25);
     }},
    {"CutInTheBody",
     [](const fs::path& file) {
         // Keeps all but the last 30 bytes, so the header survives and the body ends early.
         KeepBytes(file, fs::file_size(file) - 30);
     }},
    {"ReplacedByAFolder",
     [](const fs::path& file) {
         fs::remove(file);
         // The path still exists, but as a folder rather than a file that can be read.
         fs::create_directory(file);
     }},
    // Opening a pipe nobody writes to would wait forever.
    {"ReplacedByAPipe",
     [](const fs::path& file) {
         fs::remove(file);
         // ASSERT_EQ returns only from this lambda; gtest still records the failure and fails the
         // test.
         ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
     }},
};

class VanishingSessionFileTest : public testing::TestWithParam<Sabotage>
{
};

// Four files are listed, then one is damaged before anything is read, so the catalogue still names
// it.
TEST_P(VanishingSessionFileTest, ThatSessionFailsTheOthersGoIn)
{
    TempDir dir;
    const auto database = dir / "databases" / "1";
    CreateSessionBuddyDatabase(database);
    // Rows with an id above seedId are the ones this import adds.
    const int seedId = LastSavedId(database);
    std::map<std::string, SessionData> sessionsByName;
    for (const char* name : {"first", "second", "third", "fourth"}) {
        sessionsByName[name] = MakeSession(name, {{"x", "y"}});
        WriteSessionFile(dir / "sessions" / (std::string(name) + ".session"), sessionsByName[name]);
    }
    SessionCatalogue catalogue;
    ASSERT_TRUE(ListSessionFiles((dir / "sessions").string(), catalogue));
    ASSERT_EQ(catalogue.size(), 4u);

    GetParam().apply(dir / "sessions" / "third.session");
    ImportCount count;
    std::vector<std::vector<std::string>> expectedRows;
    for (const SessionSource& entry : catalogue) {
        // One import call per entry, so the third's failure cannot stop the others, and count adds
        // up over all four calls.
        ImportInto(database.string(), {entry.path.string()}, count);
        const std::string name = entry.displayName.ToStdString();
        // Expected rows follow catalogue order and leave out the damaged session.
        if (name != "third")
            expectedRows.push_back(ExpectedRow(sessionsByName.at(name)));
    }

    // checked counts the broken session too; imported does not.
    EXPECT_EQ(count.checked, 4);
    EXPECT_EQ(count.imported, 3);
    EXPECT_EQ(SavedRowsFrom(database, seedId + 1), expectedRows);
}

// Each case's what names its test instance.
INSTANTIATE_TEST_SUITE_P(Faults, VanishingSessionFileTest, testing::ValuesIn(kSabotages),
                         [](const testing::TestParamInfo<Sabotage>& info) {
                             return info.param.what;
                         });

} // namespace
} // namespace vandrel::test
