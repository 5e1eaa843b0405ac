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
    return {firefox, firefox + "/Profiles", '/', OldFirefoxDataFolder(home + "/Desktop", '/')};
}

wxString OldFirefoxDataFolder(const wxString& desktop, wxUniChar separator)
{
    return desktop + separator + "Old Firefox Data";
}

wxString LinuxDesktopFolder(const wxString& home, const std::string& userDirsText)
{
    static const std::string kKey = "XDG_DESKTOP_DIR=\"";
    static const std::string kHome = "$HOME";
    std::string desktop; // the last setting wins, as the shell reads the file
    bool set = false;
    std::size_t lineStart = 0;
    while (lineStart < userDirsText.size()) {
        std::size_t lineEnd = userDirsText.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = userDirsText.size();
        const std::string line = userDirsText.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.compare(0, kKey.size(), kKey) != 0)
            continue;
        std::string value;
        std::size_t pos = kKey.size();
        for (; pos < line.size() && line[pos] != '"'; ++pos) {
            if (line[pos] == '\\' && pos + 1 < line.size())
                ++pos;
            value += line[pos];
        }
        if (pos >= line.size())
            continue; // no closing quote
        desktop = value;
        set = true;
    }
    if (set && desktop.compare(0, kHome.size(), kHome) == 0
        && (desktop.size() == kHome.size() || desktop[kHome.size()] == '/'))
        return home + wxString::FromUTF8(desktop.substr(kHome.size()));
    if (set && !desktop.empty() && desktop[0] == '/')
        return wxString::FromUTF8(desktop);
    return home + "/Desktop";
}

} // namespace vandrel
