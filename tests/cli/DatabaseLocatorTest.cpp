/*
 * Tests for FindSessionBuddyDatabase and SessionBuddyDatabasePath. The probe test fills a
 * temporary folder with files named by digits, then checks whether a database is found and which
 * name ends up in fileName. When nothing qualifies, fileName is still overwritten with "9", the
 * last name probed. A missing folder gives the same result and must stay uncreated.
 */
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/filename.h>

#include "TestSupport.h"
#include "stores/DatabaseLocator.h"

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

enum class Candidate { SessionBuddy, ForeignDatabase, TextFile };

void CreateCandidate(const fs::path& path, Candidate kind)
{
    switch (kind) {
    case Candidate::SessionBuddy:
        CreateSessionBuddyDatabase(path);
        break;
    // Creates a real SQLite database with a Databases table that is not a Session Buddy database,
    // so it must be rejected.
    case Candidate::ForeignDatabase: {
        sqlite3* db = nullptr;
        // ASSERT_EQ in a void helper returns from CreateCandidate only; the calling test goes on.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE Databases (id INTEGER PRIMARY KEY)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        break;
    }
    case Candidate::TextFile:
        WriteFile(path, "SQLite format 3? not at all\n");
        break;
    }
}

// fileName is the name expected in the out parameter after the call, whether or not one was found.
struct ProbeCase
{
    const char* label;
    std::vector<std::pair<std::string, Candidate>> files;
    bool found;
    const char* fileName;
};

// The folder's name is not ASCII: the candidates reach SQLite as UTF-8.
TEST(FindSessionBuddyDatabase, ProbesTheNamesOneToNineInOrder)
{
    // "database under 10": name 10 is never probed, so the search fails with fileName left at "9".
    const ProbeCase cases[] = {
        {"database under 1", {{"1", Candidate::SessionBuddy}, {"2", Candidate::SessionBuddy}}, true,
         "1"},
        {"foreign database under 1", {{"1", Candidate::ForeignDatabase}, {"2", Candidate::SessionBuddy}},
         true, "2"},
        {"text file under 1, no 2", {{"1", Candidate::TextFile}, {"3", Candidate::SessionBuddy}}, true,
         "3"},
        {"database under 9", {{"9", Candidate::SessionBuddy}}, true, "9"},
        {"database under 10", {{"10", Candidate::SessionBuddy}}, false, "9"},
        {"empty folder", {}, false, "9"},
    };
    for (const ProbeCase& probe : cases) {
        SCOPED_TRACE(probe.label);
        TempDir temp;
        const fs::path folder = temp / "Données ☕";
        fs::create_directories(folder);
        for (const auto& [name, kind] : probe.files)
            CreateCandidate(folder / name, kind);

        // Starts with a value no case expects, which proves the call overwrites it.
        wxString fileName = "stale";
        EXPECT_EQ(FindSessionBuddyDatabase(wxString::FromUTF8(folder.string()), fileName), probe.found);
        EXPECT_EQ(fileName, probe.fileName);
    }
}

TEST(FindSessionBuddyDatabase, CreatesNothingInAMissingFolder)
{
    TempDir temp;
    wxString fileName;
    EXPECT_FALSE(FindSessionBuddyDatabase(wxString::FromUTF8((temp / "missing").string()), fileName));
    EXPECT_EQ(fileName, "9");
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

TEST(SessionBuddyDatabasePath, KeepsTheFolderTextAsItIs)
{
    const wxString separator = wxString(wxFileName::GetPathSeparator());
    EXPECT_EQ(SessionBuddyDatabasePath("/a/b", "3"), "/a/b" + separator + "3");
    // A trailing separator is not trimmed, so the joined path holds two separators.
    EXPECT_EQ(SessionBuddyDatabasePath("/a/b" + separator, "1"), "/a/b" + separator + separator + "1");
}

} // namespace
