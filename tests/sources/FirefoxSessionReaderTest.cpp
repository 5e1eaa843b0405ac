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
#include "TestSupport.h"
#include "sources/FirefoxSessionFiles.h"
#include "text/UtcTime.h"
#include "session/SessionFile.h"
#include "testing/MozLz4Writer.h"

using namespace vandrel;

namespace fs = std::filesystem;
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

struct Read
{
    bool read;
    SessionData session;
    std::string reason;
};

Read ReadFirefoxFile(const fs::path& path)
{
    Read result;
    result.read = ReadSessionData(path.string(), result.session, result.reason);
    return result;
}

std::string Windows(const SessionData& session)
{
    const std::string described = DescribeSession(session);
    return described.substr(described.find('['));
}

TEST(FirefoxSessionFile, ReadsTheContainerAndThePlainFile)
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
        const Read result = ReadFirefoxFile(file.path);
        ASSERT_TRUE(result.read) << result.reason;
        EXPECT_EQ(result.session.name, file.name + LocalMinuteText(kLastUpdate) + ")");
        EXPECT_EQ(result.session.Seconds(), kLastUpdate);
        EXPECT_EQ(Windows(result.session), kWindows);
    }
}

TEST(FirefoxSessionFile, WithoutLastUpdateTheFileTimeCounts)
{
    const TempDir dir;
    const fs::path path = dir / "previous.jsonlz4";
    WriteFile(path, MozLz4Container(R"({"windows":[],"session":{"state":"stopped"}})"));
    const utimbuf times{1700000000, 1700000000}; // 2023-11-14 22:13:20 UTC
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    const Read result = ReadFirefoxFile(path);
    ASSERT_TRUE(result.read) << result.reason;
    EXPECT_EQ(result.session.Seconds(), 1700000000);
    EXPECT_EQ(result.session.name,
              "Firefox \u2013 previous session (previous.jsonlz4, " + LocalMinuteText(1700000000)
                  + ")");
}

TEST(FirefoxSessionFile, NamesForWhatTheFileHolds)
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
std::string WithStatedSize(std::string container, std::uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        container[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return container;
}

TEST(FirefoxSessionFile, RefusesABrokenContainerWithTheReason)
{
    const std::string body = kFirefoxState;
    const std::string good = MozLz4Container(body);
    const auto size = static_cast<std::uint32_t>(body.size());
    const struct
    {
        const char* label;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"wrong magic", "mozLz41" + good.substr(7),
         "not a Firefox compressed file: it does not begin with \"mozLz40\""},
        {"header cut short", good.substr(0, 10), "the compressed file ends inside its header"},
        {"size field larger", WithStatedSize(good, size + 1),
         "the compressed data holds " + std::to_string(size) + " bytes, not the "
             + std::to_string(size + 1) + " its header states"},
        {"size field smaller", WithStatedSize(good, size - 1),
         "the compressed data holds " + std::to_string(size) + " bytes, not the "
             + std::to_string(size - 1) + " its header states"},
        {"size field far smaller", WithStatedSize(good, size / 2),
         "the compressed data is damaged, cut short or larger than its header states"},
        {"size field absurd", WithStatedSize(good, 0xFFFFFFF0u),
         "the compressed file states a size of 4294967280 bytes, more than its "
             + std::to_string(good.size() - 12) + " bytes can hold"},
        {"block cut short", good.substr(0, good.size() - 5),
         "the compressed data is damaged, cut short or larger than its header states"},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = dir / "recovery.jsonlz4";
        WriteFile(path, c.bytes);
        const Read result = ReadFirefoxFile(path);
        EXPECT_FALSE(result.read);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_TRUE(result.session.windows.empty());
    }
}

// The container's contents go through the same grammar: a parse error counts
// its byte in the decompressed contents.
TEST(FirefoxSessionFile, ADamagedBodyInTheContainerSaysWhere)
{
    const TempDir dir;
    const fs::path path = dir / "recovery.jsonlz4";
    WriteFile(path, MozLz4Container(R"({"windows":[]}})"));
    const Read result = ReadFirefoxFile(path);
    EXPECT_FALSE(result.read);
    EXPECT_EQ(result.reason,
              "the body is not readable: Parsing failed - content after the outer "
              "object at byte 14 of the decompressed contents");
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
// fails with a reason; never a session with tabs of both or fewer tabs.
TEST(FirefoxSessionFile, ARewriteUnderTheReadIsNeverHalfASession)
{
    constexpr int kTabs = 20000;
    const std::string states[] = {ManyTabsState("a.example", kTabs),
                                  ManyTabsState("b.example", kTabs)};
    const TempDir dir;
    const fs::path path = dir / "sessionstore.js";
    WriteFile(path, states[0]);
    // Ended when the test ends, also on a failed assertion.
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
                const ssize_t result = write(fd, state.data() + written, state.size() - written);
                if (result <= 0)
                    _exit(1);
                written += static_cast<std::size_t>(result);
            }
            close(fd);
        }
    }
    for (int attempt = 0; attempt < 40; ++attempt) {
        const Read result = ReadFirefoxFile(path);
        if (!result.read) {
            EXPECT_FALSE(result.reason.empty());
            continue;
        }
        ASSERT_EQ(result.session.windows.size(), 1u);
        const std::vector<TabData>& tabs = result.session.windows[0].tabs;
        ASSERT_EQ(tabs.size(), static_cast<std::size_t>(kTabs));
        const std::string host = tabs.front().url.substr(0, 17);
        for (const TabData& tab : tabs)
            ASSERT_EQ(tab.url.compare(0, 17, host), 0) << tab.url << " beside " << host;
    }
}

} // namespace
