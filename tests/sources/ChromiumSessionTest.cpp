// The session file of a real Chromium (Debian's chromium), written while it
// runs under a virtual X server and after it ends as a user's shutdown
// signal ends it: two windows of local pages, one with a non-ASCII title,
// one pinned (by a small extension, as no switch pins a tab), each found
// with its address, title and pin. Skips when no Chromium or X server
// can start.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProgram.h"
#include "sources/ChromeSessionReader.h"

using namespace vandrel;
using vandrel::test::ChildProgram;
using vandrel::test::FindOnPath;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

// A page whose title Chromium records: set at load, then the entry touched
// by replaceState so that the navigation is written again with it.
std::string Page(const std::string& title)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title
        + "</title></head><body><p>" + title
        + "</p><script>addEventListener('load', () => history.replaceState({loaded: 1}, ''));"
          "</script></body></html>";
}

// The newest Session_ file of the user data folder's default profile, read;
// nothing while there is none or it does not read.
std::optional<SessionData> ReadNewestSession(const fs::path& userData)
{
    std::error_code error;
    fs::path newest;
    for (const auto& entry : fs::directory_iterator(userData / "Default" / "Sessions", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Session_", 0) == 0 && (newest.empty() || name > newest.filename().string()))
            newest = entry.path();
    }
    if (newest.empty())
        return std::nullopt;
    SessionSource source;
    source.kind = SourceKind::ChromeSessionFile;
    source.path = newest;
    SessionData data;
    ReadFailure failure;
    if (!ChromeSessionReader().Read(source, {}, data, failure))
        return std::nullopt;
    return data;
}

// Windows as lines of address|title per tab.
std::string Describe(const SessionData& data)
{
    std::string text;
    for (const WindowData& window : data.windows) {
        for (const TabData& tab : window.tabs)
            text += "[" + tab.url + "|" + tab.title + (tab.pinned ? " pinned" : "") + "]";
        text += "\n";
    }
    return text;
}

// An extension that pins every tab whose address ends in pinnedEnding, as a
// person's "Pin" would: the browser moves it to the front of its window.
fs::path WritePinningExtension(const fs::path& folder, const std::string& pinnedEnding)
{
    fs::create_directories(folder);
    test::WrittenFile(folder / "manifest.json",
                      R"({"manifest_version": 3, "name": "pin", "version": "1",)"
                      R"( "background": {"service_worker": "pin.js"}, "permissions": ["tabs"]})");
    test::WrittenFile(folder / "pin.js",
                      "const ending = '" + pinnedEnding
                          + "';\n"
                            "async function pin() {\n"
                            "  for (const tab of await chrome.tabs.query({}))\n"
                            "    if (!tab.pinned && (tab.url || '').endsWith(ending))\n"
                            "      await chrome.tabs.update(tab.id, {pinned: true});\n"
                            "}\n"
                            "chrome.tabs.onUpdated.addListener(pin);\n"
                            "pin();\n");
    return folder;
}

// Chromium and the X server it draws on, both ended with the object.
class ChromiumUnderXvfb
{
public:
    explicit ChromiumUnderXvfb(const fs::path& scratch) : m_folder(scratch)
    {
        m_chromium = FindOnPath("chromium");
        const fs::path xvfb = FindOnPath("Xvfb");
        if (m_chromium.empty() || xvfb.empty()) {
            m_problem = "no chromium or Xvfb on PATH (scripts/install-deps.sh --tests installs "
                        "Debian's chromium and xvfb)";
            return;
        }
        for (const char* made : {"home", "runtime", "tmp", "profile", "xvfb", "browser", "opener"})
            fs::create_directories(m_folder / made);
        fs::permissions(m_folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        ChildProgram::Options own;
        own.ownProcessGroup = true;
        // The X server writes the display it took to its standard output.
        m_xvfb.emplace(std::vector<std::string>{xvfb.string(), "-displayfd", "1", "-screen", "0",
                                                "1280x1024x24", "-nolisten", "tcp"},
                       m_folder / "xvfb", own);
        if (!WaitUntil([this] { return !m_xvfb->Output().empty() || m_xvfb->HasEnded(); }, 20s)
            || m_xvfb->HasEnded()) {
            m_problem = "Xvfb did not start: " + m_xvfb->Errors();
            return;
        }
        m_display = ":" + m_xvfb->Output().substr(0, m_xvfb->Output().find('\n'));
    }

    ~ChromiumUnderXvfb()
    {
        End();
        if (m_xvfb) {
            m_xvfb->Signal(SIGKILL);
            m_xvfb->Wait();
        }
    }

    const std::string& Problem() const { return m_problem; }
    fs::path UserData() const { return m_folder / "profile"; }

    // Starts the browser with arguments: switches, then the addresses it
    // opens in one window.
    bool Start(const std::vector<std::string>& arguments)
    {
        if (m_display.empty())
            return false;
        ChildProgram::Options own;
        own.ownProcessGroup = true;
        m_browser.emplace(Command(arguments), m_folder / "browser", own);
        return true;
    }

    // Opens url in a new window of the running browser: a second start
    // hands it over and ends.
    void OpenWindow(const std::string& url)
    {
        std::vector<std::string> urls = {"--new-window", url};
        ChildProgram opener(Command(urls), m_folder / "opener");
        opener.Wait();
    }

    bool Running() { return m_browser && !m_browser->HasEnded(); }

    // SIGTERM, as a user's session ends it, then the whole group killed
    // after a grace period.
    void End()
    {
        if (!m_browser)
            return;
        m_browser->Signal(SIGTERM);
        WaitUntil([this] { return m_browser->HasEnded(); }, 20s);
        m_browser->Signal(SIGKILL);
        m_browser->Wait();
        m_browser.reset();
    }

    std::string Errors() const
    {
        return m_browser ? m_browser->Errors().substr(0, 2000) : std::string();
    }

private:
    // env -i: the browser sees these variables and no others.
    std::vector<std::string> Command(const std::vector<std::string>& arguments) const
    {
        const char* path = std::getenv("PATH");
        std::vector<std::string> command = {FindOnPath("env").string(),
                                            "-i",
                                            "PATH=" + std::string(path ? path : ""),
                                            "HOME=" + (m_folder / "home").string(),
                                            "XDG_CONFIG_HOME="
                                                + (m_folder / "home/.config").string(),
                                            "XDG_CACHE_HOME=" + (m_folder / "home/.cache").string(),
                                            "XDG_RUNTIME_DIR=" + (m_folder / "runtime").string(),
                                            "TMPDIR=" + (m_folder / "tmp").string(),
                                            "LANG=C.UTF-8",
                                            "DISPLAY=" + m_display,
                                            m_chromium.string(),
                                            "--user-data-dir=" + UserData().string(),
                                            "--no-sandbox",
                                            "--disable-gpu",
                                            "--no-first-run",
                                            "--no-default-browser-check",
                                            "--disable-background-networking",
                                            "--disable-component-update",
                                            "--disable-sync",
                                            "--disable-quic",
                                            "--password-store=basic"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    fs::path m_folder;
    fs::path m_chromium;
    std::string m_display;
    std::string m_problem;
    std::optional<ChildProgram> m_xvfb;
    std::optional<ChildProgram> m_browser;
};

TEST(ChromiumSessionTest, TheSessionFileOfARealChromiumReadsEveryWindowAddressAndTitle)
{
    const test::TempDir scratch;
    const std::string first = "file://"
        + test::WrittenFile(scratch / "first.html",
                            Page("Gr\xC3\xBC\xC3\x9F"
                                 "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC"))
              .string();
    const std::string second =
        "file://" + test::WrittenFile(scratch / "second.html", Page("Second page")).string();
    const std::string third =
        "file://" + test::WrittenFile(scratch / "third.html", Page("Third page")).string();
    // The second page is pinned, and so first in its window.
    const std::string expected = "[" + second + "|Second page pinned][" + first
        + "|Gr\xC3\xBC\xC3\x9F"
          "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC]\n["
        + third + "|Third page]\n";

    ChromiumUnderXvfb chromium(scratch.Path());
    const fs::path extension = WritePinningExtension(scratch / "pinning", "/second.html");
    if (!chromium.Start({"--load-extension=" + extension.string(), first, second}))
        GTEST_SKIP() << chromium.Problem();
    std::string seen;
    const auto holdsBothPages = [&] {
        const std::optional<SessionData> session = ReadNewestSession(chromium.UserData());
        seen = session ? Describe(*session) : "no Session_ file that reads";
        return session && session->windows.size() == 1 && session->windows[0].tabs.size() == 2
            && !session->windows[0].tabs[0].title.empty()
            && !session->windows[0].tabs[1].title.empty();
    };
    if (!WaitUntil([&] { return holdsBothPages() || !chromium.Running(); }, 90s)
        || !chromium.Running())
        GTEST_SKIP() << "Chromium did not write its first window (its session reads as " << seen
                     << "): " << chromium.Errors();

    chromium.OpenWindow(third);
    // Read while the browser runs: the file may end inside a record.
    std::string running;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::optional<SessionData> session = ReadNewestSession(chromium.UserData());
            running = session ? Describe(*session) : "";
            return running == expected;
        },
        60s))
        << "the running browser's session reads as\n"
        << running;

    chromium.End();
    const std::optional<SessionData> ended = ReadNewestSession(chromium.UserData());
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(Describe(*ended), expected);
    EXPECT_EQ(ended->notice.code, ReadError::None);
    const auto selected = std::count_if(ended->windows.begin(), ended->windows.end(),
                                        [](const WindowData& window) { return window.selected; });
    EXPECT_EQ(selected, 1);
}

} // namespace
