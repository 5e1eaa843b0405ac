#include "stores/StorePathRules.h"

#include <wx/filefn.h>

namespace vandrel {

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

FirefoxFolders WindowsFirefoxFolders(const wxString& roamingDataDir, wxUniChar separator)
{
    wxString firefox(roamingDataDir);
    firefox << separator << "Mozilla" << separator << "Firefox";
    return {firefox, firefox + separator + "Profiles", separator};
}

wxString LinuxChromeStorePath(const wxString& home, const wxString& xdgConfigHome)
{
    const wxString configFolder = xdgConfigHome.empty() ? home + "/.config" : xdgConfigHome;
    const wxString chrome = configFolder + "/google-chrome";
    const wxString chromium = configFolder + "/chromium";
    const bool onlyChromium = !wxDirExists(chrome) && wxDirExists(chromium);
    return SessionBuddyStoreIn(onlyChromium ? chromium : chrome, '/');
}

FirefoxFolders LinuxFirefoxFolders(const wxString& home)
{
    const wxString firefox = home + "/.mozilla/firefox";
    return {firefox, firefox, '/'};
}

wxString MacChromeStorePath(const wxString& home)
{
    return SessionBuddyStoreIn(home + "/Library/Application Support/Google/Chrome", '/');
}

FirefoxFolders MacFirefoxFolders(const wxString& home)
{
    const wxString firefox = home + "/Library/Application Support/Firefox";
    return {firefox, firefox + "/Profiles", '/'};
}

} // namespace vandrel
