// Session Manager's v2 files read through the table of kinds, as a run reads
// a file given by its path: the header lines, the body's grammar, the members
// the model needs, and the failures, by code and place, when one is wrong.
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "SessionReading.h"
#include "TestSupport.h"
#include "session/SessionParser.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::AtByte;
using vandrel::test::AtPlace;
using vandrel::test::Fields;
using vandrel::test::Numbered;
using vandrel::test::Reading;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
using vandrel::test::WithLineEnds;

namespace {

// The smallest body that reads: a windows list with no windows. Cases append it after their header
// lines, so any failure they expect comes from the header, not the body.
const std::string kNoWindows = R"({"windows":[]})";
// Default-constructed, it is the expected failure of every case that reads. A success is checked
// as equality of Fields with it, never by a separate flag.
const ReadFailure kRead; // no failure

// Every test except the path ones reads through here, so the byte offsets in a failure count from
// the first byte of text, header included.
Reading ReadText(const std::string& text)
{
    return vandrel::test::ReadBytes("session.session", text);
}

// The timestamp never fails a file. Leading digits are taken and the rest ignored, so
// "1500000000123abc" gives 1500000000123. Text with no number, an empty value, a sign followed by
// a space, or a value beyond 64 bits all give 0. The first line must match exactly, while the
// older unversioned first line reads.
TEST(SessionManagerReader, HeaderLines)
{
    const std::string header = "[SessionManager v2]\nname=a\ntimestamp=1000\n";
    // name and milliseconds are checked only when the case reads. The failing cases fill them with
    // empty values that are never compared.
    const struct
    {
        const char* label;
        std::string text;
        ReadFailure failure; // kRead when it reads
        std::string name;
        std::int64_t milliseconds;
    } cases[] = {
        {"LF lines", SessionFileText("Work", "1500000000123", kNoWindows), kRead, "Work",
         1500000000123},
        {"CRLF lines", SessionFileText("a = b ", "1500000000999", kNoWindows, "\r\n"), kRead,
         "a = b ", 1500000000999},
        {"CR lines of an old Mac", SessionFileText("Mac", "1100000000001", kNoWindows, "\r"), kRead,
         "Mac", 1100000000001},
        {"first line with a trailing space",
         "[SessionManager v2] \nname=a\ntimestamp=1000\n\n" + kNoWindows,
         Numbered(ReadError::HeaderFirstLineWrong), "", 0},
        {"byte-order mark", "\xEF\xBB\xBF" + SessionFileText("a", "1000", kNoWindows),
         Numbered(ReadError::HeaderFirstLineWrong), "", 0},
        {"older format", "[SessionManager]\nname=a\ntimestamp=1000\n" + kNoWindows, kRead, "a",
         1000},
        {"unknown version", "[SessionManager v3]\nname=a\ntimestamp=1000\n\n" + kNoWindows,
         Numbered(ReadError::HeaderFirstLineWrong), "", 0},
        {"empty file", "", Numbered(ReadError::HeaderLineMissing, 1), "", 0},
        {"no name line", "[SessionManager v2]\nName=a\ntimestamp=1000\n\n" + kNoWindows,
         Numbered(ReadError::HeaderNoName), "", 0},
        {"no timestamp line", "[SessionManager v2]\nname=a\ntime=1000\n\n" + kNoWindows,
         Numbered(ReadError::HeaderNoTimestamp), "", 0},
        {"header lines only", header, Numbered(ReadError::HeaderLineMissing, 4), "", 0},
        // The body is missing: the grammar finds no '{' at the end of the file.
        {"settings line and no body", SessionFileText("a", "1000", ""),
         AtByte(ReadError::BodyBadStart, SessionFileText("a", "1000", "").size()), "", 0},
        {"empty settings line", "[SessionManager v2]\nname=a\ntimestamp=1000\n\n" + kNoWindows,
         kRead, "a", 1000},
        {"body on the settings line", header + kNoWindows,
         AtByte(ReadError::BodyBadStart, header.size() + kNoWindows.size()), "", 0},
        {"digits then text", SessionFileText("t", "1500000000123abc", kNoWindows), kRead, "t",
         1500000000123},
        {"leading space", SessionFileText("t", " 1234567", kNoWindows), kRead, "t", 1234567},
        {"negative", SessionFileText("t", "-1999", kNoWindows), kRead, "t", -1999},
        {"no number", SessionFileText("t", "abc", kNoWindows), kRead, "t", 0},
        {"empty time", SessionFileText("t", "", kNoWindows), kRead, "t", 0},
        {"past 2038", SessionFileText("t", "2147483648000", kNoWindows), kRead, "t", 2147483648000},
        {"year 2100", SessionFileText("t", "4102444800000", kNoWindows), kRead, "t", 4102444800000},
        {"largest time", SessionFileText("t", "9223372036854775807", kNoWindows), kRead, "t",
         9223372036854775807},
        {"smallest time", SessionFileText("t", "-9223372036854775808", kNoWindows), kRead, "t",
         -9223372036854775807 - 1},
        {"beyond 64 bits", SessionFileText("t", "9223372036854775808", kNoWindows), kRead, "t", 0},
        {"far beyond 64 bits", SessionFileText("t", "99999999999999999999", kNoWindows), kRead, "t",
         0},
        {"plus sign", SessionFileText("t", "+5000", kNoWindows), kRead, "t", 5000},
        {"sign without digits", SessionFileText("t", "- 5000", kNoWindows), kRead, "t", 0},
    };
    // Each case is traced by its label, so a failing expectation names the file it came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Reading result = ReadText(c.text);
        EXPECT_EQ(Fields(result.failure), Fields(c.failure));
        // On failure only the failure is compared, because the data of an unread file is not meant
        // to be inspected.
        if (!result.read)
            continue;
        EXPECT_EQ(result.data.name, c.name);
        EXPECT_EQ(result.data.milliseconds, c.milliseconds);
    }
}

// Session Manager's group of the session, from the fourth header line.
TEST(SessionManagerReader, GroupFromTheSettingsLine)
{
    // Per the expected values, the settings line is split at tabs and only a member named exactly
    // "group" counts, wherever it stands. In "mygroup=x" the name only ends in "group" and is not
    // taken. An empty "group=" and a missing member both give an empty group.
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
        // The settings are the fourth line and the body follows on the fifth, with no blank line
        // between them.
        const Reading result = ReadText("[SessionManager v2]\nname=n\ntimestamp=1\n"
                                        + std::string(c.settings) + "\n" + kNoWindows);
        ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
        EXPECT_EQ(result.data.group, c.group);
    }
}

TEST(SessionManagerReader, MissingFileAndParseErrors)
{
    // Only the code is checked here; the system's message for a missing file is checked in
    // FailuresForFilesThatCannotBeRead.
    const Reading missing = vandrel::test::ReadPath("/nonexistent/vandrel/session.session");
    EXPECT_EQ(missing.failure.code, ReadError::CannotOpen);

    // The body is cut inside a string value, after `"u":"ht`. The file ends there, so the expected
    // byte is truncated.size(), one past the last byte.
    const std::string body = R"({"windows":[{"width":1,"tabs":[{"u":"ht)";
    const std::string truncated = SessionFileText("a", "1000", body);
    EXPECT_EQ(Fields(ReadText(truncated).failure),
              Fields(AtByte(ReadError::BodyUnexpectedEnd, truncated.size())));
    // A failed parse keeps what it built under the root, for the root to free.
    std::istringstream stream(body);
    // root goes in empty. After the throw it must already own the partial tree, so that the
    // unique_ptr frees it when the test ends.
    std::unique_ptr<Node> root;
    EXPECT_THROW(ParseSessionBody(stream, root), SessionParseError);
    ASSERT_TRUE(root);
    // The body opened with '{', so the root is taken to be the grouping node of that object. Its
    // "windows" member was being read when the input ended and is already attached.
    EXPECT_TRUE(static_cast<const GroupingNode&>(*root).FindChild("windows"));
}

// Builds a file named "s" at time 1000 whose body holds one window of the given members. For
// example, R"("tabs":[])" gives the body {"windows":[{"tabs":[]}]}.
std::string OneWindow(const std::string& members)
{
    return SessionFileText("s", "1000", R"({"windows":[{)" + members + "}]}");
}

// Three kinds of place appear. Numbered gives header failures by line. AtByte gives grammar
// failures by byte of the whole file. AtPlace gives model failures as {window, tab}, both counted
// from 1, with tab 0 meaning the window itself, plus a detail such as a member name or an index.
TEST(SessionManagerReader, FailuresSayWhyAFileWasNotRead)
{
    // ';' stands where ':' must follow the key, so the grammar fails at the ';'. It is found in
    // the full text, so the header's bytes count in the offset.
    const std::string badColon = SessionFileText("a", "1000", R"({"a" ;1})");
    // Each CR LF header line is one byte longer than its LF form. The expected offset is therefore
    // larger, and a reader that counted normalized lines would miss it.
    const std::string crlfBadColon = SessionFileText("a", "1000", R"({"a" ;1})", "\r\n");
    // The body stops right after a comma inside the first window, so the failure is at the file's
    // end.
    const std::string cut = SessionFileText("a", "1000", R"({"windows":[{"width":1,)");
    // The second tab of "entry without url". Its index 2 selects the entry {"title":"t"}, which
    // has no url.
    const std::string tab = R"({"index":2,"attributes":{},"entries":[{"url":"u"},{"title":"t"}]})";
    // The first window is complete and the second has a non-numeric string width. The failure must
    // therefore name window 2, not window 1, with the detail "width".
    const std::string wideSecondWindow =
        SessionFileText("a", "1000",
                        R"({"windows":[{"width":1,"height":1,"screenX":0,"screenY":0,"tabs":[]},)"
                        R"({"width":"wide","height":1,"screenX":0,"screenY":0,"tabs":[]}]})");
    const struct
    {
        const char* label;
        std::string text;
        ReadFailure failure;
    } cases[] = {
        {"whole", OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[])"), kRead},
        {"line 1", "[Session Manager]\nname=a\n", Numbered(ReadError::HeaderFirstLineWrong)},
        {"empty", "", Numbered(ReadError::HeaderLineMissing, 1)},
        {"line 2", "[SessionManager v2]\nName=a\n", Numbered(ReadError::HeaderNoName)},
        {"line 3", "[SessionManager v2]\nname=a\ntime=1\n", Numbered(ReadError::HeaderNoTimestamp)},
        {"line 4", "[SessionManager v2]\nname=a\ntimestamp=1\n",
         Numbered(ReadError::HeaderLineMissing, 4)},
        {"parse error", badColon, AtByte(ReadError::BodyNoColon, badColon.find(";1"))},
        // The byte counts in the file, its CR LF pairs as two bytes.
        {"parse error after CR LF lines", crlfBadColon,
         AtByte(ReadError::BodyNoColon, crlfBadColon.find(";1"))},
        {"cut body", cut, AtByte(ReadError::BodyUnexpectedEnd, cut.size())},
        {"base64 body",
         SessionFileText("a", "1000", "MDoEEPgAAAAAAAAAAAAAAAAAAAEwFAYIKoZIhvcNAwcECPd3QV8tsdPd"),
         Numbered(ReadError::EncryptedWithoutKeyStore)},
        {"binary body", SessionFileText("a", "1000", std::string("\x93\x01\x7f\x00\x12q", 6)),
         Numbered(ReadError::EncryptedWithoutKeyStore)},
        {"plain text body", SessionFileText("a", "1000", "Hello, this is no session."),
         AtByte(ReadError::BodyBadStart, SessionFileText("a", "1000", "").size())},
        {"no windows", SessionFileText("a", "1000", R"({"selectedWindow":1})"),
         Numbered(ReadError::NoWindowsList)},
        {"width of window 2", wideSecondWindow,
         AtPlace(ReadError::WindowGeometryUnusable, {2, 0}, "width")},
        {"no tabs", OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0)"),
         AtPlace(ReadError::WindowNoTabsList, {1, 0})},
        {"index past empty entries",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":1,"entries":[]}])"),
         AtPlace(ReadError::TabNoHistoryEntry, {1, 1}, "1")},
        {"attributes not an object",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":1,"attributes":[],"entries":[{"url":"u"}]}])"),
         AtPlace(ReadError::TabAttributesNotObject, {1, 1})},
        {"index past the entries without attributes",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":2,"image":"i","entries":[{"url":"u"}]}])"),
         AtPlace(ReadError::TabNoHistoryEntry, {1, 1}, "2")},
        {"index past the entries",
         OneWindow(
             R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":3,"attributes":{},"entries":[{"url":"u"}]}])"),
         AtPlace(ReadError::TabNoHistoryEntry, {1, 1}, "3")},
        {"entry without url",
         OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"hidden":true},)" + tab
                   + "]"),
         AtPlace(ReadError::TabNoUrl, {1, 2})},
    };
    // The whole failure is compared, so a code at the wrong place fails as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Fields(ReadText(c.text).failure), Fields(c.failure));
    }
    // The words a person reads for one of them, written out once.
    EXPECT_EQ(ReadFailureText(ReadText(wideSecondWindow).failure),
              "window 2 has no usable \"width\"");
}

// A path that cannot be opened, or that names anything other than a regular file, fails with its
// own code rather than as an empty or broken body.
TEST(SessionManagerReader, FailuresForFilesThatCannotBeRead)
{
    const TempDir dir;
    // dir is a fresh temporary folder, so nothing named missing.session exists in it.
    ReadFailure missing = vandrel::test::ReadPath(dir / "missing.session").failure;
    ReadFailure expected = Numbered(ReadError::CannotOpen);
    // The detail is the C library's message for a file that does not exist.
    expected.detail = "No such file or directory";
    EXPECT_EQ(Fields(missing), Fields(expected));
    fs::create_directory(dir / "folder.session");
    EXPECT_EQ(Fields(vandrel::test::ReadPath(dir / "folder.session").failure),
              Fields(Numbered(ReadError::NotRegularFile)));
    // Opening a FIFO for reading blocks until some writer opens it. This case only returns if the
    // reader rejects the path by its type first. The ASSERT stops the test if the FIFO cannot be
    // made.
    ASSERT_EQ(mkfifo((dir / "pipe.session").c_str(), 0600), 0);
    EXPECT_EQ(Fields(vandrel::test::ReadPath(dir / "pipe.session").failure),
              Fields(Numbered(ReadError::NotRegularFile)));
}

// A title of several MiB, longer than many windows, with escaped quotes in it
// and one at a window's edge, reads whole.
TEST(SessionManagerReader, LongTitleReadsWhole)
{
    // written is the JSON form and title is what it decodes to. Each round adds 32765 'x' and the
    // two-byte escape \", which is 32767 bytes written and 32766 decoded. Reaching 3u << 20 =
    // 3145728 bytes takes 97 rounds, so written is 3178399 bytes and the title 3178302.
    std::string written;
    std::string title;
    while (written.size() < (3u << 20)) {
        written += std::string(32765, 'x') + R"(\")";
        title += std::string(32765, 'x') + "\"";
    }
    const Reading result =
        ReadText(OneWindow(R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":[{"index":1,)"
                           R"("attributes":{},"entries":[{"url":"u","title":")"
                           + written + "\"}]}]"));
    ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
    // at() throws if the window or tab is missing, so a short result fails the test rather than
    // reading out of bounds.
    EXPECT_EQ(result.data.windows.at(0).tabs.at(0).title, title);
}

// Per the expected string, a window is shown as [screenX,screenY,width,height,sizemode: tabs],
// with '*' before the selected window. A tab is shown as title|url|image, with |* after the
// selected tab. The first tab's index 2 picks "Two \"2\"" with its escapes decoded. The second
// tab, with no index and no title, shows its url as the title. The width "652", given as a string,
// reads as 652.
TEST(SessionManagerReader, BuildsWindowsAndTabs)
{
    const Reading result = ReadText(SessionFileText(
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
    ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
    EXPECT_EQ(DescribeSession(result.data),
              "Trip@1600000000500"
              "*[-4,12,652,480,0:Two \"2\"|http://a/2|http://a/i.png;http://b/|http://b/|;"
              "http://c/2|http://c/2||*]"
              "[0,0,800,600,0:t|u|i|*]");
}

// What Firefox 4 and later record, and what Session Manager's files hold
// from them: the favicon in the tab, tabs without "index", the selected tab
// and window, pinned tabs, the window's size mode.
TEST(SessionManagerReader, ReadsWhatFirefoxRecords)
{
    // geometry makes each window show as 3,4,1,2: screenX and screenY, then width and height. The
    // tab-level "image" is used only when attributes has no image. A missing index or index 0
    // picks the last entry. A tab with neither index nor entries is dropped, leaving only the
    // third tab in that case. A missing or out-of-range "selected" or "selectedWindow" selects the
    // last tab or window.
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
        // Each case closes the windows list itself, because some cases add "selectedWindow" after
        // the ']'. The final "}" closes the body object.
        const Reading result =
            ReadText(SessionFileText("s", "1000", R"({"windows":[)" + c.windows + "}"));
        ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
        EXPECT_EQ(DescribeSession(result.data), std::string("s@1000") + c.session);
    }
}

// A tab hidden by an add-on stays a tab; a container is a whole number that
// fits 32 bits, and anything else is no container. Neither fails the session.
TEST(SessionManagerReader, ReadsHiddenTabsAndContainers)
{
    // A tab is hidden only for a JSON true. With a duplicate key, the first "hidden" decides, so
    // true then false stays hidden. userContextId counts only as a whole number from 0 to
    // 4294967295, with spaces around it allowed. 4294967296, 2.5, -1, 1e2, strings, booleans and
    // arrays all give 0 without failing the file.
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
        const Reading result = ReadText(SessionFileText(
            "s", "1000",
            R"({"windows":[{"width":1,"height":2,"screenX":3,"screenY":4,"tabs":[{)"
                + std::string(c.members) + R"("entries":[{"url":"u","title":"t"}]}]}]})"));
        ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
        // The window and tab counts are asserted first, so the indexing below stays within bounds.
        ASSERT_EQ(result.data.windows.size(), 1u);
        ASSERT_EQ(result.data.windows[0].tabs.size(), 1u);
        const TabData& tab = result.data.windows[0].tabs[0];
        EXPECT_EQ(tab.url, "u");
        EXPECT_EQ(tab.hidden, c.hidden);
        EXPECT_EQ(tab.containerId, c.containerId);
    }
}

// "windows" must be an array whose items are windows. An object, an array holding a number, and a
// missing member all fail as NoWindowsList.
TEST(SessionManagerReader, SessionLevelMembers)
{
    const struct
    {
        const char* body;
        ReadFailure failure;
    } cases[] = {
        {R"({"windows":[]})", kRead},
        {R"({"selectedWindow":1})", Numbered(ReadError::NoWindowsList)},
        {R"({"windows":{"a":1}})", Numbered(ReadError::NoWindowsList)},
        {R"({"windows":[1]})", Numbered(ReadError::NoWindowsList)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Reading result = ReadText(SessionFileText("s", "1000", c.body));
        EXPECT_EQ(Fields(result.failure), Fields(c.failure));
        if (result.read) {
            EXPECT_TRUE(result.data.windows.empty());
        }
    }
}

// A geometry member must be a JSON number, or a string of one. A number
// written with more after it breaks the grammar itself, where it breaks;
// anything else of the wrong kind fails the window.
TEST(SessionManagerReader, WindowGeometryMustBeNumbers)
{
    // Each of the four keys is tried with each of the 16 values, while the other keys stay at 10.
    // On success, the value's own text is kept as written: " 7 " keeps its spaces and 1.5e+3 is
    // not turned into 1500.
    constexpr ReadError kReads = ReadError::None;
    constexpr ReadError kUnusable = ReadError::WindowGeometryUnusable;
    const struct
    {
        // at is the offset within json of the byte where the grammar stops. For "01" it is 1: 0 is
        // read as the number, then '1' stands where a separator must. For "1." it is 2, the byte
        // after the point.
        const char* json; // null: the member is absent
        ReadError code;
        std::size_t at; // for the grammar's failures: the byte of json where it breaks
        const char* text;
    } values[] = {
        {"652", kReads, 0, "652"},
        {R"("652")", kReads, 0, "652"},
        {R"(" 7 ")", kReads, 0, " 7 "},
        {"-8", kReads, 0, "-8"},
        {"1.5e+3", kReads, 0, "1.5e+3"},
        {nullptr, kUnusable, 0, ""},
        {"1024px", ReadError::BodyBadSeparator, 4, ""}, // the number is 1024
        {R"("1024px")", kUnusable, 0, ""},
        {"true", kUnusable, 0, ""},
        {"null", kUnusable, 0, ""},
        {R"("")", kUnusable, 0, ""},
        {"01", ReadError::BodyBadSeparator, 1, ""}, // the number is 0
        {"1.", ReadError::BodyBadValue, 2, ""},     // a point needs a digit after it
        {"{}", kUnusable, 0, ""},
        {R"({"a":1})", kUnusable, 0, ""},
        {R"([{"a":1}])", kUnusable, 0, ""},
    };
    const char* keys[] = {"width", "height", "screenX", "screenY"};
    for (const char* key : keys) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(key) + " " + (value.json ? value.json : "absent"));
            std::string members = R"("tabs":[])";
            // Keys keep their order. The key under test is written with its value, or left out
            // when json is null.
            for (const char* other : keys)
                if (other != key)
                    members += ",\"" + std::string(other) + "\":10";
                else if (value.json)
                    members += ",\"" + std::string(key) + "\":" + value.json;
            const std::string text = OneWindow(members);
            const Reading result = ReadText(text);
            ReadFailure expected;
            // expected stays default-constructed for values that read. A grammar failure's byte is
            // the start of the value, found as key":value plus the key's length plus 2 for the
            // closing quote and colon, then moved on by at.
            if (value.code == kUnusable)
                expected = AtPlace(kUnusable, {1, 0}, key);
            else if (value.code != kReads)
                expected = AtByte(value.code,
                                  text.find(std::string(key) + "\":" + value.json)
                                      + std::string(key).size() + 2 + value.at);
            EXPECT_EQ(Fields(result.failure), Fields(expected));
            if (!result.read)
                continue;
            const WindowData& window = result.data.windows.at(0);
            // fields lists the window's members in the order of keys, so index i pairs each member
            // with the key it came from.
            const std::string* fields[] = {&window.width, &window.height, &window.screenX,
                                           &window.screenY};
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(*fields[i], keys[i] == key ? value.text : "10");
        }
    }
}

// What each member of a tab may be; a JSON null is as if the member were
// absent, a string "null" is text.
TEST(SessionManagerReader, TabMembers)
{
    // The first tab of the first window, the place of every tab failure in this table.
    const ReadPlace tab1{1, 1};
    const struct
    {
        const char* label;
        const char* tabs;
        ReadFailure failure;
        // Tabs are shown as title|url|image, with |* on the selected tab and ';' between tabs. A
        // missing title shows the url in its place.
        const char* expected; // DescribeTabs when it reads
    } cases[] = {
        {"no tabs", "[]", kRead, ""},
        {"no index: the last entry", R"([{"attributes":{},"entries":[{"url":"u"},{"url":"v"}]}])",
         kRead, "v|v||*"},
        {"index picks the entry",
         R"([{"index":2,"attributes":{},"entries":[{"url":"u1","title":"t1"},{"url":"u2","title":"t2"},)"
         R"({"url":"u3","title":"t3"}]},{"index":1,"attributes":{},"entries":[{"url":"v"}]}])",
         kRead, "t2|u2|;v|v||*"},
        {"index 0: the last entry", R"([{"index":0,"attributes":{},"entries":[{"url":"u"}]}])",
         kRead, "u|u||*"},
        {"index past the entries", R"([{"index":2,"attributes":{},"entries":[{"url":"u"}]}])",
         AtPlace(ReadError::TabNoHistoryEntry, tab1, "2"), ""},
        {"index not a number: as 0", R"([{"index":"x","attributes":{},"entries":[{"url":"u"}]}])",
         kRead, "u|u||*"},
        {"no attributes", R"([{"index":1,"entries":[{"url":"u"}]}])", kRead, "u|u||*"},
        {"no entries", R"([{"index":1,"attributes":{}}])",
         AtPlace(ReadError::TabNoEntriesList, tab1), ""},
        {"empty entries", R"([{"index":1,"attributes":{},"entries":[]}])",
         AtPlace(ReadError::TabNoHistoryEntry, tab1, "1"), ""},
        {"entry without url", R"([{"index":1,"attributes":{},"entries":[{"title":"t"}]}])",
         AtPlace(ReadError::TabNoUrl, tab1), ""},
        {"tabs as an object", R"({"a":1})", AtPlace(ReadError::WindowNoTabsList, {1, 0}), ""},
        {"tabs as a scalar", "5", AtPlace(ReadError::WindowNoTabsList, {1, 0}), ""},
        {"index as an object", R"([{"index":{},"attributes":{},"entries":[{"url":"u"}]}])",
         AtPlace(ReadError::TabIndexNotNumber, tab1), ""},
        {"attributes as a scalar", R"([{"index":1,"attributes":"a","entries":[{"url":"u"}]}])",
         AtPlace(ReadError::TabAttributesNotObject, tab1), ""},
        {"attributes as an array",
         R"([{"index":1,"attributes":[{"image":"i"}],"entries":[{"url":"u"}]}])",
         AtPlace(ReadError::TabAttributesNotObject, tab1), ""},
        {"image as an object", R"([{"index":1,"attributes":{"image":{}},"entries":[{"url":"u"}]}])",
         AtPlace(ReadError::TabImageNotText, tab1), ""},
        {"entries as an object", R"([{"index":1,"attributes":{},"entries":{"url":"u"}}])",
         AtPlace(ReadError::TabNoEntriesList, tab1), ""},
        {"url as an object", R"([{"index":1,"attributes":{},"entries":[{"url":{"a":1}}]}])",
         AtPlace(ReadError::TabNoUrl, tab1), ""},
        {"title as an object",
         R"([{"index":1,"attributes":{},"entries":[{"url":"u","title":{}}]}])",
         AtPlace(ReadError::TabTitleNotText, tab1), ""},
        {"image null: no favicon",
         R"([{"index":1,"image":null,"entries":[{"url":"u","title":"t"}]}])", kRead, "t|u||*"},
        {"image the text null",
         R"([{"index":1,"image":"null","entries":[{"url":"u","title":"t"}]}])", kRead,
         "t|u|null|*"},
        {"title null: the address", R"([{"index":1,"entries":[{"url":"u","title":null}]}])", kRead,
         "u|u||*"},
        {"url null: as no url", R"([{"index":1,"entries":[{"url":null,"title":"t"}]}])",
         AtPlace(ReadError::TabNoUrl, tab1), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The case's text becomes the whole value of "tabs", so a non-array value fails at window
        // level, at {1, 0}.
        const Reading result = ReadText(OneWindow(
            R"("width":1,"height":1,"screenX":0,"screenY":0,"tabs":)" + std::string(c.tabs)));
        EXPECT_EQ(Fields(result.failure), Fields(c.failure));
        if (result.read) {
            EXPECT_EQ(DescribeTabs(result.data.windows.at(0).tabs), c.expected);
        }
    }
}

// A file reads alike whether its lines end with LF, CR LF or (an old Mac's)
// CR, also where a line end of the body is split between two reads (for CR
// LF: between its two bytes). A line break inside a title is the title's
// own: a CR LF pair is read as a line feed, as line ends are, a CR alone is
// kept.
TEST(SessionManagerReader, LfCrLfAndCrFilesReadAlike)
{
    // The pad is readSize - 1 - 8 - 2 = 32757 'x' bytes. The pad's opening and closing make 32767
    // bytes in all, so the body's first line end starts exactly readSize - 1 bytes after the
    // body's first byte. For CR LF, the CR falls on the last byte of that span and the LF on the
    // next.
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
        // WithLineEnds rewrites every LF of the file, header and title included, to the case's
        // line end.
        const std::string text = WithLineEnds(SessionFileText("n", "5000", body), c.lineEnd);
        const std::size_t bodyStart = text.find(padOpen);
        // Checks that, after the rewrite, the line end still starts where the pad arithmetic
        // placed it. If the pad or the header changed, the split case would silently not be
        // tested.
        ASSERT_EQ(text.substr(bodyStart + readSize - 1, c.lineEnd.size()), c.lineEnd);

        const Reading result = ReadText(text);
        ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
        EXPECT_EQ(DescribeSession(result.data), c.session);
    }
}

TEST(SessionManagerReader, OlderFormatPeerFilesAreRead)
{
    // An empty path means the folder was not found, and the test is skipped rather than failed.
    const fs::path peers = vandrel::test::PeerDataDir();
    if (peers.empty())
        GTEST_SKIP() << "peer data folder not found";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(peers / "sessionmanager")) {
        // Only .session files count, so other files in the folder are ignored.
        if (entry.path().extension() != ".session")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const Reading result = vandrel::test::ReadPath(entry.path());
        EXPECT_TRUE(result.read) << ReadFailureText(result.failure);
        // Each of these files must read and hold exactly one window.
        EXPECT_EQ(result.data.windows.size(), 1u);
    }
    // The count pins the folder's contents: adding or removing a .session file there changes it.
    EXPECT_EQ(files, 4);
}

} // namespace
