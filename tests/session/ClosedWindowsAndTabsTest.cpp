// The windows and tabs the user had closed, read on request from Firefox's
// own files and from Session Manager's: where they go in the model, what
// they are called, and how one that cannot be read fails the session.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClosedWindowsFixture.h"
#include "SessionDescriptions.h"
#include "SessionReading.h"
#include "TestSupport.h"
#include "testing/MozLz4Writer.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::AtPlace;
using vandrel::test::ClosedWindowsBody;
using vandrel::test::Fields;
using vandrel::test::Numbered;
using vandrel::test::Reading;
using vandrel::test::ReadPath;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
using vandrel::test::WriteFile;

namespace {

const SessionReadOptions kWithClosed = vandrel::test::WithClosedWindowsAndTabs();

// Each window on a line: its label ("open" for an open one), "*" when
// focused, its geometry and state, and its tabs' addresses, the selected one
// marked "*", a pinned one "^".
std::string Outline(const SessionData& session)
{
    std::string text;
    for (const WindowData& window : session.windows) {
        const std::string label = ClosedWindowLabel(window);
        text += (label.empty() ? "open" : label) + (window.selected ? " *" : "") + " "
            + window.width + "x" + window.height + "@" + window.screenX + "," + window.screenY + "/"
            + std::to_string(static_cast<int>(window.state)) + ":";
        for (const TabData& tab : window.tabs)
            text += " " + tab.url + (tab.selected ? "*" : "") + (tab.pinned ? "^" : "");
        text += "\n";
    }
    return text;
}

constexpr char kOpenOutline[] = "open 800x600@10,20/0: https://open.example/1*\n"
                                "open * 640x480@30,40/0: https://open.example/2*\n";
constexpr char kClosedOutline[] =
    "open 800x600@10,20/0: https://open.example/1*\n"
    "open * 640x480@30,40/0: https://open.example/2*\n"
    "Closed window 1 1024x768@0,0/1: https://gone.example/1* https://gone.example/2^\n"
    "Closed tabs of window 1 800x600@10,20/0: https://closed.example/a*\n"
    "Closed tabs of closed window 1 1024x768@0,0/0: https://gone.example/old*\n";

// Firefox's compressed and plain files and a Session Manager file hold the
// same state: without the choice only the open windows are read, as always;
// with it the closed window and the closed tabs follow them.
TEST(ClosedWindows, FollowTheOpenWindowsInEveryFileThatHoldsThem)
{
    const TempDir dir;
    const std::string body = ClosedWindowsBody();
    const struct
    {
        fs::path path;
        std::string bytes;
    } files[] = {
        {dir / "recovery.jsonlz4", vandrel::testdata::MozLz4Container(body)},
        {dir / "sessionstore.js", body},
        {dir / "saved.session", SessionFileText("Saved", "1338700000000", body)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.path.filename().string());
        WriteFile(file.path, file.bytes);
        const Reading open = ReadPath(file.path, SessionReadOptions{});
        ASSERT_TRUE(open.read) << ReadFailureText(open.failure);
        EXPECT_EQ(Outline(open.data), kOpenOutline);
        const Reading closed = ReadPath(file.path, kWithClosed);
        ASSERT_TRUE(closed.read) << ReadFailureText(closed.failure);
        EXPECT_EQ(Outline(closed.data), kClosedOutline);
        EXPECT_EQ(closed.data.name, open.data.name);

        // A closed tab is read from its "state" as an open tab is.
        const TabData& closedTab = closed.data.windows[3].tabs.at(0);
        EXPECT_EQ(closedTab.title, "Closed A");
        EXPECT_EQ(closedTab.favicon, "https://closed.example/a.ico");
        EXPECT_EQ(closed.data.windows[2].tabs.at(0).title, "https://gone.example/1");
    }
}

// A body without closed windows or tabs reads the same with the choice.
TEST(ClosedWindows, ABodyWithoutThemReadsAlikeEitherWay)
{
    const TempDir dir;
    const fs::path path = dir / "sessionstore.js";
    WriteFile(path, ClosedWindowsBody("[]", "[]"));
    const Reading open = ReadPath(path, SessionReadOptions{});
    const Reading closed = ReadPath(path, kWithClosed);
    ASSERT_TRUE(open.read) << ReadFailureText(open.failure);
    ASSERT_TRUE(closed.read) << ReadFailureText(closed.failure);
    EXPECT_EQ(Outline(closed.data), kOpenOutline);
    EXPECT_EQ(DescribeSession(closed.data), DescribeSession(open.data));
}

// A closed window or tab that cannot be read fails the session with a
// failure that names it, as an open one does; without the choice it is not
// looked at.
TEST(ClosedWindows, OneThatCannotBeReadFailsTheSessionWithItsName)
{
    const std::string closedWindow = R"([{"tabs":[{"entries":[{"url":"https://gone.example/1"}],)"
                                     R"("index":1}],"width":1,"height":1,"screenX":0,"screenY":0,)";
    // Tab tab closed in open window window.
    const auto closedTab = [](std::uint32_t window, std::uint32_t tab) {
        return ReadPlace{window, tab, false, true};
    };
    const struct
    {
        std::string closedTabs;
        std::string closedWindows;
        ReadFailure failure;
    } cases[] = {
        {R"([{"title":"no state"}])", "[]", AtPlace(ReadError::ClosedTabNoState, closedTab(1, 1))},
        {R"([{"state":{"entries":[{"url":"https://a.example/"}],"index":1}},)"
         R"({"state":{"entries":[{"title":"no address"}],"index":1}}])",
         "[]", AtPlace(ReadError::TabNoUrl, closedTab(1, 2))},
        {R"("not a list")", "[]", AtPlace(ReadError::WindowClosedTabsNotList, {1, 0})},
        {"[]", "7", Numbered(ReadError::ClosedWindowsNotList)},
        {"[]", R"([{"tabs":[],"height":1,"screenX":0,"screenY":0}])",
         AtPlace(ReadError::WindowGeometryUnusable, {1, 0, true}, "width")},
        {"[]",
         R"([{"tabs":[{"entries":[{"url":"https://a.example/"}],"index":5}],)"
         R"("width":1,"height":1,"screenX":0,"screenY":0}])",
         AtPlace(ReadError::TabNoHistoryEntry, {1, 1, true}, "5")},
        {"[]", closedWindow + R"("_closedTabs":[{"state":{"entries":[{}],"index":1}}]}])",
         AtPlace(ReadError::TabNoUrl, {1, 1, true, true})},
    };
    const TempDir dir;
    const fs::path path = dir / "sessionstore.js";
    for (const auto& c : cases) {
        SCOPED_TRACE(ReadFailureText(c.failure));
        WriteFile(path, ClosedWindowsBody(c.closedTabs, c.closedWindows));
        const Reading open = ReadPath(path, SessionReadOptions{});
        ASSERT_TRUE(open.read) << ReadFailureText(open.failure);
        EXPECT_EQ(Outline(open.data), kOpenOutline);
        const Reading closed = ReadPath(path, kWithClosed);
        EXPECT_FALSE(closed.read);
        EXPECT_EQ(Fields(closed.failure), Fields(c.failure));
    }
}

// Where the closed windows stand in the body does not matter, and only its
// first "_closedWindows" counts, as only its first "windows" does.
TEST(ClosedWindows, TheFirstListOfClosedWindowsCountsWhereverItStands)
{
    const std::string body = ClosedWindowsBody(vandrel::test::kClosedTabsOfWindow1, "[]");
    const TempDir dir;
    const fs::path path = dir / "sessionstore.js";
    WriteFile(path,
              R"({"_closedWindows":)" + std::string(vandrel::test::kClosedWindows) + ","
                  + body.substr(1));
    const Reading closed = ReadPath(path, kWithClosed);
    ASSERT_TRUE(closed.read) << ReadFailureText(closed.failure);
    EXPECT_EQ(Outline(closed.data), kClosedOutline);
}

} // namespace
