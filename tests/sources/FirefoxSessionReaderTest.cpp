// Firefox's own session files, read by path through the one reader: the
// compressed container, the plain files of older versions, their names and
// times, and the containers the reader refuses.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <string>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "SessionReading.h"
#include "TestSupport.h"
#include "sources/FirefoxSessionFiles.h"
#include "testing/MozLz4Writer.h"
#include "text/UtcTime.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::AtByte;
using vandrel::test::AtPlace;
using vandrel::test::Fields;
using vandrel::test::Numbered;
using vandrel::test::Reading;
using vandrel::test::ReadPath;
using vandrel::test::TempDir;
using vandrel::test::WriteFile;
using vandrel::testdata::MozLz4Container;

namespace {

// Saved at 2026-12-16 10:33:20.123 UTC. Firefox's members that the Session
// Manager grammar refused: "version" (strings in an array), nested arrays,
// white space between tokens; and members nobody reads around the ones read.
constexpr char kFirefoxState[] = R"({"version":["sessionrestore",1],
  "windows": [ {
    "tabs": [
      { "entries": [ {"url":"https://a.example/","title":"Alpha","ID":3,
                      "children":[{"url":"https://a.example/frame"}]},
                     {"url":"https://b.example/","title":"Beta \"quoted\""} ],
        "lastAccessed": 1797416000000, "hidden": false, "attributes": { },
        "formdata": {"id": {"q": [["x", 1], [], ["]"]]}},
        "index": 2, "userContextId": 0 },
      {"entries":[{"url":"about:blank"}],"index":1,"attributes":{}}
    ],
    "selected": 2, "_closedTabs": [], "busy": false,
    "width": 1200, "height": 800, "screenX": 4, "screenY": -8, "sizemode": "normal"
  } ],
  "selectedWindow": 1, "_closedWindows": [ ],
  "session": { "lastUpdate": 1797416000123, "startTime": 1797410000000, "recentCrashes": 0 },
  "global": {}, "cookies": [ {"host": "a.example", "value": "[1,2]"} ]
}
)";

// The geometry keeps the white space before it, as numbers always have.
constexpr char kWindows[] =
    "[ 4, -8, 1200, 800,0:Beta \"quoted\"|https://b.example/|;about:blank|about:blank||*]";
constexpr std::int64_t kLastUpdate = 1797416000;

std::string Windows(const SessionData& session)
{
    const std::string described = DescribeSession(session);
    return described.substr(described.find('['));
}

TEST(FirefoxSessionReader, ReadsTheContainerAndThePlainFile)
{
    const TempDir dir;
    const fs::path backups = dir / "sessionstore-backups";
    fs::create_directories(backups);
    const struct
    {
        fs::path path;
        std::string bytes;
        std::string name;
    } files[] = {
        {backups / "recovery.jsonlz4", MozLz4Container(kFirefoxState),
         "Firefox \u2013 last session before the crash (recovery.jsonlz4, "},
        {backups / "upgrade.jsonlz4-20261201093000", MozLz4Container(kFirefoxState),
         "Firefox \u2013 before the update to build 20261201093000 "
         "(upgrade.jsonlz4-20261201093000, "},
        {dir / "sessionstore.js", kFirefoxState,
         "Firefox \u2013 session at the last clean exit (sessionstore.js, "},
        // Firefox 3 wrapped the object in parentheses.
        {dir / "sessionstore.bak", std::string("(") + kFirefoxState + ")",
         "Firefox \u2013 previous session (sessionstore.bak, "},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.path.filename().string());
        WriteFile(file.path, file.bytes);
        const Reading result = ReadPath(file.path);
        ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
        EXPECT_EQ(result.data.name, file.name + LocalMinuteText(kLastUpdate) + ")");
        EXPECT_EQ(result.data.Seconds(), kLastUpdate);
        EXPECT_EQ(Windows(result.data), kWindows);
    }
}

TEST(FirefoxSessionReader, WithoutLastUpdateTheFileTimeCounts)
{
    const TempDir dir;
    const fs::path path = dir / "previous.jsonlz4";
    WriteFile(path, MozLz4Container(R"({"windows":[],"session":{"state":"stopped"}})"));
    const utimbuf times{1700000000, 1700000000}; // 2023-11-14 22:13:20 UTC
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    const Reading result = ReadPath(path);
    ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
    EXPECT_EQ(result.data.Seconds(), 1700000000);
    EXPECT_EQ(result.data.name,
              "Firefox \u2013 previous session (previous.jsonlz4, " + LocalMinuteText(1700000000)
                  + ")");
}

TEST(FirefoxSessionReader, NamesForWhatTheFileHolds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"sessionstore.jsonlz4",
         "Firefox \u2013 session at the last clean exit (sessionstore.jsonlz4, "
         "2026-12-16 10:33)"},
        {"recovery.js",
         "Firefox \u2013 last session before the crash (recovery.js, 2026-12-16 10:33)"},
        {"recovery.baklz4",
         "Firefox \u2013 last session before the crash, one save earlier "
         "(recovery.baklz4, 2026-12-16 10:33)"},
        {"previous.jsonlz4",
         "Firefox \u2013 previous session (previous.jsonlz4, 2026-12-16 10:33)"},
        {"upgrade.js-20150101",
         "Firefox \u2013 before the update to build 20150101 "
         "(upgrade.js-20150101, 2026-12-16 10:33)"},
        {"upgrade.jsonlz4-", "Firefox \u2013 saved session (upgrade.jsonlz4-, 2026-12-16 10:33)"},
        {"mine.jsonlz4", "Firefox \u2013 saved session (mine.jsonlz4, 2026-12-16 10:33)"},
    };
    for (const auto& [fileName, name] : cases)
        EXPECT_EQ(FirefoxSessionName(fileName, "2026-12-16 10:33"), name);
}

// The container with size in its size field.
std::string WithStatedSize(const std::string& container, std::uint32_t size)
{
    return vandrel::testdata::MozLz4ContainerAround(size, container.substr(12));
}

// A failure of the container: its code, its byte in the file and the sizes
// it names.
ReadFailure Sizes(ReadError code, std::uint64_t offset, std::uint64_t number,
                  std::uint64_t otherNumber = 0)
{
    ReadFailure failure = AtByte(code, offset);
    failure.number = number;
    failure.otherNumber = otherNumber;
    return failure;
}

TEST(FirefoxSessionReader, RefusesABrokenContainerWithItsFailure)
{
    const std::string body = kFirefoxState;
    const std::string good = MozLz4Container(body);
    const auto size = static_cast<std::uint32_t>(body.size());
    // Too short for a match: one sequence, a token (at byte 12) and 14 literals.
    const std::string literalsOnly = MozLz4Container(R"({"windows":[]})");
    const struct
    {
        const char* label;
        std::string bytes;
        ReadFailure failure;
    } cases[] = {
        {"wrong magic", "mozLz41" + good.substr(7), Numbered(ReadError::NotMozLz4)},
        {"header cut short", good.substr(0, 10), Numbered(ReadError::MozLz4HeaderCut)},
        {"size field larger", WithStatedSize(good, size + 1),
         Sizes(ReadError::MozLz4SizeMismatch, good.size(), size, size + 1)},
        {"size field smaller", WithStatedSize(literalsOnly, 13),
         Sizes(ReadError::MozLz4BeyondStatedSize, 12, 13)},
        {"size field absurd", WithStatedSize(good, 0xFFFFFFF0u),
         Sizes(ReadError::MozLz4SizeImplausible, 0, 4294967280u, good.size() - 12)},
        // A block ends with at least 5 literals: the cut falls among them.
        {"block cut short", good.substr(0, good.size() - 5),
         AtByte(ReadError::MozLz4BlockCut, good.size() - 5)},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = dir / "recovery.jsonlz4";
        WriteFile(path, c.bytes);
        const Reading result = ReadPath(path);
        EXPECT_FALSE(result.read);
        EXPECT_EQ(Fields(result.failure), Fields(c.failure));
        EXPECT_TRUE(result.data.windows.empty());
    }
}

// A damaged container is told as such also when its contents break the
// grammar long before the damage, beyond what decoding runs ahead of the
// parse.
TEST(FirefoxSessionReader, ADamagedContainerIsToldBeforeItsContents)
{
    const std::string container = MozLz4Container(R"({"windows":[]}})" + std::string(1 << 20, ' '));
    const TempDir dir;
    const fs::path path = dir / "recovery.jsonlz4";
    WriteFile(path, container.substr(0, container.size() - 5));
    const Reading result = ReadPath(path);
    EXPECT_FALSE(result.read);
    EXPECT_EQ(Fields(result.failure),
              Fields(AtByte(ReadError::MozLz4BlockCut, container.size() - 5)));
    // Whole, the same container fails at its contents' fault.
    WriteFile(path, container);
    EXPECT_EQ(Fields(ReadPath(path).failure),
              Fields(AtByte(ReadError::BodyAfterOuterObject, 14, OffsetIn::Decompressed)));
}

// The container's contents go through the same grammar: a parse error counts
// its byte in the decompressed contents.
TEST(FirefoxSessionReader, ADamagedBodyInTheContainerSaysWhere)
{
    const TempDir dir;
    const fs::path path = dir / "recovery.jsonlz4";
    WriteFile(path, MozLz4Container(R"({"windows":[]}})"));
    const Reading result = ReadPath(path);
    EXPECT_FALSE(result.read);
    EXPECT_EQ(Fields(result.failure),
              Fields(AtByte(ReadError::BodyAfterOuterObject, 14, OffsetIn::Decompressed)));
    // The words a person reads name the decompressed contents, written out once.
    EXPECT_EQ(ReadFailureText(result.failure),
              "the body is not readable: Parsing failed - content after the outer "
              "object at byte 14 of the decompressed contents");
}

// A JSON null is as if the member were absent: Firefox writes "image":null
// for a tab without an icon.
TEST(FirefoxSessionReader, NullMembersCountAsAbsent)
{
    const struct
    {
        const char* label;
        const char* tab;
        ReadFailure failure;
        const char* tabs; // DescribeTabs when it reads
    } cases[] = {
        {"image null: no favicon",
         R"({"entries":[{"url":"https://a.example/","title":"A"}],"index":1,"image":null})",
         ReadFailure(), "A|https://a.example/||*"},
        {"title null: the address as title",
         R"({"entries":[{"url":"https://a.example/","title":null}],"index":1,"image":"i"})",
         ReadFailure(), "https://a.example/|https://a.example/|i|*"},
        {"url null: as without one", R"({"entries":[{"url":null,"title":"A"}],"index":1})",
         AtPlace(ReadError::TabNoUrl, {1, 1}), ""},
        {"attributes null: as without them, the tab's own image",
         R"({"entries":[{"url":"https://a.example/"}],"index":1,"attributes":null,"image":"i"})",
         ReadFailure(), "https://a.example/|https://a.example/|i|*"},
        {"the attributes' image null: the tab's own image",
         R"({"entries":[{"url":"https://a.example/"}],"index":1,)"
         R"("attributes":{"image":null},"image":"i"})",
         ReadFailure(), "https://a.example/|https://a.example/|i|*"},
        {"entries null and no index: a tab without history, left out",
         R"({"entries":null},{"entries":[{"url":"https://b.example/"}],"index":1})", ReadFailure(),
         "https://b.example/|https://b.example/||*"},
    };
    const TempDir dir;
    const fs::path path = dir / "sessionstore.js";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(path,
                  std::string(R"({"windows":[{"tabs":[)") + c.tab
                      + R"(],"width":1,"height":1,"screenX":0,"screenY":0}]})");
        const Reading result = ReadPath(path);
        EXPECT_EQ(Fields(result.failure), Fields(c.failure));
        if (result.read) {
            EXPECT_EQ(DescribeTabs(result.data.windows.at(0).tabs), c.tabs);
        }
    }
}

// Firefox's state with tabs tabs, each at https://<host>/<number>.
std::string ManyTabsState(const std::string& host, int tabs)
{
    std::string text = R"({"windows":[{"tabs":[)";
    for (int tab = 0; tab < tabs; ++tab)
        text += std::string(tab ? "," : "") + R"({"entries":[{"url":"https://)" + host + "/"
            + std::to_string(tab) + R"("}],"index":1,"attributes":{}})";
    return text + R"(],"width":1,"height":1,"screenX":0,"screenY":0}]})";
}

// A second process rewrites the file in place, in turn with two states of
// the same size, while it is read: each read gives one of them whole, or
// fails with its code; never a session with tabs of both or fewer tabs. The
// container too, which is decoded as the parse goes.
TEST(FirefoxSessionReader, ARewriteUnderTheReadIsNeverHalfASession)
{
    constexpr int kTabs = 20000;
    const std::string plain[] = {ManyTabsState("a.example", kTabs),
                                 ManyTabsState("b.example", kTabs)};
    const struct
    {
        const char* name;
        std::string states[2];
    } files[] = {
        {"sessionstore.js", {plain[0], plain[1]}},
        {"recovery.jsonlz4", {MozLz4Container(plain[0]), MozLz4Container(plain[1])}},
    };
    const TempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const fs::path path = dir / file.name;
        const auto& states = file.states;
        WriteFile(path, states[0]);
        // Ended when the file's turn ends, also on a failed assertion.
        struct Writer
        {
            pid_t pid = fork();
            ~Writer()
            {
                if (pid > 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            }
        } writer;
        ASSERT_NE(writer.pid, -1);
        if (writer.pid == 0) {
            for (int turn = 1;; ++turn) {
                const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
                const std::string& state = states[turn % 2];
                for (std::size_t written = 0; fd >= 0 && written < state.size();) {
                    const ssize_t result =
                        write(fd, state.data() + written, state.size() - written);
                    if (result <= 0)
                        _exit(1);
                    written += static_cast<std::size_t>(result);
                }
                close(fd);
            }
        }
        for (int attempt = 0; attempt < 40; ++attempt) {
            const Reading result = ReadPath(path);
            if (!result.read) {
                EXPECT_NE(result.failure.code, ReadError::None);
                EXPECT_TRUE(result.data.windows.empty());
                continue;
            }
            ASSERT_EQ(result.data.windows.size(), 1u);
            const std::vector<TabData>& tabs = result.data.windows[0].tabs;
            ASSERT_EQ(tabs.size(), static_cast<std::size_t>(kTabs));
            const std::string host = tabs.front().url.substr(0, 17);
            for (const TabData& tab : tabs)
                ASSERT_EQ(tab.url.compare(0, 17, host), 0) << tab.url << " beside " << host;
        }
    }
}

} // namespace
