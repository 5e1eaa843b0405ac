#include "stores/StorePathRules.h"

#include <wx/filefn.h>

namespace {

constexpr char kSessionBuddyFolder[] = "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";

} // namespace

wxString SessionBuddyStoreIn(const wxString& chromeUserDataFolder, wxUniChar separator)
{
    wxString path(chromeUserDataFolder);
    path << separator << "Default" << separator << "databases" << separator << kSessionBuddyFolder;
    return path;
}

wxString WindowsChromeStorePath(const wxString& userLocalDataDir, const wxString& appName,
                                wxUniChar separator)
{
    wxString localDataFolder;
    if (!userLocalDataDir.EndsWith(appName, &localDataFolder))
        localDataFolder = userLocalDataDir;
    // wxStandardPaths appends no separator when the application has no name.
    if (!localDataFolder.EndsWith(wxString(separator)))
        localDataFolder << separator;
    localDataFolder << "Google" << separator << "Chrome" << separator << "User Data";
    return SessionBuddyStoreIn(localDataFolder, separator);
}

wxString WindowsFirefoxProfilesFolder(const wxString& roamingDataDir, wxUniChar separator)
{
    wxString path(roamingDataDir);
    path << separator << "Mozilla" << separator << "Firefox" << separator << "Profiles";
    return path;
}

wxString LinuxChromeStorePath(const wxString& home, const wxString& xdgConfigHome)
{
    const wxString configFolder = xdgConfigHome.empty() ? home + "/.config" : xdgConfigHome;
    const wxString chrome = configFolder + "/google-chrome";
    const wxString chromium = configFolder + "/chromium";
    const bool onlyChromium = !wxDirExists(chrome) && wxDirExists(chromium);
    return SessionBuddyStoreIn(onlyChromium ? chromium : chrome, '/');
}

wxString LinuxFirefoxProfilesFolder(const wxString& home)
{
    return home + "/.mozilla/firefox";
}

wxString MacChromeStorePath(const wxString& home)
{
    return SessionBuddyStoreIn(home + "/Library/Application Support/Google/Chrome", '/');
}

wxString MacFirefoxProfilesFolder(const wxString& home)
{
    return home + "/Library/Application Support/Firefox/Profiles";
}
