/*
 * Implements the helpers declared in GuiTest.h. InstallStandInBrowser sets g_browserDir, fills it
 * with a recording script, a desktop entry and a mimeapps.list, and points PATH, the XDG
 * directories and HOME into it; each browser launch then appends a line to the log that
 * BrowserLaunches reads back. LaunchLog depends on g_browserDir, so InstallStandInBrowser must run
 * before any launch is read or cleared. WaitFor pumps the event loop through ProcessPendingEvents
 * until a deadline, and ShowOnScreen and WaitForBrowserLaunches build on it.
 */
#include "GuiTest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/memconf.h>

namespace fs = std::filesystem;

namespace {
fs::path g_browserDir;

fs::path LaunchLog()
{
    return g_browserDir / "launched.txt";
}

void WriteTextFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
} // namespace

int GuiTestModalHook::Enter(wxDialog* dialog)
{
    const int answer = wxTestingModalHook::Enter(dialog);
    // The base hook yields wxID_NONE for a dialog no expectation answered; mapping it to
    // wxID_CANCEL gives the code under test an ordinary cancel to handle.
    return answer == wxID_NONE ? wxID_CANCEL : answer;
}

void GuiTestModalHook::ReportFailure(const wxString& message)
{
    ADD_FAILURE() << message.utf8_string();
}

bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is checked before the deadline, so one already true returns at once without
    // pumping; one that turns true after ten seconds still yields false.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ProcessPendingEvents()
{
    // Queued events first, then native toolkit events, then idle processing, where wxWidgets
    // deletes windows that were destroyed.
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
}

void ShowOnScreen(wxWindow* window)
{
    window->Show();
    // A failed ASSERT_TRUE here returns only from this helper; the calling test keeps running.
    ASSERT_TRUE(WaitFor([window] { return window->IsShownOnScreen(); }));
    // Let the toolkit finish mapping and drawing before input is simulated.
    for (int i = 0; i < 20; ++i) {
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

wxPoint ScreenCentre(const wxWindow* window)
{
    const wxSize size = window->GetSize();
    // For an 80x80 window the point is (40, 40) converted to screen coordinates.
    return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

std::vector<std::string> BrowserLaunches()
{
    std::vector<std::string> launches;
    std::ifstream log(LaunchLog());
    // With no log file the stream fails at once and the list is empty.
    for (std::string line; std::getline(log, line);)
        launches.push_back(line);
    return launches;
}

void ClearBrowserLaunches()
{
    // Removing a log that does not exist returns false without throwing, so clearing twice is
    // harmless.
    fs::remove(LaunchLog());
}

bool WaitForBrowserLaunches(std::size_t count)
{
    return WaitFor([count] { return BrowserLaunches().size() >= count; });
}

void InstallStandInBrowser()
{
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/vandrel-gui-test-XXXXXX";
    g_browserDir = mkdtemp(pattern);
    const fs::path recorder = g_browserDir / "bin" / "xdg-open";
    // printf '%s\n' writes the first argument verbatim, one line per launch, appending to the log.
    WriteTextFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + LaunchLog().string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    // GIO, which GTK asks first, finds the default handler of a URL scheme
    // through mimeapps.list; xdg-open is wxWidgets' fallback.
    WriteTextFile(
        g_browserDir / "data" / "applications" / "vandrel-test-browser.desktop",
        "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + recorder.string()
            + " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n");
    WriteTextFile(g_browserDir / "config" / "mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/http=vandrel-test-browser.desktop\n"
                  "x-scheme-handler/https=vandrel-test-browser.desktop\n");
    const char* path = std::getenv("PATH");
    const std::string searchPath =
        (g_browserDir / "bin").string() + (path ? ":" + std::string(path) : "");
    setenv("PATH", searchPath.c_str(), 1);
    setenv("XDG_DATA_HOME", (g_browserDir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_browserDir / "config").c_str(), 1);
    unsetenv("BROWSER");
    // An empty home of its own, so that no test ever scans the real profiles.
    fs::create_directories(g_browserDir / "home");
    setenv("HOME", (g_browserDir / "home").c_str(), 1);
}

void RemoveStandInBrowser()
{
    std::error_code ignored;
    fs::remove_all(g_browserDir, ignored);
}

GuiTest::GuiTest()
{
    // Set returns the previous configuration, which is deleted, so each test starts from an empty
    // in-memory one.
    delete wxConfigBase::Set(new wxMemoryConfig);
}

void GuiTest::SetUp()
{
    ClearBrowserLaunches();
}

void GuiTest::TearDown()
{
    // Events still queued are handled before the log is cleared, so launches they cause do not
    // carry into the next test.
    ProcessPendingEvents();
    ClearBrowserLaunches();
}
