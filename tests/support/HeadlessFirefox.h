#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChildProgram.h"

namespace vandrel::test {

// One preference of a profile's user.js: its name and its value as
// JavaScript writes it (true, 500, or a string through PrefString).
struct FirefoxPref
{
    std::string name;
    std::string value;
};

// text as a quoted JavaScript string, for a FirefoxPref's value.
std::string PrefString(const std::string& text);

// Debian's firefox-esr (or a firefox) on PATH, started headless as a real
// second process in a throw-away profile below scratch, for the tests that
// need the browser's own reading or writing. Its home, XDG folders and
// temporary folder lie below scratch too, and it sees no other environment,
// so nothing of the machine's user is read or changed. It is ended, and
// every process of it reaped or killed, when the object goes: destroy it
// before the folder that holds scratch.
class HeadlessFirefox
{
public:
    // Writes the profile's user.js with prefs and starts the browser on urls.
    HeadlessFirefox(const std::filesystem::path& scratch, const std::vector<FirefoxPref>& prefs,
                    const std::vector<std::string>& urls = {});
    ~HeadlessFirefox();
    HeadlessFirefox(const HeadlessFirefox&) = delete;
    HeadlessFirefox& operator=(const HeadlessFirefox&) = delete;

    // Waits (bounded) until the browser has taken its profile; false, with
    // Problem saying why, when no Firefox is on PATH, or it ended or did not
    // get that far in time: a test then skips, there is no browser to ask.
    bool Started();

    // Polls condition until it holds; false, with Problem saying why, when
    // limit passes first or the browser ends.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit);

    // The value that the profile's prefs.js records for name, as written
    // there; nothing when it records none. Firefox writes prefs.js soon after
    // a preference changes.
    std::optional<std::string> SavedPref(const std::string& name) const;

    // Ends the browser as a user's shutdown signal does (SIGTERM, then
    // SIGKILL after a grace period), or at once as a crash does (SIGKILL);
    // either waits for its end. Nothing happens when it has ended already.
    void Stop();
    void Kill();

    const std::filesystem::path& Profile() const { return m_profile; }
    // Why the last Started or WaitUntil was false, with the browser's own
    // error output when it wrote any.
    const std::string& Problem() const { return m_problem; }

private:
    void End(bool gracefully);
    std::string ErrorOutput() const;

    std::filesystem::path m_program;
    std::filesystem::path m_profile;
    std::optional<ChildProgram> m_browser;
    bool m_ended = false;
    std::string m_problem;
};

} // namespace vandrel::test
