/*
 * Gathers each platform's inputs for the rules in StorePathRules and passes them on. On Windows
 * these are wxStandardPaths folders and the application name; on macOS the home folder; elsewhere
 * the home folder, XDG_CONFIG_HOME and the xdg-user-dirs file. The public functions forward to the
 * one platform branch compiled in. GetDefaultFirefoxStorePath also asks FindFirefoxProfiles which
 * profile is used, and falls back to the profiles folder when none qualifies.
 */
#include "stores/StoreLocations.h"

#include <cstdint>

#include <wx/filename.h>

#include "platform/InputFile.h"
#include "stores/FirefoxProfiles.h"
#include "text/TextConversion.h"

#if defined(__WINDOWS__)
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/stdpaths.h>
#elif !defined(__DARWIN__)
#include <wx/utils.h>
#endif

namespace vandrel {

namespace {

#if defined(__WINDOWS__)

// wxStandardPaths::Get() asserts when there is no application object (a
// headless caller); the traits give the same object without asserting.
wxStandardPaths& StandardPaths()
{
    return wxAppConsole::GetValidTraits().GetStandardPaths();
}

// What WindowsChromeStorePath and WindowsChromiumFolders take: the local
// application-data folder as wxStandardPaths reports it, and the name it
// appended.
void UserLocalDataDir(wxString& userLocalDataDir, wxString& appName)
{
    // With an application object, the local data folder ends in the application's name, and that
    // name is returned for WindowsLocalDataFolder to strip.
    if (wxTheApp) {
        userLocalDataDir = StandardPaths().GetUserLocalDataDir();
        appName = wxTheApp->GetAppName();
        return;
    }
    // Without an application object GetUserLocalDataDir() would read the
    // missing object's name; the cache folder is the local application-data
    // folder itself, with no name appended.
    userLocalDataDir = StandardPaths().GetUserDir(wxStandardPaths::Dir_Cache);
    // An empty name leaves WindowsLocalDataFolder to add only the trailing separator.
    appName.clear();
}

wxString ChromeStorePath()
{
    wxString userLocalDataDir, appName;
    UserLocalDataDir(userLocalDataDir, appName);
    return WindowsChromeStorePath(userLocalDataDir, appName, wxFileName::GetPathSeparator());
}

std::vector<ChromiumUserDataFolder> ChromiumFolders()
{
    wxString userLocalDataDir, appName;
    UserLocalDataDir(userLocalDataDir, appName);
    return WindowsChromiumFolders(userLocalDataDir, appName, StandardPaths().GetUserConfigDir(),
                                  wxFileName::GetPathSeparator());
}

FirefoxFolders FirefoxStoreFolders()
{
    const wxUniChar separator = wxFileName::GetPathSeparator();
    // On Windows, GetUserConfigDir is the roaming application-data folder, where Mozilla\Firefox
    // lives.
    FirefoxFolders folders = WindowsFirefoxFolders(StandardPaths().GetUserConfigDir(), separator);
    folders.oldFirefoxData =
        OldFirefoxDataFolder(StandardPaths().GetUserDir(wxStandardPaths::Dir_Desktop), separator);
    return folders;
}

#elif defined(__DARWIN__)

wxString ChromeStorePath()
{
    return MacChromeStorePath(wxFileName::GetHomeDir());
}

std::vector<ChromiumUserDataFolder> ChromiumFolders()
{
    return MacChromiumFolders(wxFileName::GetHomeDir());
}

FirefoxFolders FirefoxStoreFolders()
{
    return MacFirefoxFolders(wxFileName::GetHomeDir());
}

#else

wxString ChromeStorePath()
{
    wxString xdgConfigHome;
    // An unset variable leaves xdgConfigHome empty, which the path rules treat as home +
    // "/.config".
    wxGetEnv("XDG_CONFIG_HOME", &xdgConfigHome);
    return LinuxChromeStorePath(wxFileName::GetHomeDir(), xdgConfigHome);
}

std::vector<ChromiumUserDataFolder> ChromiumFolders()
{
    wxString xdgConfigHome;
    wxGetEnv("XDG_CONFIG_HOME", &xdgConfigHome);
    return LinuxChromiumFolders(wxFileName::GetHomeDir(), xdgConfigHome);
}

FirefoxFolders FirefoxStoreFolders()
{
    const wxString home = wxFileName::GetHomeDir();
    wxString xdgConfigHome;
    wxGetEnv("XDG_CONFIG_HOME", &xdgConfigHome);
    // Uses the same fallback as the rules' Linux config folder, so that user-dirs.dirs is read
    // from the same place.
    const wxString configFolder = xdgConfigHome.empty() ? home + "/.config" : xdgConfigHome;
    // xdg-user-dirs writes a few lines; more is not that file.
    constexpr std::uint64_t kMaxUserDirsSize = 64 << 10;
    FirefoxFolders folders = LinuxFirefoxFolders(home);
    // When the text holds no usable desktop setting, LinuxDesktopFolder falls back to home +
    // "/Desktop".
    folders.oldFirefoxData = OldFirefoxDataFolder(
        LinuxDesktopFolder(
            home, ReadSmallFile(PathFromText(configFolder + "/user-dirs.dirs"), kMaxUserDirsSize)),
        '/');
    return folders;
}

#endif

} // namespace

void GetDefaultChromeStorePath(wxString& path)
{
    path = ChromeStorePath();
}

std::vector<ChromiumUserDataFolder> DefaultChromiumFolders()
{
    return ChromiumFolders();
}

FirefoxFolders DefaultFirefoxFolders()
{
    return FirefoxStoreFolders();
}

bool GetDefaultFirefoxStorePath(wxString& path)
{
    const FirefoxFolders folders = FirefoxStoreFolders();
    const FirefoxProfiles found = FindFirefoxProfiles(folders);
    // When no profile qualifies, path holds the profiles folder itself.
    if (found.used == FirefoxProfiles::kNone) {
        path = folders.profiles;
        return false;
    }
    path = ProfileSessionsFolder(found.profiles[found.used], folders.separator);
    return true;
}

} // namespace vandrel
