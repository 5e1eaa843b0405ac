/*
 * Checks the import helpers against session files written into a temporary folder: the summary
 * text for a count of imported and checked sessions, the address listing UrlListText builds from a
 * file, and ImportSessionFile's insert into a database made by CreateSessionBuddyDatabase. Each
 * test walks a table of cases under SCOPED_TRACE so a failure names its case, and each case gets a
 * TempDir of its own.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SessionTestFiles.h"
#include "TestSupport.h"
#include "export/SessionImport.h"

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// The advice is appended only when fewer sessions were imported than checked; 0 of 0 counts as
// complete, so it gets none.
TEST(ImportSummaryMessage, ReportsTheCountsAndAdvisesWhenSomeFailed)
{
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

// A single window is listed without a header; with several, each gets a "[WindowN]" header counted
// from 0. A file cut short, here after 42 characters of its body, or one that is not a session
// file, gives the failure text instead of a partial list.
TEST(UrlListText, ListsTheAddressesWindowByWindow)
{
    const struct
    {
        const char* label;
        std::string fileText;
        std::string text;
    } cases[] = {
        {"one window: no headers", SessionFileText("s", "1000", SessionBody({{"A", "B", "C"}})),
         "A\nB\nC\n"},
        {"three windows", SessionFileText("s", "1000", SessionBody({{"A", "B"}, {"C"}, {"D"}}), "\r\n"),
         "[Window0]\nA\nB\n[Window1]\nC\n[Window2]\nD\n"},
        {"no windows", SessionFileText("s", "1000", R"({"windows":[]})"), ""},
        {"body cut off", SessionFileText("s", "1000", SessionBody({{"A", "B"}}).substr(0, 42)),
         "Failed to read session"},
        {"not a session file", "[SessionManager]\nname=s\n", "Failed to read session"},
    };
    Utf8Locale locale;
    for (const auto& session : cases) {
        SCOPED_TRACE(session.label);
        TempDir temp;
        WriteFile(temp / "s.session", session.fileText);
        EXPECT_EQ(UrlListText(wxString::FromUTF8((temp / "s.session").string())).utf8_string(),
                  session.text);
    }
}

// The byte pair \xff\xfe is not UTF-8, so that address comes out as an empty line while the
// addresses around it keep their places; a missing file gives the failure text.
TEST(UrlListText, ShowsAnAddressTheLocaleCannotReadAsAnEmptyLine)
{
    Utf8Locale locale;
    TempDir temp;
    const fs::path file = temp / "Käse.session"; // the path itself goes through wxConvLibc too
    WriteFile(file, SessionFileText("s", "1000",
                                    SessionBody({{"https://de.wikipedia.org/wiki/Käse",
                                                  "https://example.org/\xff\xfe", "about:blank"}})));
    EXPECT_EQ(UrlListText(wxString::FromUTF8(file.string())).utf8_string(),
              "https://de.wikipedia.org/wiki/Käse\n\nabout:blank\n");
    EXPECT_EQ(UrlListText(wxString::FromUTF8((temp / "missing.session").string())),
              "Failed to read session");
}

TEST(ImportSessionFile, InsertsOneRowOnlyWhenReadingAndInsertingSucceed)
{
    enum class Store { SessionBuddy, NoSavedSessions, Missing };
    // In the "body cut off" case, good.find("\"B\"") + 2 keeps the text up to the quote and B of
    // the second window's first address, so the JSON ends inside a string.
    const std::string good = SessionFileText("Good", "1338700000000", SessionBody({{"A"}, {"B", "C"}}));
    const struct
    {
        const char* label;
        std::string fileText; // empty: no file at all
        Store store;
        bool imported;
    } cases[] = {
        {"good file", good, Store::SessionBuddy, true},
        {"missing file", "", Store::SessionBuddy, false},
        {"body cut off", good.substr(0, good.find("\"B\"") + 2), Store::SessionBuddy, false},
        {"tab without entries", SessionFileText("s", "1", R"({"windows":[{"tabs":[{"attributes":{},"index":1}],"width":1,"height":1,"screenX":0,"screenY":0}]})"),
         Store::SessionBuddy, false},
        {"database without SavedSessions", good, Store::NoSavedSessions, false},
        {"no database file", good, Store::Missing, false},
    };
    for (const auto& import : cases) {
        SCOPED_TRACE(import.label);
        TempDir temp;
        const fs::path session = temp / "s.session";
        const fs::path database = temp / "1";
        if (!import.fileText.empty())
            WriteFile(session, import.fileText);
        if (import.store == Store::SessionBuddy)
            CreateSessionBuddyDatabase(database);
        // An empty file stands for a database without the SavedSessions table; Store::Missing
        // writes no database at all.
        if (import.store == Store::NoSavedSessions)
            WriteFile(database, "");
        const int rowsBefore = CountSavedSessions(database);

        EXPECT_EQ(ImportSessionFile(wxString::FromUTF8(session.string()), database.string()),
                  import.imported);
        // Rows are counted only in a database made by CreateSessionBuddyDatabase: the good file
        // must add exactly one row, and every failing case must add none.
        if (import.store == Store::SessionBuddy) {
            EXPECT_EQ(CountSavedSessions(database), rowsBefore + (import.imported ? 1 : 0));
        }
    }
}

} // namespace
