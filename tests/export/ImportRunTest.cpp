// The import run: every session read, handed to the database, counted, and
// each failure kept with its reason; the dry run does all of it but the write.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "export/ImportRun.h"

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

TEST(ImportSummaryMessage, ReportsTheCountsAndAdvisesWhenSomeFailed)
{
    // The advice follows the counts only when fewer were imported than checked: 1 of 3 gets it,
    // while 3 of 3 and 0 of 0 do not.
    const std::string advice =
        "\n\nPlease ensure Chrome is closed before trying to import, or locking the SQLite DB may fail!";
    const struct
    {
        int imported;
        int checked;
        std::string message;
    } cases[] = {
        {3, 3, "3 of 3 imported successfully"},
        {0, 0, "0 of 0 imported successfully"},
        {1, 3, "1 of 3 imported successfully" + advice},
        {0, 12, "0 of 12 imported successfully" + advice},
    };
    for (const auto& summary : cases)
        EXPECT_EQ(ImportSummaryMessage(summary.imported, summary.checked).utf8_string(), summary.message);
}

// The Session Buddy database "1" of folder, of the given kind or missing.
fs::path MakeStore(const fs::path& folder, std::optional<DatabaseFile> kind)
{
    // The database is always folder/"1". With no kind, nothing is created and the returned path
    // does not exist, which the "no database file" cases rely on.
    const fs::path database = folder / "1";
    if (kind)
        CreateDatabaseFile(database, *kind);
    return database;
}

// One well-formed session file shared by the cases. The "body cut off" case keeps it only up to
// and including the quote and letter of "B", so its body ends mid-string.
const std::string kGood = SessionFileText("Good", "1338700000000",
                                          SessionBody(MakeSession("Good", {{"A"}, {"B", "C"}})));

struct RunCase
{
    const char* label;
    // An empty text means nothing is written, so the reader meets a missing file rather than an
    // empty one.
    std::string fileText; // empty: no file at all
    std::optional<DatabaseFile> store;
    std::string reason;   // empty: imported
    // When true, the reason must match exactly; when false, the reason only has to contain this
    // word.
    bool exactReason;     // database reasons are exact, reading reasons only named
};

const RunCase kRunCases[] = {
    {"good file", kGood, DatabaseFile::SessionBuddy, "", true},
    {"missing file", "", DatabaseFile::SessionBuddy, "open", false},
    {"not a Session Manager file", "[SessionManager]\nname=s\n", DatabaseFile::SessionBuddy, "Session Manager", false},
    {"body cut off", kGood.substr(0, kGood.find("\"B\"") + 2), DatabaseFile::SessionBuddy, "body", false},
    {"tab without entries",
     SessionFileText("s", "1", R"({"windows":[{"tabs":[{"attributes":{},"index":1}],"width":1,"height":1,"screenX":0,"screenY":0}]})"),
     DatabaseFile::SessionBuddy, "window", false},
    {"database without SavedSessions", kGood, DatabaseFile::OtherSchema,
     "the database has no SavedSessions table", true},
    {"SavedSessions of thirteen columns", kGood, DatabaseFile::ThirteenColumns,
     "the SavedSessions table has another shape", true},
    {"no database file", kGood, std::nullopt,
     "the database cannot be opened (was it moved or deleted?)", true},
};

TEST(RunImport, InsertsOneRowPerSessionOrKeepsTheReasonWhyNot)
{
    for (const RunCase& run : kRunCases) {
        SCOPED_TRACE(run.label);
        // A fresh directory per case, so no case sees another's session file or database.
        TempDir temp;
        const fs::path session = temp / "s.session";
        if (!run.fileText.empty())
            WriteFile(session, run.fileText);
        const fs::path database = MakeStore(temp.Path(), run.store);
        // The row count is taken before the run. It is compared afterwards only for a Session
        // Buddy store, where a working count exists.
        const int rowsBefore = CountSavedSessions(database);

        const ImportResult result =
            RunImport({{session.string(), "s"}},
                      SavedSessionsDestination(database.string(), ImportMode::Write));

        const bool imported = run.reason.empty();
        EXPECT_EQ(result.checked, 1);
        EXPECT_EQ(result.imported, imported ? 1 : 0);
        // ASSERT ends the test before failures[0] is read if the number of failures is wrong.
        ASSERT_EQ(result.failures.size(), imported ? 0u : 1u);
        if (!imported) {
            // A failure's item is the index of its input in the list passed to RunImport, here the
            // only one, 0.
            EXPECT_EQ(result.failures[0].item, 0u);
            if (run.exactReason) {
                EXPECT_EQ(result.failures[0].reason, run.reason);
            } else {
                EXPECT_NE(result.failures[0].reason.find(run.reason), std::string::npos)
                    << result.failures[0].reason;
            }
        }
        // An import adds exactly one row, and a failed one adds none.
        if (run.store == DatabaseFile::SessionBuddy) {
            EXPECT_EQ(CountSavedSessions(database), rowsBefore + (imported ? 1 : 0));
        }
        // The run must never create a database file where there was none.
        EXPECT_EQ(fs::exists(database), run.store != std::nullopt);
    }
}

// "N of M would be imported" is what the real import of the same files into
// the same database does next, failure for failure, and the dry run changes
// nothing.
TEST(RunImport, DryRunPromisesWhatTheImportThenDoes)
{
    // The cut-off body sits between two good files, so a Session Buddy store should take 2 of the
    // 3.
    const std::vector<std::string> goodAndDamaged = {kGood, kRunCases[3].fileText, kGood};
    const struct
    {
        const char* label;
        std::vector<std::string> files;
        std::optional<DatabaseFile> store;
        int imported;
    } cases[] = {
        {"good files", {kGood, kGood}, DatabaseFile::SessionBuddy, 2},
        {"a damaged file among good ones", goodAndDamaged, DatabaseFile::SessionBuddy, 2},
        {"SavedSessions of thirteen columns", goodAndDamaged, DatabaseFile::ThirteenColumns, 0},
        {"no database file", {kGood}, std::nullopt, 0},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.label);
        TempDir temp;
        std::vector<ImportItem> items;
        for (const std::string& text : run.files) {
            // Naming each file by the count so far gives s0, s1 and s2, so no file overwrites
            // another.
            const fs::path file = temp / ("s" + std::to_string(items.size()) + ".session");
            WriteFile(file, text);
            items.push_back({file.string(), "s"});
        }
        // The database lives in its own subfolder, so the snapshot below covers only what the
        // import may touch, not the session files.
        const fs::path database = MakeStore(temp / "buddy", run.store);
        const auto pristine = FolderContents(temp / "buddy");

        const ImportResult dryRun =
            RunImport(items, SavedSessionsDestination(database.string(), ImportMode::DryRun));
        // The dry run must leave the database folder exactly as it was.
        EXPECT_EQ(FolderContents(temp / "buddy"), pristine);
        const ImportResult import =
            RunImport(items, SavedSessionsDestination(database.string(), ImportMode::Write));

        EXPECT_EQ(dryRun.imported, run.imported);
        // Describe compares the whole outcome, counts and failures, not just the number imported.
        // With thirteen columns, every item fails in both runs, which gives 0.
        EXPECT_EQ(Describe(dryRun), Describe(import));
    }
}

} // namespace
