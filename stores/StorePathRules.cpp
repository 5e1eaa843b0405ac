/*
 * Builds the data folders of the browsers and add-ons as strings, from a home folder, config
 * folder or application-data folder passed in. The Windows rules take the separator as an
 * argument, so they work the same whichever separator the caller gives. Only LinuxChromeStorePath
 * looks at the disk, to choose between Chrome and Chromium. The Chromium family's folders come
 * from kChromiumUserDataPlaces through one shared loop. LinuxDesktopFolder reads the desktop
 * setting out of xdg-user-dirs text.
 */
#include "stores/StorePathRules.h"

#include <tuple>
#include <utility>

#include <wx/filefn.h>

namespace vandrel {

namespace {

constexpr char kMacApplicationSupport[] = "/Library/Application Support";

// The local application-data folder that userLocalDataDir names, with one
// trailing separator.
wxString WindowsLocalDataFolder(const wxString& userLocalDataDir, const wxString& appName,
                                wxUniChar separator)
{
    wxString localDataFolder;
    if (!userLocalDataDir.EndsWith(appName, &localDataFolder))
        localDataFolder = userLocalDataDir;
    // wxStandardPaths appends no separator when the application has no name.
    if (!localDataFolder.EndsWith(wxString(separator)))
        localDataFolder << separator;
    return localDataFolder;
}

wxString LinuxConfigFolder(const wxString& home, const wxString& xdgConfigHome)
{
    return xdgConfigHome.empty() ? home + "/.config" : xdgConfigHome;
}

// Each browser's folder: parent, then the place that placeOf picks, its '/'
// replaced by separator.
template <typename PlaceOf>
std::vector<ChromiumUserDataFolder> ChromiumFoldersBelow(PlaceOf placeOf, wxUniChar separator)
{
    std::vector<ChromiumUserDataFolder> folders;
    for (const ChromiumUserDataPlace& place : kChromiumUserDataPlaces) {
        wxString folder;
        wxString below;
        std::tie(folder, below) = placeOf(place);
        // Table entries use '/', so with a separator of '\' the entry "a/b" becomes "a\b".
        below.Replace("/", wxString(separator));
        // folder already ends with a separator, so the two parts are joined directly.
        folders.push_back({place.browser, folder + below});
    }
    return folders;
}

} // namespace

wxString SessionBuddyStoreIn(const wxString& chromeUserDataFolder, wxUniChar separator)
{
    wxString path(chromeUserDataFolder);
    // Gives "<user data>/Default/databases/<Session Buddy folder>" with the separator given.
    path << separator << "Default" << separator << "databases" << separator
         << kSessionBuddyFolderName;
    return path;
}

wxString WindowsChromeStorePath(const wxString& userLocalDataDir, const wxString& appName,
                                wxUniChar separator)
{
    wxString localDataFolder = WindowsLocalDataFolder(userLocalDataDir, appName, separator);
    localDataFolder << "Google" << separator << "Chrome" << separator << "User Data";
    return SessionBuddyStoreIn(localDataFolder, separator);
}

FirefoxFolders WindowsFirefoxFolders(const wxString& roamingDataDir, wxUniChar separator)
{
    wxString firefox(roamingDataDir);
    firefox << separator << "Mozilla" << separator << "Firefox";
    // On Windows the profiles sit in a Profiles subfolder of the Firefox folder.
    return {firefox, firefox + separator + "Profiles", separator};
}

wxString LinuxChromeStorePath(const wxString& home, const wxString& xdgConfigHome)
{
    const wxString configFolder = LinuxConfigFolder(home, xdgConfigHome);
    const wxString chrome = configFolder + "/google-chrome";
    const wxString chromium = configFolder + "/chromium";
    // Chrome's folder is used unless it is missing and Chromium's folder exists.
    const bool onlyChromium = !wxDirExists(chrome) && wxDirExists(chromium);
    return SessionBuddyStoreIn(onlyChromium ? chromium : chrome, '/');
}

FirefoxFolders LinuxFirefoxFolders(const wxString& home)
{
    const wxString firefox = home + "/.mozilla/firefox";
    // On Linux the Firefox folder is also the profiles folder.
    return {firefox, firefox, '/'};
}

wxString MacChromeStorePath(const wxString& home)
{
    return SessionBuddyStoreIn(home + kMacApplicationSupport + "/Google/Chrome", '/');
}

FirefoxFolders MacFirefoxFolders(const wxString& home)
{
    const wxString firefox = home + "/Library/Application Support/Firefox";
    return {firefox, firefox + "/Profiles", '/', OldFirefoxDataFolder(home + "/Desktop", '/')};
}

std::vector<ChromiumUserDataFolder> WindowsChromiumFolders(const wxString& userLocalDataDir,
                                                           const wxString& appName,
                                                           const wxString& roamingDataDir,
                                                           wxUniChar separator)
{
    const wxString local = WindowsLocalDataFolder(userLocalDataDir, appName, separator);
    // The roaming folder gets its trailing separator here, because WindowsLocalDataFolder only
    // handles the local one.
    const wxString roaming = roamingDataDir + separator;
    return ChromiumFoldersBelow(
        [&](const ChromiumUserDataPlace& place) {
            return std::make_pair(place.windowsRoaming ? roaming : local,
                                  wxString(place.onWindows));
        },
        separator);
}

std::vector<ChromiumUserDataFolder> LinuxChromiumFolders(const wxString& home,
                                                         const wxString& xdgConfigHome)
{
    const wxString config = LinuxConfigFolder(home, xdgConfigHome) + "/";
    return ChromiumFoldersBelow(
        [&](const ChromiumUserDataPlace& place) {
            return std::make_pair(config, wxString(place.onLinux));
        },
        '/');
}

std::vector<ChromiumUserDataFolder> MacChromiumFolders(const wxString& home)
{
    const wxString support = home + kMacApplicationSupport + "/";
    return ChromiumFoldersBelow(
        [&](const ChromiumUserDataPlace& place) {
            return std::make_pair(support, wxString(place.onMac));
        },
        '/');
}

wxString OldFirefoxDataFolder(const wxString& desktop, wxUniChar separator)
{
    return desktop + separator + "Old Firefox Data";
}

wxString LinuxDesktopFolder(const wxString& home, const std::string& userDirsText)
{
    // Only lines that begin exactly with this key count; leading spaces or a commented-out line do
    // not match.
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
            // A backslash takes the next character literally; a backslash that ends the line is
            // kept as itself.
            if (line[pos] == '\\' && pos + 1 < line.size())
                ++pos;
            value += line[pos];
        }
        // Running off the end of the line means no closing quote was found, and the line is
        // skipped.
        if (pos >= line.size())
            continue; // no closing quote
        desktop = value;
        set = true;
    }
    // $HOME is replaced only when "/" or the end follows it: "$HOME/Work" gives home + "/Work",
    // while "$HOMEX" does not match.
    if (set && desktop.compare(0, kHome.size(), kHome) == 0
        && (desktop.size() == kHome.size() || desktop[kHome.size()] == '/'))
        return home + wxString::FromUTF8(desktop.substr(kHome.size()));
    // An absolute path is used as it stands; any other value falls through to home + "/Desktop".
    if (set && !desktop.empty() && desktop[0] == '/')
        return wxString::FromUTF8(desktop);
    return home + "/Desktop";
}

} // namespace vandrel
