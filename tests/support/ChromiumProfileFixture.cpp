/*
 * Builds a Chromium user data folder on disk for tests. It writes a Local State JSON that names
 * profiles, session files in SNSS form made by the testdata writers, and stray entries that no
 * profile or session should match. One file also gets a fixed time of change.
 */
#include "ChromiumProfileFixture.h"

#include <utime.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "TestSupport.h"
#include "testing/SnssWriter.h"

namespace vandrel::test {

namespace {

using namespace vandrel::testdata;

// A Session_ file of one window, placed as Chromium places every window,
// with one tab at url.
std::string OneTabSession(const std::string& url)
{
    // The commands refer to the window as 1 and to the tab as 2, so those numbers must agree
    // across the five commands.
    SnssFile file;
    file.Add(SetWindowType(1)).Add(SetWindowBounds3(1, 0, 0, 800, 600, 1));
    file.Add(SetTabWindow(1, 2)).Add(SetTabIndexInWindow(2, 0));
    file.Add(UpdateTabNavigation(2, 0, url, u"Tab"));
    return file.Bytes();
}

} // namespace

void WriteChromiumUserData(const std::filesystem::path& userData)
{
    // Local State lists "Profile 2", which gets no folder, while "Profile 9" gets a folder but no
    // entry, so both kinds of mismatch are present.
    WriteFile(userData / "Local State",
              R"({"browser":{"enabled_labs_experiments":[]},"profile":{"info_cache":{)"
              R"("Default":{"avatar_icon":"chrome://theme/IDR_PROFILE_AVATAR_26",)"
              R"("name":"Person 1"},"Profile 1":{"name":"Work \u00e9"},)"
              R"("Profile 2":{"name":"Gone"}},"last_used":"Default"}})");
    const std::filesystem::path sessions = userData / "Default" / "Sessions";
    WriteFile(userData / "Default" / "Preferences", "{}");
    // The three Session_ files differ only in their number and URL. Their names sort in ascending
    // order.
    WriteFile(sessions / "Session_13379996400000000", OneTabSession("https://older.example/"));
    WriteFile(sessions / "Session_13380000000000000", OneTabSession("https://previous.example/"));
    WriteFile(sessions / "Session_13380003600000000", OneTabSession("https://current.example/"));
    // The closed-tab file holds only tab 5's commands and no window.
    SnssFile closed;
    closed.Add(SelectedNavigationInTab(5, 0))
        .Add(RestoreUpdateTabNavigation(5, 0, "https://closed.example/", u"Closed"));
    WriteFile(sessions / "Tabs_13380003600000000", closed.Bytes());
    WriteFile(sessions / "notes.txt", "not a session\n");
    const std::filesystem::path old = userData / "Profile 1" / "Current Session";
    WriteFile(old, OneTabSession("https://old.example/"));
    // This is set after WriteFile, since writing the file again would reset its time.
    const utimbuf changed = {1700000000, 1700000000};
    if (utime(old.c_str(), &changed) != 0)
        throw std::runtime_error("cannot set the time of " + old.string());
    WriteFile(userData / "Profile 9" / "Preferences", "{}");
    // An empty folder with no Preferences.
    std::filesystem::create_directories(userData / "Guest");
}

} // namespace vandrel::test
