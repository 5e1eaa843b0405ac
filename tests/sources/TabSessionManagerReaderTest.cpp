// Tab Session Manager's export read into the session model: small files
// written here (today's sessions, the add-on's older ones, its automatic
// saves), with what each session should give written out by hand.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ExportedNames.h"
#include "JsonSessionReading.h"
#include "TestSupport.h"
#include "sources/SourceKinds.h"
#include "sources/TabSessionManagerReader.h"

using namespace vandrel;
using vandrel::test::WrittenExport;
using namespace std::string_literals;

namespace {

const TabSessionManagerReader kReader;

// A session as the add-on saves it today (tabs keyed by id, in the order of
// their index; a container, a hidden tab, a tab group), one of its older
// sessions, and one of its automatic saves.
const std::string kExport = R"([
 {"windows":{
   "5":{"12":{"id":12,"index":1,"windowId":5,"url":"https://b.test/","title":"B","favIconUrl":"",
              "active":true,"pinned":false,"hidden":true,"cookieStoreId":"firefox-container-3",
              "groupId":-1},
        "10":{"id":10,"index":0,"windowId":5,"url":"https://a.test/","title":"A","active":false,
              "pinned":true,"groupId":4,"discarded":true}},
   "8":{"20":{"id":20,"index":0,"windowId":8,"url":"https://c.test/","title":"C \u2603",
              "favIconUrl":"data:image/png;base64,AA==","active":true}}},
  "windowsNumber":2,
  "windowsInfo":{"5":{"id":5,"left":-8,"top":0,"width":1936,"height":1056,"state":"maximized",
                      "focused":false,"type":"normal"},
                 "8":{"id":8,"left":10,"top":20,"width":800,"height":600,"state":"normal",
                      "focused":true}},
  "tabsNumber":3,"name":"My session","date":1700000000000,"lastEditedTime":1700000001000,
  "tag":["work"],"sessionStartTime":1699999999000,"id":"6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c",
  "tabGroups":[{"id":4,"title":"Research","color":"blue","collapsed":false,"windowId":5},
               {"id":4,"title":"Elsewhere","windowId":9}]},
 {"windows":{"1":{"0":{"url":"https://o.test/","title":"O"}}},"tabsNumber":1,"name":"Old",
  "date":"2017-11-18T09:05:03.120Z","tag":"user work  home auto","sessionStartTime":0},
 {"windows":{"2":{"3":{"url":"https://r.test/","title":"R","index":0}}},"windowsNumber":1,
  "tabsNumber":1,"name":"Regular save","date":1700000100000,"tag":["regular","laptop"],
  "sessionStartTime":0,"id":"auto-1","lastEditedTime":1700000100000}
])";

// Each session is described as name@milliseconds, then each window in brackets as left, top,
// width, height and a number before the colon, then #id and the kept tags. A star marks the
// selected window and tab. The number is 1 in window 5, where tab B at index 1 is active. Tabs
// come in index order, so A (index 0) comes before B even though B is written first.
TEST(TabSessionManagerReader, ReadsEachSessionWithItsWindowsTabsAndTags)
{
    EXPECT_EQ(test::ReadJsonEntry(kReader, kExport, 0),
              "My session@1700000000000"
              "[-8,0,1936,1056,1:A|https://a.test/||pinned|group Research;"
              "B|https://b.test/||*|hidden|container 3]"
              "*[10,20,800,600,0:C \xE2\x98\x83|https://c.test/|data:image/png;base64,AA==|*]"
              " #6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c group work");
    // This is the older form. A date given as ISO text becomes milliseconds since the epoch. The
    // tag string is split at spaces, the double space adds nothing, and user and auto are missing
    // from the kept tags. With no active member the only tab is still starred, and no id is given.
    EXPECT_EQ(test::ReadJsonEntry(kReader, kExport, 1),
              "Old@1510995903120*[,,,,0:O|https://o.test/||*] group work home");
    // The regular tag is not kept but laptop is; without windowsInfo the geometry fields stay
    // empty.
    EXPECT_EQ(test::ReadJsonEntry(kReader, kExport, 2),
              "Regular save@1700000100000*[,,,,0:R|https://r.test/||*] #auto-1 group laptop");

    // Listing gives the names in file order; only the session tagged regular starts unchecked.
    const std::vector<ListedSession> listed = test::ListJson(kReader, kExport);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "My session");
    EXPECT_EQ(listed[1].name, "Old");
    EXPECT_TRUE(listed[0].startsChecked);
    EXPECT_TRUE(listed[1].startsChecked);
    EXPECT_FALSE(listed[2].startsChecked); // saved by the add-on itself
}

TEST(TabSessionManagerReader, AFileThatIsNoSessionOrHasABadMemberFailsWithItsPlace)
{
    // Each case gives the text, the entry asked for, the error, the one-based session (0 when
    // there is no list), the window and tab counted from one (tab 0 is the window itself), the
    // member and the byte offset. A missing member points at the object that should hold it. For
    // the missing url the offset is 22, where the tab object opens after [{"windows":{"1":{"2":. A
    // wrong member points at the bad value, such as the 1 inside tag at 22.
    const test::JsonSessionFailure cases[] = {
        {R"({"windows":{}})", 0, ReadError::JsonNoSessionList, 0, {}, "", 0},
        {"[]", 0, ReadError::JsonSessionGone, 1, {}, "", 0},
        {R"([{"windows":{}},"x"])", 1, ReadError::JsonMemberUnusable, 2, {}, "", 16},
        {R"([{"name":"x"}])", 0, ReadError::JsonMemberUnusable, 1, {}, "windows", 1},
        {R"([{"windows":[]}])", 0, ReadError::JsonMemberUnusable, 1, {}, "windows", 12},
        {R"([{"windows":{},"tag":[1]}])", 0, ReadError::JsonMemberUnusable, 1, {}, "tag", 22},
        {R"([{"windows":{},"date":true}])", 0, ReadError::JsonMemberUnusable, 1, {}, "date", 22},
        {R"([{"windows":{},"name":["n"]}])", 0, ReadError::JsonMemberUnusable, 1, {}, "name", 22},
        {R"([{"windows":{"1":[]}}])", 0, ReadError::JsonMemberUnusable, 1, {1, 0}, "windows", 17},
        {R"([{"windows":{"1":{}},"windowsInfo":{"1":5}}])",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 0},
         "windowsInfo",
         40},
        {R"([{"windows":{"1":{"2":{"title":"t"}}}}])",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 1},
         "url",
         22},
        {R"([{"windows":{"1":{"2":{"url":"x:","groupId":"g"}}}}])",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 1},
         "groupId",
         44},
    };
    for (const auto& c : cases)
        test::ExpectJsonSessionFailure(kReader, c);
}

// The add-on's file read and written by Vandrel keeps each session's id; that
// file read and written again is the same, ids included.
TEST(TabSessionManagerReader, AnExportReadAndWrittenAgainIsTheSame)
{
    // Both writes use this export time, so the two written files can be compared whole.
    constexpr std::int64_t kExportTime = 1800000000000;
    const std::vector<SessionData> sessions = test::ReadAllJson(kReader, kExport);
    const std::string written =
        WrittenExport(ExportFormat::TabSessionManager, sessions, {kExportTime, "", ""});
    const auto json = nlohmann::json::parse(written);
    EXPECT_EQ(json[0]["id"], "6f1c2b3a-0d4e-4f5a-8b6c-7d8e9f0a1b2c");
    EXPECT_EQ(json[2]["id"], "auto-1");
    EXPECT_EQ(json[0]["tag"], nlohmann::json::array({"work"}));
    // Written windows and tabs get new keys: the window becomes 20 and its tabs, in index order,
    // 21 and 22. So A is 21 and the container tab B is 22, while state and cookieStoreId come
    // through unchanged.
    EXPECT_EQ(json[0]["windowsInfo"]["20"]["state"], "maximized");
    EXPECT_EQ(json[0]["windows"]["20"]["21"]["url"], "https://a.test/");
    EXPECT_EQ(json[0]["windows"]["20"]["22"]["cookieStoreId"], "firefox-container-3");

    // Read back, each session must match the first read except for the two differences adjusted
    // below.
    const std::vector<SessionData> again = test::ReadAllJson(kReader, written);
    ASSERT_EQ(again.size(), sessions.size());
    for (std::size_t entry = 0; entry < again.size(); ++entry) {
        SessionData expected = sessions[entry];
        // A session without an id keeps the one its first export made.
        if (expected.id.empty())
            expected.id = json[entry]["id"];
        // A tab group is no part of the written file.
        for (WindowData& window : expected.windows)
            for (TabData& tab : window.tabs)
                tab.group.clear();
        EXPECT_EQ(test::DescribeWithId(again[entry]), test::DescribeWithId(expected));
    }
    // Writing what was read back gives the same JSON, ids and keys included, so a second pass
    // changes nothing.
    EXPECT_EQ(json,
              nlohmann::json::parse(
                  WrittenExport(ExportFormat::TabSessionManager, again, {kExportTime, "", ""})));
}

TEST(TabSessionManagerReader, AFileGivenByItsPathListsAndReadsEachSession)
{
    const test::TempDir dir;
    // The same export as a file on disk, recognised by SourceOfFile from its content.
    const auto file = test::WrittenFile(dir / "backup.json", kExport);
    SessionSource source = SourceOfFile(file);
    ASSERT_EQ(source.kind, SourceKind::TabSessionManagerJson);
    std::vector<ListedSession> listed;
    ReadFailure failure;
    ASSERT_TRUE(ReaderOf(source.kind).ListSessions(file, listed, failure));
    ASSERT_EQ(listed.size(), 3u);
    for (source.entry = 0; source.entry < listed.size(); ++source.entry) {
        SessionData data;
        // Reading by path and entry must describe each session exactly as reading the text
        // directly does.
        ASSERT_TRUE(ReadSession(source, {}, data, failure)) << test::Fields(failure);
        EXPECT_EQ(test::DescribeWithId(data), test::ReadJsonEntry(kReader, kExport, source.entry));
    }
    // A file changed since it was listed is read again.
    test::WriteFile(file, R"([{"windows":{},"name":"Only one now","date":1}])");
    source.entry = 0;
    SessionData data;
    ASSERT_TRUE(ReadSession(source, {}, data, failure));
    EXPECT_EQ(data.name, "Only one now");

    // Only the start of a file is looked at. A truncated opening, one led by a UTF-8 byte order
    // mark with newlines and indentation, and one whose first member is id are all accepted.
    for (const std::string& start : {R"([ {"tag":[],"windows":{})"s,
                                     "\xEF\xBB\xBF[\n  {\n    \"windows\": {"s, R"([{"id":"x")"s}) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(LooksLikeTabSessionManagerJson(start));
    }
    // An empty list, a list of objects without windows, a lone object, a list of numbers and plain
    // text are all refused.
    for (const std::string& start :
         {"[]"s, R"([{"url":"x"}])"s, R"({"windows":{}})"s, "[1,2]"s, "https://a.test/\n"s}) {
        SCOPED_TRACE(start);
        EXPECT_FALSE(LooksLikeTabSessionManagerJson(start));
    }
}

} // namespace
