// Session Buddy's JSON files (the backup of version 4, the export of version
// 3) read into the session model: small files written here, with what each
// session should give written out by hand.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ExportedNames.h"
#include "JsonSessionReading.h"
#include "TestSupport.h"
#include "sources/SessionBuddyJsonReader.h"
#include "sources/SourceKinds.h"

using namespace vandrel;
using vandrel::test::WrittenExport;
using namespace std::string_literals;

namespace {

const SessionBuddyJsonReader kReader;

// Session Buddy 4's backup as it writes one: two collections, the first with
// two folders.
const std::string kBackup =
    R"({"format":"nxs.json.v2","exportId":"e1","created":"2025-01-02T03:04:05.678Z",
 "scope":"all","source":{"type":"client","id":"c1","version":"4.0.5","language":"en"},
 "collections":[
  {"id":"uV3kB","sourceType":"session","created":1700000000123,"updated":1700000500000,
   "touched":1700000600000,"pinned":0,"title":"Work \"A\" caf\u00e9","folders":[
    {"top":10,"left":20,"width":1200,"height":800,"id":"f1","links":[
      {"url":"https://a.test/","id":"l1","title":"A","favIconUrl":"https://a.test/i.png"},
      {"url":"https://b.test/x\\y","active":true,"pinned":true,"id":"l2","title":"B\nline"}]},
    {"id":"f2","links":[{"url":"about:blank","id":"l3"}]}]},
  {"id":"x9","created":"2021-06-01T10:00:00Z","folders":[{"id":"f3","links":[]}]}]})";

TEST(SessionBuddyJsonReader, ReadsEachCollectionOfABackupAsASession)
{
    EXPECT_EQ(test::ReadJsonEntry(kReader, kBackup, 0),
              "Work \"A\" caf\xC3\xA9@1700000000123"
              "*[20,10,1200,800,0:A|https://a.test/|https://a.test/i.png;"
              "B\nline|https://b.test/x\\\\y||*|pinned]"
              "[,,,,0:|about:blank||*] #uV3kB");
    EXPECT_EQ(test::ReadJsonEntry(kReader, kBackup, 1), "@1622541600000*[,,,,0:] #x9");

    const std::vector<ListedSession> listed = test::ListJson(kReader, kBackup);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "Work \"A\" caf\xC3\xA9");
    EXPECT_TRUE(listed[0].startsChecked && listed[1].startsChecked);
    EXPECT_FALSE(listed[1].name.empty()); // its time stands in for the name
}

// Session Buddy 3's export: its current session (no name, its time of
// writing), a previous one and a saved one, with the browser's windows and
// tabs (the older "selected" in place of "active").
const std::string kExport = R"({"sessions":[
  {"type":"current","generated":"2016-03-04T05:06:07.089Z","windows":[
    {"id":1,"focused":false,"left":0,"top":0,"width":800,"height":600,"state":"normal","tabs":[
      {"id":11,"index":0,"url":"https://c.test/","title":"C","selected":true}]},
    {"id":2,"focused":true,"state":"maximized","tabs":[
      {"id":21,"url":"https://d.test/","title":"D","favIconUrl":"https://d.test/f.ico","pinned":true},
      {"id":22,"url":"https://e.test/","title":"E","active":true,"selected":false}]}]},
  {"type":"previous","id":7,"gid":"g","created":1457000000000,"generated":1457000001000,"windows":[]},
  {"type":"saved","id":8,"gid":"h","name":"Saved one","created":"2016-01-01T00:00:00+01:00",
   "generated":"2016-01-01T00:00:00Z","modified":"2016-01-02T00:00:00Z","windows":[
    {"id":3,"tabs":[{"url":"https://f.test/","title":"F"}]}]}]})";

TEST(SessionBuddyJsonReader, ReadsTheCurrentPreviousAndSavedSessionsOfAnExport)
{
    EXPECT_EQ(test::ReadJsonEntry(kReader, kExport, 0),
              "@1457067967089[0,0,800,600,0:C|https://c.test/||*]"
              "*[,,,,1:D|https://d.test/|https://d.test/f.ico|pinned;E|https://e.test/||*]");
    EXPECT_EQ(test::ReadJsonEntry(kReader, kExport, 1), "@1457000000000");
    // The export's ids are the rows of Session Buddy's database, not kept.
    EXPECT_EQ(test::ReadJsonEntry(kReader, kExport, 2),
              "Saved one@1451602800000*[,,,,0:F|https://f.test/||*]");

    const std::vector<ListedSession> listed = test::ListJson(kReader, kExport);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].name, "Saved one");
    EXPECT_FALSE(listed[0].startsChecked);
    EXPECT_FALSE(listed[1].startsChecked);
    EXPECT_TRUE(listed[2].startsChecked);
}

TEST(SessionBuddyJsonReader, AFileThatIsNoSessionOrHasABadMemberFailsWithItsPlace)
{
    const test::JsonSessionFailure cases[] = {
        {R"({"format":"nxs.json.v2"})", 0, ReadError::JsonNoSessionList, 0, {}, "sessions", 0},
        {R"({"collections":{}})", 0, ReadError::JsonNoSessionList, 0, {}, "collections", 15},
        {R"({"collections":[]})", 0, ReadError::JsonSessionGone, 1, {}, "", 0},
        {R"({"collections":[7]})", 0, ReadError::JsonMemberUnusable, 1, {}, "", 16},
        {R"({"collections":[{"title":7,"folders":[]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {},
         "title",
         25},
        {R"({"collections":[{"created":"yesterday","folders":[]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {},
         "created",
         27},
        {R"({"collections":[{}]})", 0, ReadError::JsonMemberUnusable, 1, {}, "folders", 16},
        {R"({"collections":[{"folders":[{"links":[]},{}]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {2, 0},
         "links",
         41},
        {R"({"collections":[{"folders":[{"width":"wide","links":[]}]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 0},
         "width",
         37},
        {R"({"collections":[{"folders":[{"links":[{"url":"x:"},{"title":"no url"}]}]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 2},
         "url",
         51},
        {R"({"collections":[{"folders":[{"links":[{"url":1}]}]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 1},
         "url",
         45},
        {R"({"collections":[{"folders":[{"links":[{"url":"x:","active":"yes"}]}]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 1},
         "active",
         59},
        {R"({"sessions":[{"type":"saved","windows":[{"tabs":[1]}]}]})",
         0,
         ReadError::JsonMemberUnusable,
         1,
         {1, 1},
         "tabs",
         49},
    };
    for (const auto& c : cases)
        test::ExpectJsonSessionFailure(kReader, c);
}

// What Vandrel's backup writer writes reads back to the same session, and
// written again is the same file, ids included.
TEST(SessionBuddyJsonReader, ABackupReadAndWrittenAgainIsTheSame)
{
    const std::vector<SessionData> sessions = test::ReadAllJson(kReader, kBackup);
    ASSERT_EQ(sessions.size(), 2u);
    const ExportStamp stamp{1700000000000, "exportId", "en-US"};
    const std::string written = WrittenExport(ExportFormat::SessionBuddy, sessions, stamp);
    const auto json = nlohmann::json::parse(written);
    EXPECT_EQ(json["collections"][0]["id"], "uV3kB");
    EXPECT_EQ(json["collections"][1]["id"], "x9");
    EXPECT_EQ(json["collections"][0]["title"], "Work \"A\" caf\xC3\xA9");
    EXPECT_EQ(json["collections"][0]["folders"][0]["links"][1]["url"], "https://b.test/x\\y");
    EXPECT_EQ(json["collections"][0]["folders"][0]["links"][1]["title"], "B\nline");

    const std::vector<SessionData> again = test::ReadAllJson(kReader, written);
    ASSERT_EQ(again.size(), sessions.size());
    for (std::size_t entry = 0; entry < again.size(); ++entry) {
        SessionData expected = sessions[entry];
        // The backup writer keeps no pinned tabs, as Session Buddy's own
        // conversion of its database does not.
        for (WindowData& window : expected.windows)
            for (TabData& tab : window.tabs)
                tab.pinned = false;
        EXPECT_EQ(test::DescribeWithId(again[entry]), test::DescribeWithId(expected));
    }
    EXPECT_EQ(json, nlohmann::json::parse(WrittenExport(ExportFormat::SessionBuddy, again, stamp)));
}

// Given by its path, the file is told by its content, listed one entry a
// session, and each entry reads its own session.
TEST(SessionBuddyJsonReader, AFileGivenByItsPathListsAndReadsEachSession)
{
    const test::TempDir dir;
    // The format's name at the end, past what is looked at to tell the kind.
    const std::string formatLast = R"({"collections" : [{"folders":[{"links":[]}],"title":")"
        + std::string(40000, 'x') + R"("}],"format":"nxs.json.v2"})";
    for (const std::string& text : {kBackup, kExport, "\xEF\xBB\xBF \n"s + kBackup, formatLast}) {
        const auto file = test::WrittenFile(dir / "sessions.json", text);
        SessionSource source = SourceOfFile(file);
        ASSERT_EQ(source.kind, SourceKind::SessionBuddyJson);
        std::vector<ListedSession> listed;
        ReadFailure failure;
        ASSERT_TRUE(ReaderOf(source.kind).ListSessions(file, listed, failure));
        for (source.entry = 0; source.entry < listed.size(); ++source.entry) {
            SessionData data;
            ASSERT_TRUE(ReadSession(source, {}, data, failure)) << test::Fields(failure);
            EXPECT_EQ(test::DescribeWithId(data),
                      test::ReadJsonEntry(kReader, text.substr(text.find('{')), source.entry));
        }
        SessionData data;
        EXPECT_FALSE(ReadSession(source, {}, data, failure));
        EXPECT_EQ(failure.code, ReadError::JsonSessionGone);
        EXPECT_EQ(failure.otherNumber, listed.size());
    }
    for (const std::string& other :
         {R"({"version":["sessionrestore",1],"windows":[]})"s, R"({"windows":[{"tabs":[]}]})"s,
          R"({"a":"\"sessions\":[x"})"s, R"([{"windows":{}}])"s}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(LooksLikeSessionBuddyJson(other));
    }
}

} // namespace
