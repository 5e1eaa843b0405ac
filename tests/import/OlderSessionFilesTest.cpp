// The four real Session Manager files of 2007 (0.5/0.6, toSource() bodies):
// imported into a real Session Buddy database, each row as the add-on showed
// the session, and exported into every file format.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "export/ExportRun.h"
#include "import/ImportRun.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// One tab as the database row's windows JSON should show it.
struct ExpectedTab
{
    // Compared with StartsWith, so a prefix matches a longer stored address.
    const char* url; // the start is enough for the long ones
    const char* title;
};

// Written by hand from the files as Session Manager listed them: the tab's
// current history entry, the favicon taken from its "xultab".
struct ExpectedSession
{
    const char* file;
    const char* name;
    // Checked against the generationDateTime column as stored, text for text.
    const char* generationDateTime; // the saved time in UTC, months counted from 0
    int tabs;
    ExpectedTab first;
    ExpectedTab last;
    // Index into the single window's tabs array whose favIconUrl must equal favicon.
    int faviconTab; // from 0
    const char* favicon;
};

// Order matters: PeerItems imports in this order, and the test pairs row i, sorted by id, with
// entry i.
const ExpectedSession kPeerSessions[] = {
    {"kergoth-dotfiles__Startup.session",
     "Startup",
     "2007-05-29-20-15-53",
     2,
     {"http://www.netvibes.com/", "Kergoth's Bits (147)"},
     {"https://mail.google.com/mail/?auth=", "Gmail - Inbox (65)"},
     1,
     "https://www.google.com/favicon.ico"},
    {"kergoth-dotfiles__backup.session",
     "[ Previous Browsing Session ]",
     "2007-07-07-21-46-19",
     1,
     {"http://www.nvidia.com/content/DriverDownload/download_confirmation.asp?kw=",
      "Driver Download"},
     {"http://www.nvidia.com/content/DriverDownload/", "Driver Download"},
     0,
     "http://www.nvidia.com/favicon.ico"},
    {"kergoth-dotfiles__backup-2.session",
     "[ Crashed Session (2007-08-11 11:37) ]",
     "2007-07-11-18-06-08",
     12,
     {"https://mail.google.com/mail/?auth=", "Gmail - The Early August Thing and Summer Blowout"},
     {"http://www.websyoungest.com/content/peekshows.html",
      "http://www.websyoungest.com/content/peekshows.html"},
     8,
     "http://www.lossendil.com/wws/img/wws3.gif"},
    {"kergoth-dotfiles__backup-4.session",
     "[ Crashed Session (2007-08-07 14:42) ]",
     "2007-07-07-20-42-30",
     13,
     {"http://www.demonoid.com/", "Demonoid.com"},
     {"http://ikeahacker.blogspot.com/2007/06/need-laptop-desk-diy-your-own-stand.html",
      "ikea hacker: need a laptop desk? diy your own stand"},
     5,
     "http://images10.newegg.com/Ggewen/Themes/2005/Nest/Newegg.ico"},
};

// compare limits the check to start.size() characters; a text shorter than start never matches,
// and an empty start always does.
bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// Gives each file the display name from the table, so the imported row's name can be checked
// against it.
std::vector<SessionSource> PeerItems(const fs::path& folder)
{
    std::vector<SessionSource> items;
    for (const ExpectedSession& session : kPeerSessions)
        items.push_back(FileSource(folder / session.file, session.name));
    return items;
}

TEST(OlderSessionFiles, RealFilesImportWithEveryTabTitleAndFavicon)
{
    const fs::path peers = PeerDataDir();
    // Without the real files the test is skipped, not failed.
    if (peers.empty())
        GTEST_SKIP() << "peer data folder not found: the real Session Manager files are needed";
    TempDir temp;
    const fs::path database = temp / "sb.db";
    CreateSessionBuddyDatabase(database);
    // Taking the seeded rows' ids as 1 to the row count, the four imported rows start at this id.
    const int firstId = CountSavedSessions(database) + 1;

    const RunResult result =
        RunSessions(PeerItems(peers / "sessionmanager"), RunReading(),
                    SavedSessionsDestination(database.string(), ImportMode::Write));
    // Nothing failed and nothing was found already there: just the counts.
    ASSERT_EQ(Describe(result), "4 of 4");

    const Rows rows = Query(database,
                            "SELECT name, generationDateTime, windows, "
                            "unfilteredWindowCount, unfilteredTabCount FROM "
                            "SavedSessions WHERE id >= "
                                + std::to_string(firstId) + " ORDER BY id");
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ExpectedSession& expected = kPeerSessions[i];
        SCOPED_TRACE(expected.file);
        EXPECT_EQ(rows[i][0], expected.name);
        EXPECT_EQ(rows[i][1], expected.generationDateTime);
        // unfilteredWindowCount is "1" for all four sessions, matching the single window parsed
        // below.
        EXPECT_EQ(rows[i][3], "1");
        EXPECT_EQ(rows[i][4], std::to_string(expected.tabs));
        const nlohmann::json windows = nlohmann::json::parse(rows[i][2]);
        ASSERT_EQ(windows.size(), 1u);
        const nlohmann::json& tabs = windows[0]["tabs"];
        // Asserted so front, back and the favicon index below stay inside the array.
        ASSERT_EQ(tabs.size(), static_cast<std::size_t>(expected.tabs));
        const nlohmann::json& first = tabs.front();
        const nlohmann::json& last = tabs.back();
        EXPECT_TRUE(StartsWith(first["url"], expected.first.url)) << first["url"];
        EXPECT_EQ(first["title"], expected.first.title);
        EXPECT_TRUE(StartsWith(last["url"], expected.last.url)) << last["url"];
        EXPECT_EQ(last["title"], expected.last.title);
        EXPECT_EQ(tabs[expected.faviconTab]["favIconUrl"], expected.favicon);
    }
}

TEST(OlderSessionFiles, RealFilesExportIntoEveryFormat)
{
    const fs::path peers = PeerDataDir();
    if (peers.empty())
        GTEST_SKIP() << "peer data folder not found: the real Session Manager files are needed";
    TempDir temp;
    // 2 + 1 + 12 + 13 = 28 tabs, one bookmark link for each in the Bookmarks export.
    int allTabs = 0;
    for (const ExpectedSession& session : kPeerSessions)
        allTabs += session.tabs;
    for (const ExportFormat format :
         {ExportFormat::SessionBuddy, ExportFormat::Bookmarks, ExportFormat::TabSessionManager}) {
        SCOPED_TRACE(ExportFormatKey(format));
        // Each format writes to its own file, named with that format's extension.
        const fs::path target = temp / (std::string("out.") + ExportFileExtension(format));
        const ExportResult result =
            RunExport(PeerItems(peers / "sessionmanager"), RunReading(), format, target.string());
        EXPECT_EQ(result.fileProblem, "");
        EXPECT_EQ(Describe(result.run), "4 of 4");
        const std::string text = ReadFile(target);
        if (format == ExportFormat::Bookmarks) {
            std::size_t links = 0;
            // Counts each link opener, searching on from one past the last match.
            for (std::size_t at = text.find("<DT><A HREF="); at != std::string::npos;
                 at = text.find("<DT><A HREF=", at + 1))
                ++links;
            EXPECT_EQ(links, static_cast<std::size_t>(allTabs));
            EXPECT_NE(text.find(">Demonoid.com</A>"), std::string::npos);
        } else {
            // Both JSON formats hold each tab's favicon beside its address.
            EXPECT_NE(text.find("http://images10.newegg.com/Ggewen/Themes/2005/Nest/Newegg.ico"),
                      std::string::npos);
            // The quotes make this match the title only as a whole JSON string.
            EXPECT_NE(text.find("\"Kergoth's Bits (147)\""), std::string::npos);
            // The whole output must be a single valid JSON document.
            EXPECT_NO_THROW(nlohmann::json::parse(text));
        }
    }
}

} // namespace
