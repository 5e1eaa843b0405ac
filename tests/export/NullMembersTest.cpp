// JSON's null stands for a member that is absent. Firefox writes
// "image":null for a tab without an icon; a title may be null too. Neither
// may reach Session Buddy's row or an export file as the text "null": the
// tab has no favicon, and its address is its title.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "export/ExportRun.h"
#include "import/ImportRun.h"

using namespace vandrel;
using namespace vandrel::test;

namespace fs = std::filesystem;

namespace {

constexpr char kBodyWithNulls[] =
    R"({"windows":[{"tabs":[)"
    R"({"entries":[{"url":"https://a.example/","title":null}],"index":1,"image":null},)"
    R"({"entries":[{"url":"https://b.example/","title":"B"}],"index":1,)"
    R"("attributes":{"image":null}}],)"
    R"("width":800,"height":600,"screenX":0,"screenY":0}]})";

// What the file's tabs are once read: null as if the member were not there.
void ExpectNullsAbsent(const SessionData& session)
{
    ASSERT_EQ(session.windows.size(), 1u);
    const std::vector<TabData>& tabs = session.windows[0].tabs;
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].title, "https://a.example/");
    EXPECT_EQ(tabs[0].favicon, "");
    EXPECT_EQ(tabs[1].title, "B");
    EXPECT_EQ(tabs[1].favicon, "");
}

TEST(NullMembers, NoNullTextReachesTheRowOrAnExportFile)
{
    const struct
    {
        const char* label;
        const char* fileName;
        std::string text;
    } files[] = {
        {"Session Manager file", "nulls.session",
         SessionFileText("Nulls", "1700000000000", kBodyWithNulls)},
        {"Firefox's own file", "sessionstore.js", kBodyWithNulls},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.label);
        TempDir temp;
        const fs::path path = temp / file.fileName;
        WriteFile(path, file.text);
        SessionData session;
        ReadFailure failure;
        ASSERT_TRUE(ReadSessionFile(path, session, failure)) << ReadFailureText(failure);
        ExpectNullsAbsent(session);

        const std::vector<SessionSource> sources = {FileSource(path, file.fileName)};
        const fs::path database = temp / "1";
        CreateSessionBuddyDatabase(database);
        const RunResult imported = RunSessions(
            sources, RunReading(), SavedSessionsDestination(database.string(), ImportMode::Write));
        ASSERT_EQ(Describe(imported), "1 of 1");
        const Rows rows = Query(database, "SELECT windows FROM SavedSessions ORDER BY id DESC");
        ASSERT_FALSE(rows.empty());
        const std::string& windows = rows[0][0];
        EXPECT_EQ(windows.find("null"), std::string::npos) << windows;
        EXPECT_NE(windows.find(R"("title":"https://a.example/")"), std::string::npos) << windows;

        for (const ExportFormat format : {ExportFormat::SessionBuddy, ExportFormat::Bookmarks,
                                          ExportFormat::TabSessionManager}) {
            SCOPED_TRACE(ExportFormatKey(format));
            const fs::path target = temp / (std::string("out.") + ExportFileExtension(format));
            const ExportResult exported = RunExport(sources, RunReading(), format, target);
            ASSERT_EQ(exported.fileProblem, "");
            const std::string text = ReadFile(target);
            EXPECT_EQ(text.find("\"null\""), std::string::npos) << text;
            EXPECT_EQ(text.find(">null<"), std::string::npos) << text;
            EXPECT_EQ(text.find("=\"null\""), std::string::npos) << text;
        }
    }
}

} // namespace
