#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "TestSupport.h"
#include "session/SessionFile.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
using vandrel::test::WithLineEnds;
using vandrel::test::WriteFile;

namespace {

const std::string kNoWindows = R"({"windows":[]})";

bool ReadText(const std::string& text, SessionFile& file)
{
    const TempDir dir;
    const fs::path path = dir / "session.session";
    WriteFile(path, text);
    return ReadSessionFile(path.string(), file);
}

struct Built
{
    bool read = false;
    bool built = false;
    SessionData data;
};

Built ReadAndBuild(const std::string& text)
{
    Built result;
    SessionFile file;
    result.read = ReadText(text, file);
    if (result.read)
        result.built = BuildSessionData(file, result.data);
    return result;
}

TEST(SessionFile, HeaderLines)
{
    const struct
    {
        const char* label;
        std::string text;
        bool read;
        std::string name;
        std::int64_t milliseconds;
    } cases[] = {
        {"LF lines", SessionFileText("Work", "1500000000123", kNoWindows), true, "Work",
         1500000000123},
        {"CRLF lines", SessionFileText("a = b ", "1500000000999", kNoWindows, "\r\n"), true,
         "a = b ", 1500000000999},
        {"CR lines of an old Mac", SessionFileText("Mac", "1100000000001", kNoWindows, "\r"), true,
         "Mac", 1100000000001},
        {"first line with a trailing space",
         "[SessionManager v2] \nname=a\ntimestamp=1000\n\n" + kNoWindows, false, "", 0},
        {"byte-order mark", "\xEF\xBB\xBF" + SessionFileText("a", "1000", kNoWindows), false, "",
         0},
        {"older format", "[SessionManager]\nname=a\ntimestamp=1000\n" + kNoWindows, true, "a",
         1000},
        {"unknown version", "[SessionManager v3]\nname=a\ntimestamp=1000\n\n" + kNoWindows, false,
         "", 0},
        {"empty file", "", false, "", 0},
        {"no name line", "[SessionManager v2]\nName=a\ntimestamp=1000\n\n" + kNoWindows, false, "",
         0},
        {"no timestamp line", "[SessionManager v2]\nname=a\ntime=1000\n\n" + kNoWindows, false, "a",
         0},
        {"header lines only", "[SessionManager v2]\nname=a\ntimestamp=1000\n", false, "a", 1000},
        {"settings line and no body", SessionFileText("a", "1000", ""), false, "a", 1000},
        {"empty settings line", "[SessionManager v2]\nname=a\ntimestamp=1000\n\n" + kNoWindows,
         true, "a", 1000},
        {"body on the settings line", "[SessionManager v2]\nname=a\ntimestamp=1000\n" + kNoWindows,
         false, "a", 1000},
        {"digits then text", SessionFileText("t", "1500000000123abc", kNoWindows), true, "t",
         1500000000123},
        {"leading space", SessionFileText("t", " 1234567", kNoWindows), true, "t", 1234567},
        {"negative", SessionFileText("t", "-1999", kNoWindows), true, "t", -1999},
        {"no number", SessionFileText("t", "abc", kNoWindows), true, "t", 0},
        {"empty time", SessionFileText("t", "", kNoWindows), true, "t", 0},
        {"past 2038", SessionFileText("t", "2147483648000", kNoWindows), true, "t", 2147483648000},
        {"year 2100", SessionFileText("t", "4102444800000", kNoWindows), true, "t", 4102444800000},
        {"largest time", SessionFileText("t", "9223372036854775807", kNoWindows), true, "t",
         9223372036854775807},
        {"smallest time", SessionFileText("t", "-9223372036854775808", kNoWindows), true, "t",
         -9223372036854775807 - 1},
        {"beyond 64 bits", SessionFileText("t", "9223372036854775808", kNoWindows), true, "t", 0},
        {"far beyond 64 bits", SessionFileText("t", "99999999999999999999", kNoWindows), true, "t",
         0},
        {"plus sign", SessionFileText("t", "+5000", kNoWindows), true, "t", 5000},
        {"sign without digits", SessionFileText("t", "- 5000", kNoWindows), true, "t", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SessionFile file;
        EXPECT_EQ(ReadText(c.text, file), c.read);
        EXPECT_EQ(file.name, c.name);
        EXPECT_EQ(file.milliseconds, c.milliseconds);
    }
}

// Session Manager's group of the session, from the fourth header line.
TEST(SessionFile, GroupFromTheSettingsLine)
{
    const struct
    {
        const char* settings;
        const char* group;
    } cases[] = {
        {"autosave=false\tcount=1/1\tgroup=Reading list\tscreensize=1920x1080", "Reading list"},
        {"group=First\tautosave=false", "First"},
        {"autosave=false\tcount=1/1", ""},
        {"autosave=false\tmygroup=x\tgroup=", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const Built result = ReadAndBuild("[SessionManager v2]\nname=n\ntimestamp=1\n"
                                          + std::string(c.settings) + "\n" + kNoWindows);
        ASSERT_TRUE(result.built);
        EXPECT_EQ(result.data.group, c.group);
    }
}

TEST(SessionFile, MissingFileAndParseErrors)
{
    SessionFile missing;
    EXPECT_FALSE(ReadSessionFile("/nonexistent/vandrel/session.session", missing));

    // A failed parse keeps what it built for the file to free.
    SessionFile truncated;
    EXPECT_FALSE(ReadText(
        SessionFileText("a", "1000", R"({"windows":[{"width":1,"tabs":[{"u":"ht)"), truncated));
    ASSERT_TRUE(truncated.root);
    EXPECT_TRUE(static_cast<const GroupingNode&>(*truncated.root).FindChild("windows"));
}

std::string OneWindow(const std::string& members)
{
    return SessionFileText("s", "1000", R"({"windows":[{)" + members + "}]}");
}

std::string ReasonOf(const std::string& text)
{
    SessionFile file;
    std::string reason;
    const TempDir dir;
    const fs::path path = dir / "session.session";
    WriteFile(path, text);
    if (!ReadSessionFile(path.string(), file, reason))
        return reason;
    SessionData data;
    return BuildSessionData(file, data, reason) ? "read" : reason;
}

std::string Unreadable(const std::string& message, std::size_t offset)
{
    return "the body is not readable: " + message + " at byte " + std::to_string(offset);
}

TEST(SessionFile, ReasonsSayWhyAFileWasNotRead)
{
    const std::string badColon = SessionFileText("a", "1000", R"({"a" ;1})");
    const std::string crlfBadColon = SessionFileText("a", "1000", R"({"a" ;1})", "\r\n");
    const std::string cut = SessionFileText("a", "1000", R"({"windows":[{"width":1,)");
    const std::string encrypted =
        "the session is encrypted, and no key store was given to decrypt it";
    const std::string tab = R"({"index":2,"attributes":{},"entries":[{"url":"u"},{"title":"t"}]})";
    const struct
    {
        const char* label;
        std::string text;
        std::string reason;
    } cases[] = {
        {"whole", OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[])"), "read"},
        {"line 1", "[Session Manager]\nname=a\n",
         "not a Session Manager file: line 1 is not \"[SessionManager v2]\" or "
         "\"[SessionManager]\""},
        {"empty", "", "not a Session Manager file: line 1 is missing"},
        {"line 2", "[SessionManager v2]\nName=a\n",
         "not a Session Manager file: line 2 does not start with \"name=\""},
        {"line 3", "[SessionManager v2]\nname=a\ntime=1\n",
         "not a Session Manager file: line 3 does not start with \"timestamp=\""},
        {"line 4", "[SessionManager v2]\nname=a\ntimestamp=1\n",
         "not a Session Manager file: line 4 is missing"},
        {"parse error", badColon,
         Unreadable("Parsing failed with unexpected character (1)", badColon.find(";1"))},
        {"parse error after CR LF lines", crlfBadColon,
         Unreadable("Parsing failed with unexpected character (1)", crlfBadColon.find(";1"))},
        {"cut body", cut, Unreadable("Parsing failed - unexpected end of input", cut.size())},
        {"base64 body",
         SessionFileText("a", "1000", "MDoEEPgAAAAAAAAAAAAAAAAAAAEwFAYIKoZIhvcNAwcECPd3QV8tsdPd"),
         encrypted},
        {"binary body", SessionFileText("a", "1000", std::string("\x93\x01\x7f\x00\x12q", 6)),
         encrypted},
        {"plain text body", SessionFileText("a", "1000", "Hello, this is no session."),
         Unreadable("Parsing failed with unexpected character (0)",
                    SessionFileText("a", "1000", "").size())},
        {"no windows", SessionFileText("a", "1000", R"({"selectedWindow":1})"),
         "the body has no \"windows\" list"},
        {"width of window 2",
         SessionFileText("a", "1000",
                         R"({"windows":[{"width":1,"height":1,"screenX":0,"screenY":0,"tabs":[]},)"
                         R"({"width":"wide","height":1,"screenX":0,"screenY":0,"tabs":[]}]})"),
         "window 2 has no usable \"width\""},
        {"no tabs", OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0)"),
         "window 1 has no \"tabs\" list"},
        {"index past empty entries",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":1,"entries":[]}])"),
         "tab 1 of window 1 has no history entry number 1"},
        {"attributes not an object",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":1,"attributes":[],"entries":[{"url":"u"}]}])"),
         "tab 1 of window 1 has \"attributes\" that are not an object"},
        {"index past the entries without attributes",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":2,"image":"i","entries":[{"url":"u"}]}])"),
         "tab 1 of window 1 has no history entry number 2"},
        {"index past the entries",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":3,"attributes":{},"entries":[{"url":"u"}]}])"),
         "tab 1 of window 1 has no history entry number 3"},
        {"entry without url",
         OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"hidden":true},)" + tab
                   + "]"),
         "tab 2 of window 1 has no usable \"url\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ReasonOf(c.text), c.reason);
    }
}

TEST(SessionFile, ReasonsForFilesThatCannotBeRead)
{
    const TempDir dir;
    SessionFile file;
    std::string reason;
    EXPECT_FALSE(ReadSessionFile((dir / "missing.session").string(), file, reason));
    EXPECT_EQ(reason, "cannot open the file: No such file or directory");
    fs::create_directory(dir / "folder.session");
    EXPECT_FALSE(ReadSessionFile((dir / "folder.session").string(), file, reason));
    EXPECT_EQ(reason, "not a regular file");
    ASSERT_EQ(mkfifo((dir / "pipe.session").c_str(), 0600), 0);
    EXPECT_FALSE(ReadSessionFile((dir / "pipe.session").string(), file, reason));
    EXPECT_EQ(reason, "not a regular file");
}

// A title of several MiB, longer than many windows, with escaped quotes in it
// and one at a window's edge, reads whole; copied or moved alike.
TEST(SessionFile, LongTitleReadsWhole)
{
    std::string written;
    std::string title;
    while (written.size() < (3u << 20)) {
        written += std::string(32765, 'x') + R"(\")";
        title += std::string(32765, 'x') + "\"";
    }
    const TempDir dir;
    const fs::path path = dir / "long.session";
    WriteFile(path,
              OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":1,)"
                        R"("attributes":{},"entries":[{"url":"u","title":")"
                        + written + "\"}]}]"));
    for (const bool move : {false, true}) {
        SessionFile file;
        SessionData data;
        std::string reason;
        ASSERT_TRUE(ReadSessionFile(path.string(), file, reason)) << reason;
        ASSERT_TRUE(move ? BuildSessionData(std::move(file), data, reason)
                         : BuildSessionData(file, data, reason))
            << reason;
        EXPECT_EQ(data.windows.at(0).tabs.at(0).title, title);
    }
}

TEST(SessionFile, BuildsWindowsAndTabs)
{
    const Built result = ReadAndBuild(SessionFileText(
        "Trip", "1600000000500",
        R"({"windows":[)"
        R"({"tabs":[)"
        R"({"entries":[{"url":"http://a/1","title":"One"},{"url":"http://a/2","title":"Two \"2\""},)"
        R"({"url":"http://a/3"}],"index":2,"attributes":{"image":"http://a/i.png"}},)"
        R"({"entries":[{"url":"http://b/"}],"attributes":{}},)"
        R"({"entries":[{"url":"http://c/1"},{"url":"http://c/2"}],"index":"2","attributes":{}}],)"
        R"("width":"652","height":480,"screenX":-4,"screenY":12,"sizemode":"normal"},)"
        R"({"width":800,"height":600,"screenX":0,"screenY":0,)"
        R"("tabs":[{"index":1,"attributes":{"image":"i"},"entries":[{"url":"u","title":"t"}]}]}],)"
        R"("selectedWindow":1,"session":{"state":"stopped"}})"));
    ASSERT_TRUE(result.read);
    ASSERT_TRUE(result.built);
    EXPECT_EQ(DescribeSession(result.data),
              "Trip@1600000000500"
              "*[-4,12,652,480,0:Two \"2\"|http://a/2|http://a/i.png;http://b/|http://b/|;"
              "http://c/2|http://c/2||*]"
              "[0,0,800,600,0:t|u|i|*]");
}

// What Firefox 4 and later record, and what Session Manager's files hold
// from them: the favicon in the tab, tabs without "index", the selected tab
// and window, pinned tabs, the window's size mode.
TEST(SessionFile, ReadsWhatFirefoxRecords)
{
    const std::string geometry = R"("width":1,"height":2,"screenX":3,"screenY":4,)";
    const std::string two = R"({"url":"u1","title":"t1"},{"url":"u2","title":"t2"})";
    const struct
    {
        const char* label;
        std::string windows; // the members of "windows" and after
        const char* session; // DescribeSession without "s@1000"
    } cases[] = {
        {"favicon in the tab, attributes empty",
         "{" + geometry + R"("tabs":[{"entries":[)" + two
             + R"(],"index":1,"attributes":{},"image":"f"}]}])",
         "*[3,4,1,2,0:t1|u1|f|*]"},
        {"favicon in the tab, no attributes",
         "{" + geometry + R"("tabs":[{"image":"f","entries":[)" + two + R"(],"index":2}]}])",
         "*[3,4,1,2,0:t2|u2|f|*]"},
        {"attributes' favicon first",
         "{" + geometry + R"("tabs":[{"image":"f","attributes":{"image":"a"},"entries":[)" + two
             + R"(],"index":1}]}])",
         "*[3,4,1,2,0:t1|u1|a|*]"},
        {"no favicon, no attributes",
         "{" + geometry + R"("tabs":[{"entries":[)" + two + R"(],"index":1}]}])",
         "*[3,4,1,2,0:t1|u1||*]"},
        {"no index: the last entry", "{" + geometry + R"("tabs":[{"entries":[)" + two + R"(]}]}])",
         "*[3,4,1,2,0:t2|u2||*]"},
        {"index 0: the last entry",
         "{" + geometry + R"("tabs":[{"entries":[)" + two + R"(],"index":0}]}])",
         "*[3,4,1,2,0:t2|u2||*]"},
        {"no index and no entries: nothing to open",
         "{" + geometry + R"("tabs":[{"entries":[]},{"image":"f"},{"entries":[)" + two + R"(]}]}])",
         "*[3,4,1,2,0:t2|u2||*]"},
        {"selected tab 1 of 2, pinned",
         "{" + geometry + R"("selected":1,"tabs":[{"pinned":true,"entries":[)" + two
             + R"(]},{"pinned":false,"entries":[)" + two + R"(],"index":1}]}])",
         "*[3,4,1,2,0:t2|u2||*|pinned;t1|u1|]"},
        {"selected tab out of range or not a number",
         "{" + geometry + R"("selected":3,"tabs":[{"entries":[)" + two + R"(]},{"entries":[)" + two
             + R"(]}]},{)" + geometry + R"("selected":"x","tabs":[{"entries":[)" + two + R"(]}]}])",
         "[3,4,1,2,0:t2|u2|;t2|u2||*]*[3,4,1,2,0:t2|u2||*]"},
        {"each size mode",
         "{" + geometry + R"("sizemode":"maximized","tabs":[]},{)" + geometry
             + R"("sizemode":"minimized","tabs":[]},{)" + geometry
             + R"("sizemode":"fullscreen","tabs":[]},{)" + geometry
             + R"("sizemode":"normal","tabs":[]},{)" + geometry + R"("sizemode":"odd","tabs":[]}])",
         "[3,4,1,2,1:][3,4,1,2,2:][3,4,1,2,3:][3,4,1,2,0:]*[3,4,1,2,0:]"},
        {"tab groups: named, unnamed, not listed, none",
         "{" + geometry + R"("groups":[{"id":"g1","name":"Work","color":"blue","collapsed":false},)"
             + R"({"id":"g2","name":"","color":"red"}],"tabs":[{"groupId":"g1","entries":[)" + two
             + R"(]},{"groupId":"g2","entries":[)" + two + R"(]},{"groupId":"g9","entries":[)" + two
             + R"(]},{"entries":[)" + two + R"(]}]}])",
         "*[3,4,1,2,0:t2|u2||group Work;t2|u2|;t2|u2|;t2|u2||*]"},
        {"selected window 1 of 2",
         "{" + geometry + R"("tabs":[]},{)" + geometry + R"("tabs":[]}],"selectedWindow":1)",
         "*[3,4,1,2,0:][3,4,1,2,0:]"},
        {"selected window out of range",
         "{" + geometry + R"("tabs":[]},{)" + geometry + R"("tabs":[]}],"selectedWindow":3)",
         "[3,4,1,2,0:]*[3,4,1,2,0:]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Built result =
            ReadAndBuild(SessionFileText("s", "1000", R"({"windows":[)" + c.windows + "}"));
        ASSERT_TRUE(result.read);
        ASSERT_TRUE(result.built);
        EXPECT_EQ(DescribeSession(result.data), std::string("s@1000") + c.session);
    }
}

// A tab hidden by an add-on stays a tab; a container is a whole number that
// fits 32 bits, and anything else is no container. Neither fails the session.
TEST(SessionFile, ReadsHiddenTabsAndContainers)
{
    const struct
    {
        const char* members; // of the tab, before its "entries"
        bool hidden;
        std::uint32_t containerId;
    } cases[] = {
        {"", false, 0},
        {R"("hidden":true,)", true, 0},
        {R"("hidden":false,)", false, 0},
        {R"("hidden":true,"hidden":false,)", true, 0},
        {R"("hidden":null,)", false, 0},
        {R"("hidden":{"a":1},)", false, 0},
        {R"("userContextId":2,)", false, 2},
        {R"("userContextId":0,)", false, 0},
        {R"("userContextId": 3 ,)", false, 3},
        {R"("userContextId":4294967295,)", false, 4294967295u},
        {R"("userContextId":4294967296,)", false, 0},
        {R"("userContextId":2.5,)", false, 0},
        {R"("userContextId":-1,)", false, 0},
        {R"("userContextId":1e2,)", false, 0},
        {R"("userContextId":"x",)", false, 0},
        {R"("userContextId":true,)", false, 0},
        {R"("userContextId":["7"],)", false, 0},
        {R"("hidden":true,"pinned":true,"userContextId":5,)", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        const Built result = ReadAndBuild(SessionFileText(
            "s", "1000",
            R"({"windows":[{"width":1,"height":2,"screenX":3,"screenY":4,"tabs":[{)"
                + std::string(c.members) + R"("entries":[{"url":"u","title":"t"}]}]}]})"));
        ASSERT_TRUE(result.read);
        ASSERT_TRUE(result.built);
        ASSERT_EQ(result.data.windows.size(), 1u);
        ASSERT_EQ(result.data.windows[0].tabs.size(), 1u);
        const TabData& tab = result.data.windows[0].tabs[0];
        EXPECT_EQ(tab.url, "u");
        EXPECT_EQ(tab.hidden, c.hidden);
        EXPECT_EQ(tab.containerId, c.containerId);
    }
}

TEST(SessionFile, SessionLevelMembers)
{
    const struct
    {
        const char* body;
        bool built;
    } cases[] = {
        {R"({"windows":[]})", true},
        {R"({"selectedWindow":1})", false},
        {R"({"windows":{"a":1}})", false},
        {R"({"windows":[1]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Built result = ReadAndBuild(SessionFileText("s", "1000", c.body));
        ASSERT_TRUE(result.read);
        EXPECT_EQ(result.built, c.built);
        if (c.built) {
            EXPECT_TRUE(result.data.windows.empty());
        }
    }
}

TEST(SessionFile, WindowGeometryMustBeNumbers)
{
    const struct
    {
        const char* json; // null: the member is absent
        bool built;
        const char* text;
    } values[] = {
        {"652", true, "652"},  {R"("652")", true, "652"},  {R"(" 7 ")", true, " 7 "},
        {"-8", true, "-8"},    {"1.5e+3", true, "1.5e+3"}, {nullptr, false, ""},
        {"1024px", false, ""}, {R"("1024px")", false, ""}, {"true", false, ""},
        {R"("")", false, ""},  {"01", false, ""},          {"1.", false, ""},
        {"{}", false, ""},     {R"({"a":1})", false, ""},  {R"([{"a":1}])", false, ""},
    };
    const char* keys[] = {"width", "height", "screenX", "screenY"};
    for (const char* key : keys) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(key) + " " + (value.json ? value.json : "absent"));
            std::string members = R"("tabs":[])";
            for (const char* other : keys)
                if (other != key)
                    members += ",\"" + std::string(other) + "\":10";
                else if (value.json)
                    members += ",\"" + std::string(key) + "\":" + value.json;
            const Built result = ReadAndBuild(OneWindow(members));
            ASSERT_TRUE(result.read);
            EXPECT_EQ(result.built, value.built);
            if (!value.built)
                continue;
            const WindowData& window = result.data.windows.at(0);
            const std::string* fields[] = {&window.width, &window.height, &window.screenX,
                                           &window.screenY};
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(*fields[i], keys[i] == key ? value.text : "10");
        }
    }
}

TEST(SessionFile, TabMembers)
{
    const struct
    {
        const char* label;
        const char* tabs;
        bool built;
        const char* expected;
    } cases[] = {
        {"no tabs", "[]", true, ""},
        {"no index: the last entry", R"([{"attributes":{},"entries":[{"url":"u"},{"url":"v"}]}])",
         true, "v|v||*"},
        {"index picks the entry",
         R"([{"index":2,"attributes":{},"entries":[{"url":"u1","title":"t1"},{"url":"u2","title":"t2"},)"
         R"({"url":"u3","title":"t3"}]},{"index":1,"attributes":{},"entries":[{"url":"v"}]}])",
         true, "t2|u2|;v|v||*"},
        {"index 0: the last entry", R"([{"index":0,"attributes":{},"entries":[{"url":"u"}]}])",
         true, "u|u||*"},
        {"index past the entries", R"([{"index":2,"attributes":{},"entries":[{"url":"u"}]}])",
         false, ""},
        {"index not a number: as 0", R"([{"index":"x","attributes":{},"entries":[{"url":"u"}]}])",
         true, "u|u||*"},
        {"no attributes", R"([{"index":1,"entries":[{"url":"u"}]}])", true, "u|u||*"},
        {"no entries", R"([{"index":1,"attributes":{}}])", false, ""},
        {"empty entries", R"([{"index":1,"attributes":{},"entries":[]}])", false, ""},
        {"entry without url", R"([{"index":1,"attributes":{},"entries":[{"title":"t"}]}])", false,
         ""},
        {"tabs as an object", R"({"a":1})", false, ""},
        {"tabs as a scalar", "5", false, ""},
        {"index as an object", R"([{"index":{},"attributes":{},"entries":[{"url":"u"}]}])", false,
         ""},
        {"attributes as a scalar", R"([{"index":1,"attributes":"a","entries":[{"url":"u"}]}])",
         false, ""},
        {"attributes as an array",
         R"([{"index":1,"attributes":[{"image":"i"}],"entries":[{"url":"u"}]}])", false, ""},
        {"image as an object", R"([{"index":1,"attributes":{"image":{}},"entries":[{"url":"u"}]}])",
         false, ""},
        {"entries as an object", R"([{"index":1,"attributes":{},"entries":{"url":"u"}}])", false,
         ""},
        {"url as an object", R"([{"index":1,"attributes":{},"entries":[{"url":{"a":1}}]}])", false,
         ""},
        {"title as an object",
         R"([{"index":1,"attributes":{},"entries":[{"url":"u","title":{}}]}])", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Built result = ReadAndBuild(OneWindow(
            R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":)" + std::string(c.tabs)));
        ASSERT_TRUE(result.read);
        EXPECT_EQ(result.built, c.built);
        if (c.built) {
            EXPECT_EQ(DescribeTabs(result.data.windows.at(0).tabs), c.expected);
        }
    }
}

// A file reads alike whether its lines end with LF, CR LF or (an old Mac's)
// CR, also where a line end of the body is split between two reads (for CR
// LF: between its two bytes). A line break inside a title is the title's
// own: a CR LF pair is read as a line feed, as line ends are, a CR alone is
// kept.
TEST(SessionFile, LfCrLfAndCrFilesReadAlike)
{
    const std::string padOpen = R"({"pad":")";
    const std::string padClose = R"(",)";
    const std::size_t readSize = 32768;
    const std::string body = padOpen
        + std::string(readSize - 1 - padOpen.size() - padClose.size(), 'x') + padClose + "\n"
        + R"("windows":[{"width":1,"height":2,"screenX":3,"screenY":4,)" + "\n"
        + R"("tabs":[{"index":1,"attributes":{},"entries":[{"url":"u","title":"a)" + "\n"
        + R"(b"}]}]}]})";
    const struct
    {
        std::string lineEnd;
        std::string session;
    } cases[] = {
        {"\n", "n@5000*[3,4,1,2,0:a\nb|u||*]"},
        {"\r\n", "n@5000*[3,4,1,2,0:a\nb|u||*]"},
        {"\r", "n@5000*[3,4,1,2,0:a\rb|u||*]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineEnd == "\n" ? "LF" : c.lineEnd == "\r" ? "CR" : "CR LF");
        const std::string text = WithLineEnds(SessionFileText("n", "5000", body), c.lineEnd);
        const std::size_t bodyStart = text.find(padOpen);
        ASSERT_EQ(text.substr(bodyStart + readSize - 1, c.lineEnd.size()), c.lineEnd);

        const Built built = ReadAndBuild(text);
        ASSERT_TRUE(built.read);
        ASSERT_TRUE(built.built);
        EXPECT_EQ(DescribeSession(built.data), c.session);
    }
}

TEST(SessionFile, OlderFormatPeerFilesAreRead)
{
    const fs::path peers = vandrel::test::PeerDataDir();
    if (peers.empty())
        GTEST_SKIP() << "peer data folder not found";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(peers / "sessionmanager")) {
        if (entry.path().extension() != ".session")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        SessionData data;
        std::string reason;
        EXPECT_TRUE(ReadSessionData(entry.path().string(), data, reason));
        EXPECT_EQ(reason, "");
        EXPECT_EQ(data.windows.size(), 1u);
    }
    EXPECT_EQ(files, 4);
}

} // namespace
