#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "sources/ChromeSessionFiles.h"

namespace vandrel {

// The path rules behind the default store locations, apart from the platform
// queries that feed them (per-user folders, environment), so that the rules of
// every platform can be checked on any platform; the one look at the disk is
// Linux's test of which Chrome is installed. Components are appended without
// looking for a separator already present.

// The folder of Session Buddy's database in a profile's "databases" folder:
// Chrome's WebSQL folder of the extension's origin.
constexpr char kSessionBuddyFolderName[] = "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";

// Session Buddy's database folder inside a Chrome user-data folder: the
// profile "Default", then "databases", then the extension's own folder.
wxString SessionBuddyStoreIn(const wxString& chromeUserDataFolder, wxUniChar separator);

// Windows. userLocalDataDir is what wxStandardPaths::GetUserLocalDataDir()
// reports: the local application-data folder, a separator and appName. The
// application's name is cut off again, leaving the folder with one trailing
// separator (also when appName is empty and nothing was appended).
wxString WindowsChromeStorePath(const wxString& userLocalDataDir, const wxString& appName,
                                wxUniChar separator);

// The user data folder of a browser of the Chromium family, which holds its
// "Local State" and its profiles' folders.
struct ChromiumUserDataFolder
{
    ChromiumBrowser browser;
    wxString folder;
};

// The browsers' user data folders of kChromiumUserDataPlaces, in its order.
// Windows: userLocalDataDir and appName as for WindowsChromeStorePath;
// roamingDataDir is what wxStandardPaths::GetUserConfigDir() reports.
std::vector<ChromiumUserDataFolder> WindowsChromiumFolders(const wxString& userLocalDataDir,
                                                           const wxString& appName,
                                                           const wxString& roamingDataDir,
                                                           wxUniChar separator);
// Linux: below xdgConfigHome when that is not empty, else home/.config.
std::vector<ChromiumUserDataFolder> LinuxChromiumFolders(const wxString& home,
                                                         const wxString& xdgConfigHome);
// macOS: below home/Library/Application Support.
std::vector<ChromiumUserDataFolder> MacChromiumFolders(const wxString& home);

// Where Firefox keeps its profiles.ini (the Firefox folder) and the folder
// below which it creates profiles, with the separator of their platform.
struct FirefoxFolders
{
    wxString firefox;
    wxString profiles;
    wxUniChar separator;
    // Where Firefox's Refresh leaves the old profiles, or empty.
    wxString oldFirefoxData = wxString();
};

// The folder into which Firefox's Refresh moves the old profile: "Old Firefox
// Data" on the user's desktop.
wxString OldFirefoxDataFolder(const wxString& desktop, wxUniChar separator);

// roamingDataDir is what wxStandardPaths::GetUserConfigDir() reports.
FirefoxFolders WindowsFirefoxFolders(const wxString& roamingDataDir, wxUniChar separator);

// Linux. Chrome's folder lies in xdgConfigHome when that is not empty (as
// Chrome itself reads $XDG_CONFIG_HOME), else in home/.config; it is
// "google-chrome", or "chromium" when only Chromium is installed, that is
// when the google-chrome folder is absent and the chromium folder present.
wxString LinuxChromeStorePath(const wxString& home, const wxString& xdgConfigHome);
// Firefox keeps its profiles directly in its folder.
FirefoxFolders LinuxFirefoxFolders(const wxString& home);
// The user's desktop folder: XDG_DESKTOP_DIR of userDirsText, the text of
// user-dirs.dirs ("$HOME/..." or an absolute path in double quotes, as
// xdg-user-dirs writes it), else home/Desktop.
wxString LinuxDesktopFolder(const wxString& home, const std::string& userDirsText);

// macOS, below the user's home folder (the desktop is home/Desktop).
wxString MacChromeStorePath(const wxString& home);
FirefoxFolders MacFirefoxFolders(const wxString& home);

} // namespace vandrel
