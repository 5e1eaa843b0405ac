/*
 * Tests the windows JSON made for a session: BuildWindowsJson fills a string, and WriteWindowsJson
 * writes the same text to a stream. The cases check the exact bytes, the geometry that gets left
 * out, the titles of closed windows and the numbering of ids. They also check how tab strings that
 * hold escapes from a session file come out. Sessions come from SessionWithTabCounts or are built
 * by hand from WindowData and TabData. The results are checked as text and, after parsing with
 * nlohmann::json, field by field.
 */
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestSessions.h"
#include "import/WindowsJson.h"

using namespace vandrel;

using nlohmann::json;
using vandrel::test::SessionWithTabCounts;

namespace {

std::string WindowsJson(const SessionData& session)
{
    // Seeded so each test shows that BuildWindowsJson replaces the string rather than appending to
    // it.
    std::string text = "left over from an earlier call";
    BuildWindowsJson(session, text);
    return text;
}

TEST(WindowsJson, WritesOneWindowWithTwoTabsByteForByte)
{
    SessionData session;
    WindowData window;
    // Geometry is held as text and written as JSON numbers: "4" becomes "left":4.
    window.screenX = "4";
    window.screenY = "0";
    window.width = "1024";
    window.height = "768";
    TabData start;
    start.title = "Start";
    start.url = "about:blank";
    TabData home;
    home.title = "Say \"hi\"";
    home.url = "about:home";
    home.selected = true;
    window.tabs = {start, home};
    window.selected = true;
    session.windows = {window};

    // Compact, with keys in alphabetical order: the window's id is 20 and its tabs take 21 and 22,
    // each tab's index counts from 0 and its windowId names the window, selected becomes focused,
    // and the quote in the title is escaped.
    EXPECT_EQ(WindowsJson(session),
              R"([{"focused":true,"height":768,"id":20,"incognito":false,"left":4,"tabs":[)"
              R"({"favIconUrl":"","id":21,"incognito":false,"index":0,"pinned":false,)"
              R"("selected":false,"status":"complete","title":"Start","url":"about:blank",)"
              R"("windowId":20},{"favIconUrl":"","id":22,"incognito":false,"index":1,)"
              R"("pinned":false,"selected":true,"status":"complete","title":"Say \"hi\"",)"
              R"("url":"about:home","windowId":20}],"top":0,"type":"normal","width":1024}])");
}

// A window whose source holds no size or place (a Chromium window without
// bounds) is written without them, and the text stays JSON.
TEST(WindowsJson, LeavesOutTheGeometryASourceDoesNotHold)
{
    // No screenX, screenY, width or height is set, so left, top, width and height are all left
    // out.
    SessionData session;
    WindowData window;
    TabData tab;
    tab.title = "T";
    tab.url = "https://t.example/";
    tab.selected = true;
    window.tabs = {tab};
    window.selected = true;
    session.windows = {window};
    EXPECT_EQ(WindowsJson(session),
              R"([{"focused":true,"id":20,"incognito":false,"tabs":[)"
              R"({"favIconUrl":"","id":21,"incognito":false,"index":0,"pinned":false,)"
              R"("selected":true,"status":"complete","title":"T","url":"https://t.example/",)"
              R"("windowId":20}],"type":"normal"}])");
}

// A closed window and the closed tabs of a window carry their name as
// Session Buddy's title of a window; an open window has none.
TEST(WindowsJson, NamesClosedWindowsAndTabsByTheirTitle)
{
    SessionData session = SessionWithTabCounts({1, 1, 1});
    // originNumber supplies the number in the nx_title text.
    session.windows[1].origin = WindowOrigin::ClosedWindow;
    session.windows[1].originNumber = 1;
    session.windows[2].origin = WindowOrigin::ClosedTabsOfWindow;
    session.windows[2].originNumber = 1;
    const json windows = json::parse(WindowsJson(session));
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_FALSE(windows[0].contains("nx_title"));
    EXPECT_EQ(windows[1].at("nx_title"), "Closed window 1");
    EXPECT_EQ(windows[2].at("nx_title"), "Closed tabs of window 1");
    // In alphabetical key order nx_title falls between left and tabs.
    EXPECT_NE(WindowsJson(session).find(R"("left":-8,"nx_title":"Closed window 1","tabs":[)"),
              std::string::npos);
}

// The text written to a stream as it is made is the same text, also where
// the stream takes it in many pieces and where one title is longer than a
// piece; the string is sized to the text exactly.
TEST(WindowsJson, WrittenToAStreamAsBuilt)
{
    // 3000 tabs in one window, a window with none and a title over 270000 bytes long make the
    // stream take the text in many pieces.
    SessionData session = SessionWithTabCounts({3000, 0, 2});
    session.windows[2].tabs[0].title =
        std::string(200000, 'x') + "\"q\" \\ caf\\u00e9 \x01" + std::string(70000, 'y');
    session.windows[2].tabs[1].url = "http://a/\"b\"";
    std::ostringstream out;
    WriteWindowsJson(session, out);
    const std::string built = WindowsJson(session);
    EXPECT_EQ(out.str(), built);
    // The built string must hold no spare capacity beyond its text.
    EXPECT_EQ(built.capacity(), built.size());
    EXPECT_NE(built.find(R"(\"q\" \\ caf\u00e9 \u0001)"), std::string::npos);
}

struct NumberingCase
{
    const char* name;
    std::vector<std::size_t> tabCounts;
    // Expected ids per window and per tab, from one counter that starts at 20 and gives each
    // window its number before its tabs.
    std::vector<int> windowIds;
    std::vector<std::vector<int>> tabIds;
};

TEST(WindowsJson, NumbersWindowsAndTabsFromOneCounter)
{
    const NumberingCase cases[] = {
        {"no windows", {}, {}, {}},
        {"one window", {1}, {20}, {{21}}},
        {"one window without tabs", {0}, {20}, {{}}},
        {"two and three tabs", {2, 3}, {20, 23}, {{21, 22}, {24, 25, 26}}},
        {"empty window first", {0, 2}, {20, 21}, {{}, {22, 23}}},
        {"empty window between", {2, 0, 1}, {20, 23, 24}, {{21, 22}, {}, {25}}},
    };
    for (const NumberingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionData session = SessionWithTabCounts(c.tabCounts);
        const std::string text = WindowsJson(session);
        const json windows = json::parse(text);
        // Compact, keys in alphabetical order: re-serialising changes nothing.
        EXPECT_EQ(windows.dump(), text);
        ASSERT_TRUE(windows.is_array());
        ASSERT_EQ(windows.size(), c.windowIds.size());
        for (std::size_t w = 0; w < windows.size(); ++w) {
            const json& window = windows[w];
            const WindowData& source = session.windows[w];
            EXPECT_EQ(window["id"], c.windowIds[w]);
            // Expects only the last window of these sessions to be focused.
            EXPECT_EQ(window["focused"], w + 1 == windows.size());
            // The geometry strings that SessionWithTabCounts sets must parse as integers, and the
            // JSON must hold those numbers.
            EXPECT_EQ(window["left"], std::stoi(source.screenX));
            EXPECT_EQ(window["top"], std::stoi(source.screenY));
            EXPECT_EQ(window["width"], std::stoi(source.width));
            EXPECT_EQ(window["height"], std::stoi(source.height));
            ASSERT_EQ(window["tabs"].size(), c.tabIds[w].size());
            for (std::size_t t = 0; t < c.tabIds[w].size(); ++t) {
                const json& tab = window["tabs"][t];
                EXPECT_EQ(tab["id"], c.tabIds[w][t]);
                EXPECT_EQ(tab["index"], t);
                EXPECT_EQ(tab["windowId"], c.windowIds[w]);
                EXPECT_EQ(tab["selected"], source.tabs[t].selected);
                EXPECT_EQ(tab["title"], source.tabs[t].title);
                EXPECT_EQ(tab["url"], source.tabs[t].url);
                EXPECT_EQ(tab["favIconUrl"], source.tabs[t].favicon);
            }
        }
    }
}

// What a JSON reader gets back for each tab text: the string the session file
// held, decoded. The model holds the file's escapes as written, except that an
// escaped quote is already a plain quote.
TEST(WindowsJson, TitlesUrlsAndFaviconsDecodeToTheSessionFileStrings)
{
    using namespace std::string_literals;
    const struct
    {
        // The string as the session model holds it; decoded is what a JSON reader must get back.
        std::string model;
        std::string decoded;
    } cases[] = {
        {"", ""},
        {R"(Say "hi")", R"(Say "hi")"},
        {R"(data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg"/>)",
         R"(data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg"/>)"},
        {R"(a\\b)", R"(a\b)"},
        {R"(\\")", R"(\")"},
        {R"(\\\\server\\share)", R"(\\server\share)"},
        {R"(a\/b)", "a/b"},
        {R"(\b\f\n\r\t)", "\b\f\n\r\t"},
        {R"(caf\u00e9 \u00C9)", "caf\xC3\xA9 \xC3\x89"},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {R"(\u0022\u005c)", R"("\)"},
        {R"(C:\dir\sub)", R"(C:\dir\sub)"},
        {R"(end\)", R"(end\)"},
        {R"(\\\)", R"(\\)"},
        {R"(\u12 \u00zz)", R"(\u12 \u00zz)"},
        {"\\\xC3\xA9", "\\\xC3\xA9"},
        {"a\x01z\x1F\t\n"s + '\0', "a\x01z\x1F\t\n"s + '\0'},
        {"\x7F", "\x7F"},
        {"Z\xC3\xBCrich \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
         "Z\xC3\xBCrich \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SessionData session = SessionWithTabCounts({1});
        TabData& tab = session.windows[0].tabs[0];
        // The same text goes into all three fields, so each case checks how each field is written.
        tab.title = tab.url = tab.favicon = c.model;

        json windows;
        // Parsing must not throw: every case must yield valid JSON.
        ASSERT_NO_THROW(windows = json::parse(WindowsJson(session)));
        const json& written = windows[0]["tabs"][0];
        EXPECT_EQ(written["title"].get<std::string>(), c.decoded);
        EXPECT_EQ(written["url"].get<std::string>(), c.decoded);
        EXPECT_EQ(written["favIconUrl"].get<std::string>(), c.decoded);
    }
}

} // namespace
