#include "HeadlessFirefox.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace vandrel::test {

namespace {

// Taking the profile comes within a second or two of the start; the rest
// allows for a machine busy with other tests.
constexpr auto kStartLimit = 30s;
// How long the browser may take to end after SIGTERM before it is killed.
constexpr auto kGracePeriod = 5s;
constexpr auto kPollInterval = 100ms;

// A first run that asks nothing, shows no welcome page and reports nothing,
// so that the browser opens the test's pages and nothing else.
const FirefoxPref kQuietFirstRun[] = {
    {"browser.shell.checkDefaultBrowser", "false"},
    {"browser.startup.homepage_override.mstone", "\"ignore\""},
    {"browser.aboutwelcome.enabled", "false"},
    {"datareporting.policy.dataSubmissionEnabled", "false"},
    {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
};

// The last part of a program's error output, enough to say why it failed.
std::string Tail(const std::string& text)
{
    constexpr std::size_t kShown = 2000;
    return text.size() <= kShown ? text : "..." + text.substr(text.size() - kShown);
}

} // namespace

std::string PrefString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

HeadlessFirefox::HeadlessFirefox(const fs::path& scratch, const std::vector<FirefoxPref>& prefs,
                                 const std::vector<std::string>& urls)
{
    m_program = FindOnPath("firefox-esr");
    if (m_program.empty())
        m_program = FindOnPath("firefox");
    const fs::path env = FindOnPath("env");
    if (m_program.empty() || env.empty())
        return;

    const fs::path folder = scratch / "firefox";
    const fs::path home = folder / "home";
    const fs::path runtime = folder / "runtime";
    m_profile = folder / "profile";
    for (const fs::path& made : {home, runtime, folder / "tmp", m_profile})
        fs::create_directories(made);
    // The XDG runtime folder must be the user's alone, or it is not used.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

    std::ofstream userJs(m_profile / "user.js", std::ios::binary);
    for (const auto& pref : kQuietFirstRun)
        userJs << "user_pref(" << PrefString(pref.name) << ", " << pref.value << ");\n";
    for (const FirefoxPref& pref : prefs)
        userJs << "user_pref(" << PrefString(pref.name) << ", " << pref.value << ");\n";
    userJs.close();
    if (!userJs)
        throw std::runtime_error("cannot write the profile's user.js");

    // env -i: the browser sees these variables and no others (no display, no
    // session bus, no sanitizer options of the test).
    const char* path = std::getenv("PATH");
    std::vector<std::string> command = {env.string(),
                                        "-i",
                                        "PATH=" + std::string(path ? path : ""),
                                        "HOME=" + home.string(),
                                        "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                        "XDG_CACHE_HOME=" + (home / ".cache").string(),
                                        "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                        "XDG_STATE_HOME=" + (home / ".local/state").string(),
                                        "XDG_RUNTIME_DIR=" + runtime.string(),
                                        "TMPDIR=" + (folder / "tmp").string(),
                                        "LANG=C.UTF-8",
                                        "MOZ_HEADLESS=1",
                                        "MOZ_CRASHREPORTER_DISABLE=1",
                                        m_program.string(),
                                        "--headless",
                                        "--no-remote",
                                        "--profile",
                                        m_profile.string()};
    command.insert(command.end(), urls.begin(), urls.end());
    ChildProgram::Options options;
    options.ownProcessGroup = true;
    m_browser.emplace(command, folder, options);
}

HeadlessFirefox::~HeadlessFirefox()
{
    try {
        Stop();
    } catch (const std::exception&) {
        // A destructor cannot report; the browser's processes got SIGKILL
        // unless even that failed.
    }
}

bool HeadlessFirefox::Started()
{
    if (!m_browser) {
        m_problem = "no Firefox to run: neither firefox-esr nor firefox is on PATH"
                    " (scripts/install-deps.sh --tests installs Debian's firefox-esr)";
        return false;
    }
    if (WaitUntil([this] { return fs::exists(m_profile / ".parentlock"); }, kStartLimit))
        return true;
    m_problem = "Firefox (" + m_program.string() + ") did not start: " + m_problem;
    return false;
}

bool HeadlessFirefox::WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    m_problem.clear();
    if (!m_browser) {
        m_problem = "Firefox was never started";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        if (m_browser->HasEnded()) {
            m_problem = "it ended with status " + std::to_string(m_browser->Wait()) + " first";
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_problem = "not within " + std::to_string(limit.count()) + " s";
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    const std::string errors = ErrorOutput();
    if (!errors.empty())
        m_problem += "; its error output:\n" + errors;
    return false;
}

std::optional<std::string> HeadlessFirefox::SavedPref(const std::string& name) const
{
    // prefs.js holds one user_pref("name", value); line per preference.
    const std::string start = "user_pref(" + PrefString(name) + ", ";
    std::ifstream prefs(m_profile / "prefs.js", std::ios::binary);
    std::string line;
    while (std::getline(prefs, line)) {
        if (line.rfind(start, 0) == 0 && line.size() >= start.size() + 2
            && line.compare(line.size() - 2, 2, ");") == 0)
            return line.substr(start.size(), line.size() - start.size() - 2);
    }
    return std::nullopt;
}

void HeadlessFirefox::Stop()
{
    End(true);
}

void HeadlessFirefox::Kill()
{
    End(false);
}

void HeadlessFirefox::End(bool gracefully)
{
    if (!m_browser || m_ended)
        return;
    if (gracefully && !m_browser->HasEnded()) {
        m_browser->Signal(SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kGracePeriod;
        while (!m_browser->HasEnded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollInterval);
    }
    // Also the helper processes (content, sockets, fork server) that outlive
    // the main one.
    m_browser->Signal(SIGKILL);
    m_browser->Wait();
    m_ended = true;
}

std::string HeadlessFirefox::ErrorOutput() const
{
    return m_browser ? Tail(m_browser->Errors()) : std::string();
}

} // namespace vandrel::test
