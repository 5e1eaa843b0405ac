#pragma once

#include <cstdint>
#include <string>

#include "platform/FilePath.h"

namespace vandrel {

// The browsers of the Chromium family whose session files Vandrel lists, and
// how their files are named where they are listed and read.
enum class ChromiumBrowser : std::uint8_t { Chrome, Chromium, Edge, Brave, Vivaldi, Opera };

// The browser's name as the listed names say it: "Chrome", "Edge", ...
const char* ChromiumBrowserName(ChromiumBrowser browser);

// Where each browser keeps its user data folder, below the system's folder
// for it, parts separated by '/': on Linux below $XDG_CONFIG_HOME (else
// ~/.config), on macOS below ~/Library/Application Support, on Windows below
// the local application-data folder, or the roaming one for Opera. Opera's
// user data folder is its profile folder too.
struct ChromiumUserDataPlace
{
    ChromiumBrowser browser;
    const char* onLinux;
    const char* onMac;
    const char* onWindows;
    bool windowsRoaming; // below the roaming application-data folder
};
extern const ChromiumUserDataPlace kChromiumUserDataPlaces[6];

// The browser whose user data folder holds path: the innermost folder of
// path whose last parts are one of kChromiumUserDataPlaces' (ASCII case
// ignored, as macOS and Windows ignore it); Chromium when there is none.
ChromiumBrowser ChromiumBrowserOfPath(const FilePath& path);

// Chromium's session files of a profile: the folder of today's (Chrome 86
// and later), and the names of the older ones, directly in the profile
// folder, in the order the list shows them.
constexpr char kChromiumSessionsFolder[] = "Sessions";
extern const char* const kOldChromiumSessionFileNames[4];

// Whether fileName is one that Chromium gives a session file in the
// Sessions folder: Session_<time> or Tabs_<time>.
bool IsChromiumSessionsFileName(const std::string& fileName);

// The time a session file is dated at, in milliseconds since 1970: its
// name's (SnssTimeOfName), else its time of change.
std::int64_t ChromeSessionMilliseconds(const std::string& fileName, std::int64_t modifiedSeconds);

// The name a Chromium session file is listed and read under: the browser
// whose folder it lies in, what it holds, its file name and when it was
// written, e.g. "Chrome – current session (Session_13380000000000000,
// 2024-12-30 03:40)". Chromium keeps two Session_ files, the one it writes
// and the one of the session before (which it restores from), and deletes
// older ones when it starts: the newest Session_ file in path's folder is
// the current session, the one before it the previous, any older one an
// older session; "Current Session" and "Last Session" are the same before
// Chrome 86. Tabs_ files and "Current Tabs", "Last Tabs" hold the closed
// tabs and windows.
std::string ChromeSessionName(const FilePath& path, std::int64_t milliseconds);

// ChromeSessionName of the file at path, dated by ChromeSessionMilliseconds;
// "cannot be opened" in place of a time when it cannot.
std::string ListedChromeSessionName(const FilePath& path);

} // namespace vandrel
