// The import run: every session read, handed to the database, counted, and
// each failure kept with its reason; the dry run does all of it but the write.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "import/ImportRun.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

TEST(ImportSummaryMessage, ReportsTheCountsAndAdvisesWhenSomeFailed)
{
    const std::string advice = "\n\nPlease ensure Chrome is closed before trying to import, or "
                               "locking the SQLite DB may fail!";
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
        EXPECT_EQ(ImportSummaryMessage(summary.imported, summary.checked).utf8_string(),
                  summary.message);
}

// The desktop program's summary counts the sessions already there apart from
// those added, and the ones a Cancel left untried among the checked ones.
TEST(ImportRunSummary, CountsEveryOutcomeOfTheCheckedSessions)
{
    const std::string advice = "\n\nPlease ensure Chrome is closed before trying to import, or "
                               "locking the SQLite DB may fail!";
    const auto runOf = [](int attempted, int notAttempted, std::size_t alreadyThere,
                          std::size_t failed) {
        RunResult result;
        result.attempted = attempted;
        result.notAttempted = notAttempted;
        result.alreadyThere.assign(alreadyThere, 0);
        result.failures.resize(failed);
        result.delivered = attempted - static_cast<int>(failed);
        return result;
    };
    const struct
    {
        RunResult run;
        std::string message;
    } cases[] = {
        {runOf(3, 0, 0, 0), "3 of 3 imported successfully"},
        {runOf(3, 0, 0, 1), "2 of 3 imported successfully" + advice},
        {runOf(1595, 1713, 1595, 0),
         "0 of 3,308 imported successfully\n\nTried: 1,595\n"
         "Already in Session Buddy, not added again: 1,595\nFailed: 0\n"
         "Not tried, because the import was cancelled: 1,713"},
        {runOf(4, 0, 2, 1),
         "1 of 4 imported successfully\n\nTried: 4\nAlready in Session Buddy, not added again: "
         "2\nFailed: 1"
             + advice},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportRunSummary(c.run).utf8_string(), c.message);
}

// The Session Buddy database "1" of folder, of the given kind or missing.
fs::path MakeStore(const fs::path& folder, std::optional<DatabaseFile> kind)
{
    const fs::path database = folder / "1";
    if (kind)
        CreateDatabaseFile(database, *kind);
    return database;
}

const std::string kGood =
    SessionFileText("Good", "1338700000000", SessionBody(MakeSession("Good", {{"A"}, {"B", "C"}})));

struct RunCase
{
    const char* label;
    std::string fileText; // empty: no file at all
    std::optional<DatabaseFile> store;
    ReadError readError; // None: read
    std::string refusal; // the database's reason; empty: imported
};

const RunCase kRunCases[] = {
    {"good file", kGood, DatabaseFile::SessionBuddy, ReadError::None, ""},
    {"missing file", "", DatabaseFile::SessionBuddy, ReadError::CannotOpen, ""},
    {"not a Session Manager file", "[SessionManager]\nname=s\n", DatabaseFile::SessionBuddy,
     ReadError::HeaderLineMissing, ""},
    {"body cut off", kGood.substr(0, kGood.find("\"B\"") + 2), DatabaseFile::SessionBuddy,
     ReadError::BodyUnexpectedEnd, ""},
    {"tab without entries",
     SessionFileText(
         "s", "1",
         R"({"windows":[{"tabs":[{"attributes":{},"index":1}],"width":1,"height":1,"screenX":0,"screenY":0}]})"),
     DatabaseFile::SessionBuddy, ReadError::TabNoEntriesList, ""},
    {"database without SavedSessions", kGood, DatabaseFile::OtherSchema, ReadError::None,
     "the database has no SavedSessions table"},
    {"SavedSessions of thirteen columns", kGood, DatabaseFile::ThirteenColumns, ReadError::None,
     "the SavedSessions table has another shape"},
    {"no database file", kGood, std::nullopt, ReadError::None,
     "the database cannot be opened (was it moved or deleted?)"},
};

TEST(RunImport, InsertsOneRowPerSessionOrKeepsTheReasonWhyNot)
{
    for (const RunCase& run : kRunCases) {
        SCOPED_TRACE(run.label);
        TempDir temp;
        const fs::path session = temp / "s.session";
        if (!run.fileText.empty())
            WriteFile(session, run.fileText);
        const fs::path database = MakeStore(temp.Path(), run.store);
        const int rowsBefore = CountSavedSessions(database);

        const RunResult result =
            RunSessions({FileSource(session.string(), "s")}, RunReading(),
                        SavedSessionsDestination(database.string(), ImportMode::Write));

        const bool imported = run.readError == ReadError::None && run.refusal.empty();
        EXPECT_EQ(result.attempted, 1);
        EXPECT_EQ(result.delivered, imported ? 1 : 0);
        ASSERT_EQ(result.failures.size(), imported ? 0u : 1u);
        if (!imported) {
            EXPECT_EQ(result.failures[0].item, 0u);
            EXPECT_EQ(result.failures[0].readFailure.code, run.readError)
                << FailureText(result.failures[0]);
            EXPECT_EQ(result.failures[0].refusal, run.refusal);
        }
        if (run.store == DatabaseFile::SessionBuddy) {
            EXPECT_EQ(CountSavedSessions(database), rowsBefore + (imported ? 1 : 0));
        }
        EXPECT_EQ(fs::exists(database), run.store != std::nullopt);
    }
}

// "N of M would be imported" is what the real import of the same files into
// the same database does next, failure for failure, and the dry run changes
// nothing.
TEST(RunImport, DryRunPromisesWhatTheImportThenDoes)
{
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
        {"the same session twice, and once more after a damaged one",
         {kGood, kGood, kRunCases[3].fileText, kGood},
         DatabaseFile::SessionBuddy,
         3},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.label);
        TempDir temp;
        std::vector<SessionSource> items;
        for (const std::string& text : run.files) {
            const fs::path file = temp / ("s" + std::to_string(items.size()) + ".session");
            WriteFile(file, text);
            items.push_back(FileSource(file.string(), "s"));
        }
        const fs::path database = MakeStore(temp / "buddy", run.store);
        const auto pristine = FolderContents(temp / "buddy");

        const RunResult dryRun = RunSessions(
            items, RunReading(), SavedSessionsDestination(database.string(), ImportMode::DryRun));
        EXPECT_EQ(FolderContents(temp / "buddy"), pristine);
        const RunResult import = RunSessions(
            items, RunReading(), SavedSessionsDestination(database.string(), ImportMode::Write));

        EXPECT_EQ(dryRun.delivered, run.imported);
        EXPECT_EQ(Describe(dryRun), Describe(import));
        // Predicted again, with the rows now there: all of them already there.
        const RunResult again = RunSessions(
            items, RunReading(), SavedSessionsDestination(database.string(), ImportMode::DryRun));
        EXPECT_EQ(again.alreadyThere.size(), static_cast<std::size_t>(import.delivered));
    }
}

// Inserts row (without its id) into SavedSessions by hand.
void InsertRow(const fs::path& database, const std::vector<std::string>& row)
{
    std::string sql = "INSERT INTO SavedSessions VALUES (NULL";
    for (std::size_t column = 0; column < row.size(); ++column) {
        std::string value = row[column];
        for (std::size_t at = value.find('\''); at != std::string::npos;
             at = value.find('\'', at + 2))
            value.insert(at, "'");
        sql += column >= 9 ? ", " + value : ", '" + value + "'";
    }
    ExecuteSql(database, sql + ")");
}

// A session whose identical row is already shown by Session Buddy is not
// written again, whichever program wrote it; a row that differs in name,
// time or windows, or that was deleted, does not count; --allow-duplicates writes it all the same.
TEST(RunImport, ASessionWhoseRowIsAlreadyThereIsNotWrittenAgain)
{
    const std::vector<std::string> known = KnownSessionRow();
    std::vector<std::string> deleted = known;
    deleted[6] = "true";
    std::vector<std::string> otherTime = known;
    otherTime[2] = "2012-05-03-05-06-41";
    std::vector<std::string> otherWindows = known;
    otherWindows[8] = "[]";
    // The same session as Session Buddy writes it: ISO time, Chrome's windows.
    std::vector<std::string> sessionBuddys = known;
    sessionBuddys[2] = "2012-06-03T05:06:40.000Z";
    sessionBuddys[8] =
        R"([{"alwaysOnTop":false,"focused":true,"height":768,"left":-8,"state":"normal",)"
        R"("tabs":[{"active":false,"title":"Page","url":"https://a.example/"},)"
        R"({"active":true,"pinned":false,"title":"Page","url":"https://b.example/"}],)"
        R"("top":0,"width":1024}])";
    std::vector<std::string> sessionBuddysOtherSecond = sessionBuddys;
    sessionBuddysOtherSecond[2] = "2012-06-03T05:06:41.000Z";
    const struct
    {
        const char* label;
        std::vector<std::string> present;
        Duplicates duplicates;
        bool alreadyThere;
    } cases[] = {
        {"identical row", known, Duplicates::Skip, true},
        {"identical row, duplicates allowed", known, Duplicates::Allow, false},
        {"identical row marked deleted", deleted, Duplicates::Skip, false},
        {"another name", KnownSessionRow("Beta"), Duplicates::Skip, false},
        {"another creation time", otherTime, Duplicates::Skip, false},
        {"other windows", otherWindows, Duplicates::Skip, false},
        {"the same, as Session Buddy writes it", sessionBuddys, Duplicates::Skip, true},
        {"Session Buddy's, another second", sessionBuddysOtherSecond, Duplicates::Skip, false},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.label);
        TempDir temp;
        const fs::path file = temp / "alpha.session";
        WriteSessionFile(file, KnownSession());
        const fs::path database = MakeStore(temp.Path(), DatabaseFile::SessionBuddy);
        InsertRow(database, run.present);
        const Rows before = SavedSessionRows(database);

        const RunResult result = RunSessions(
            {FileSource(file.string(), "Alpha")}, RunReading(),
            SavedSessionsDestination(database.string(), ImportMode::Write, run.duplicates));

        EXPECT_EQ(Describe(result), run.alreadyThere ? "1 of 1; 0 already there" : "1 of 1");
        Rows expected = before;
        if (!run.alreadyThere) {
            std::vector<std::string> row = KnownSessionRow();
            row.insert(row.begin(), std::to_string(before.size() + 1));
            expected.push_back(row);
        }
        EXPECT_EQ(SavedSessionRows(database), expected);
    }
}

// The run after a partial failure: sessions 1-5 went in, 6-9 failed (their
// files were gone); with the files back, running all nine again adds 6-9
// only, and the dry run before it said so.
TEST(RunImport, ASecondRunAfterAPartialFailureAddsOnlyWhatIsMissing)
{
    TempDir temp;
    const fs::path database = MakeStore(temp / "buddy", DatabaseFile::SessionBuddy);
    std::vector<SessionSource> items;
    for (int i = 1; i <= 9; ++i) {
        const fs::path file = temp / ("s" + std::to_string(i) + ".session");
        if (i <= 5)
            WriteSessionFile(file, KnownSession("Session " + std::to_string(i)));
        items.push_back(FileSource(file.string(), "Session " + std::to_string(i)));
    }
    const SessionDestination destination =
        SavedSessionsDestination(database.string(), ImportMode::Write);
    const RunResult first = RunSessions(items, RunReading(), destination);
    EXPECT_EQ(first.delivered, 5);
    EXPECT_EQ(first.failures.size(), 4u);

    for (int i = 6; i <= 9; ++i)
        WriteSessionFile(temp / ("s" + std::to_string(i) + ".session"),
                         KnownSession("Session " + std::to_string(i)));
    const RunResult predicted = RunSessions(
        items, RunReading(), SavedSessionsDestination(database.string(), ImportMode::DryRun));
    const RunResult second = RunSessions(
        items, RunReading(), SavedSessionsDestination(database.string(), ImportMode::Write));

    EXPECT_EQ(Describe(second),
              "9 of 9; 0 already there; 1 already there; 2 already there; "
              "3 already there; 4 already there");
    EXPECT_EQ(Describe(predicted), Describe(second));
    Rows expected;
    for (int i = 1; i <= 9; ++i) {
        std::vector<std::string> row = KnownSessionRow("Session " + std::to_string(i));
        row.insert(row.begin(), std::to_string(i + 1)); // after the seed row
        expected.push_back(row);
    }
    EXPECT_EQ(SavedSessionRows(database, 2), expected);
}

// A row that another program writes while the run goes on, after the run has
// read the table for its first session, is still seen by the look-up of a
// later session: an identical one is not written twice, a deleted one or one
// of other windows does not count; the dry run predicts the same.
TEST(RunImport, ARowWrittenByAnotherProgramDuringTheRunIsSeen)
{
    std::vector<std::string> deleted = KnownSessionRow("Session 2");
    deleted[6] = "true";
    std::vector<std::string> otherWindows = KnownSessionRow("Session 2");
    otherWindows[8] = "[]";
    const struct
    {
        const char* label;
        std::vector<std::string> writtenMeanwhile;
        ImportMode mode;
        bool alreadyThere;
    } cases[] = {
        {"identical row", KnownSessionRow("Session 2"), ImportMode::Write, true},
        {"identical row, dry run", KnownSessionRow("Session 2"), ImportMode::DryRun, true},
        {"identical row marked deleted", deleted, ImportMode::Write, false},
        {"same name and time, other windows", otherWindows, ImportMode::Write, false},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.label);
        TempDir temp;
        const fs::path database = MakeStore(temp / "buddy", DatabaseFile::SessionBuddy);
        std::vector<SessionSource> items;
        for (int i = 1; i <= 3; ++i) {
            const fs::path file = temp / ("s" + std::to_string(i) + ".session");
            WriteSessionFile(file, KnownSession("Session " + std::to_string(i)));
            items.push_back(FileSource(file.string(), "Session " + std::to_string(i)));
        }
        // Written just before the second session, by a connection of its own.
        const RunResult result =
            RunSessions(items, RunReading(), SavedSessionsDestination(database.string(), run.mode),
                        [&](std::size_t item, std::size_t, const wxString&) {
                            if (item == 1)
                                InsertRow(database, run.writtenMeanwhile);
                            return true;
                        });

        EXPECT_EQ(Describe(result), run.alreadyThere ? "3 of 3; 1 already there" : "3 of 3");
        if (run.mode == ImportMode::DryRun)
            continue;
        // The seed row, the first session's, the one written meanwhile, then
        // the second session's when it was not already there, and the third's.
        Rows expected;
        const auto expect = [&](std::vector<std::string> row) {
            row.insert(row.begin(), std::to_string(expected.size() + 2));
            expected.push_back(row);
        };
        expect(KnownSessionRow("Session 1"));
        expect(run.writtenMeanwhile);
        if (!run.alreadyThere)
            expect(KnownSessionRow("Session 2"));
        expect(KnownSessionRow("Session 3"));
        EXPECT_EQ(SavedSessionRows(database, 2), expected);
    }
}

// The run keeps its connection from one session to the next only while the
// database's file stays where it was: a file removed or renamed during the
// run fails the sessions after, gets no row of theirs, and none is created.
TEST(RunImport, ADatabaseRemovedOrRenamedDuringTheRunFailsTheSessionsAfter)
{
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "removed");
        TempDir temp;
        const fs::path database = MakeStore(temp / "buddy", DatabaseFile::SessionBuddy);
        const fs::path movedTo = temp / "buddy" / "moved";
        std::vector<SessionSource> items;
        for (int i = 1; i <= 2; ++i) {
            const fs::path file = temp / ("s" + std::to_string(i) + ".session");
            WriteSessionFile(file, KnownSession("Session " + std::to_string(i)));
            items.push_back(FileSource(file.string(), "Session " + std::to_string(i)));
        }
        const RunResult result = RunSessions(
            items, RunReading(), SavedSessionsDestination(database.string(), ImportMode::Write),
            [&](std::size_t item, std::size_t, const wxString&) {
                if (item == 1 && renamed)
                    fs::rename(database, movedTo);
                else if (item == 1)
                    fs::remove(database);
                return true;
            });

        EXPECT_EQ(result.delivered, 1);
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].item, 1u);
        EXPECT_EQ(result.failures[0].refusal,
                  "the database cannot be opened (was it moved or deleted?)");
        EXPECT_FALSE(fs::exists(database));
        if (renamed) {
            std::vector<std::string> first = KnownSessionRow("Session 1");
            first.insert(first.begin(), "2");
            EXPECT_EQ(SavedSessionRows(movedTo, 2), Rows{first});
        }
    }
}

// Asked before each session, the progress callback stops the run between two
// sessions: what was attempted is whole, in rows and in counts.
TEST(RunImport, ProgressIsAskedBeforeEachSessionAndStopsTheRunBetweenTwo)
{
    TempDir temp;
    const fs::path database = MakeStore(temp / "buddy", DatabaseFile::SessionBuddy);
    std::vector<SessionSource> items;
    for (int i = 0; i < 5; ++i) {
        const fs::path file = temp / ("s" + std::to_string(i) + ".session");
        WriteSessionFile(file, KnownSession("S" + std::to_string(i)));
        items.push_back(FileSource(file.string(), "Name " + std::to_string(i)));
    }
    for (std::size_t stopAt = 0; stopAt <= items.size(); ++stopAt) {
        SCOPED_TRACE(stopAt);
        const int rowsBefore = CountSavedSessions(database);
        std::vector<std::string> asked;
        const RunResult result = RunSessions(
            items, RunReading(),
            SavedSessionsDestination(database.string(), ImportMode::Write, Duplicates::Allow),
            [&](std::size_t item, std::size_t count, const wxString& name) {
                asked.push_back(std::to_string(item) + "/" + std::to_string(count) + " "
                                + name.utf8_string());
                return item != stopAt;
            });

        std::vector<std::string> expectedAsked;
        for (std::size_t item = 0; item < items.size() && item <= stopAt; ++item)
            expectedAsked.push_back(std::to_string(item) + "/5 Name " + std::to_string(item));
        EXPECT_EQ(asked, expectedAsked);
        EXPECT_EQ(result.attempted, static_cast<int>(std::min(stopAt, items.size())));
        EXPECT_EQ(result.delivered, result.attempted);
        EXPECT_EQ(result.notAttempted, static_cast<int>(items.size()) - result.attempted);
        EXPECT_EQ(CountSavedSessions(database), rowsBefore + result.delivered);
    }
}

TEST(ImportProgressText, CountsFromOneWithThousandsSeparated)
{
    const struct
    {
        std::size_t item;
        std::size_t count;
        const char* text;
    } cases[] = {
        {0, 1, "Importing 1 of 1: Name"},
        {119, 2006, "Importing 120 of 2,006: Name"},
        {998, 1000, "Importing 999 of 1,000: Name"},
        {1233999, 12345678, "Importing 1,234,000 of 12,345,678: Name"},
    };
    for (const auto& progress : cases)
        EXPECT_EQ(ImportProgressText(progress.item, progress.count, "Name").utf8_string(),
                  progress.text);
}

} // namespace
