/*
 * Tests the functions that work out where browsers keep the stores this program reads. The first
 * group checks pure path rules: each takes folders and names as plain strings plus the separator
 * to use, so the Windows, macOS and Linux cases all run on any host. The Linux-only group runs the
 * disk lookups GetDefaultFirefoxStorePath and GetDefaultChromeStorePath against a fresh temporary
 * home, with HOME and XDG_CONFIG_HOME set for the call. It also checks that the lookups neither
 * log nor change anything below that home.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiscoveryTestSupport.h"
#include "TestSupport.h"
#include "stores/StoreLocations.h"
#include "stores/StorePathRules.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::ScopedEnvironmentVariable;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
using vandrel::test::WriteFile;

namespace {

// The part of the Chrome store path below the user data folder, written with '/' for the macOS and
// Linux expectations; the Windows test keeps its own copy with backslashes.
const wxString kSessionBuddyTail =
    "Default/databases/chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";

// wxStandardPaths reports the local folder with the application's name already appended, and the
// Chrome store path must be built on the folder without it.
TEST(WindowsStorePathRules, ChromeStoreIsTheLocalFolderWithoutTheApplicationsName)
{
    // The same tail as kSessionBuddyTail but with backslashes, since '\\' is the separator passed
    // here.
    const wxString tail = "Google\\Chrome\\User Data\\Default\\databases\\"
                          "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";
    struct Case
    {
        wxString localFolder;
        wxString appName;
    };
    // In the case "Vändrel 日本" the name is 10 characters but 15 UTF-8 bytes, so a cut by byte
    // count would remove the wrong amount. In the "Local" case the name equals the folder's last
    // component, and only the appended "\Local" may go, leaving "...\AppData\Local".
    const Case cases[] = {
        {"C:\\Users\\ann\\AppData\\Local", "Vandrel"},
        // Cut by characters, not bytes.
        {wxString::FromUTF8("C:\\Users\\Zoë\\AppData\\Local"), wxString::FromUTF8("Vändrel 日本")},
        // A name with a separator in it, as a vendor prefix gives.
        {"C:\\Users\\ann\\AppData\\Local", "Acme\\Vandrel"},
        // The name occurs in the folder too; only the appended copy goes.
        {"C:\\Users\\Vandrel\\AppData\\Local", "Vandrel"},
        {"C:\\Users\\ann\\AppData\\Local", "Local"},
        // Without a name wxStandardPaths appends neither name nor separator.
        {"C:\\Users\\ann\\AppData\\Local", ""},
    };
    for (const Case& c : cases) {
        // Rebuilds the folder as wxStandardPaths would report it for this name.
        const wxString reported =
            c.appName.empty() ? c.localFolder : c.localFolder + "\\" + c.appName;
        SCOPED_TRACE(std::string(reported.utf8_str()));
        // Whatever the name, the expectation is the unsuffixed local folder plus the tail, so each
        // case checks that exactly the appended part is removed.
        EXPECT_EQ(WindowsChromeStorePath(reported, c.appName, '\\'), c.localFolder + "\\" + tail);
    }
}

// Both Firefox folders hang off the roaming folder; the separator passed in is kept in the result
// for later joins.
TEST(WindowsStorePathRules, FirefoxFoldersAreBelowTheRoamingFolder)
{
    const FirefoxFolders folders = WindowsFirefoxFolders("C:\\Users\\ann\\AppData\\Roaming", '\\');
    EXPECT_EQ(folders.firefox, "C:\\Users\\ann\\AppData\\Roaming\\Mozilla\\Firefox");
    EXPECT_EQ(folders.profiles, "C:\\Users\\ann\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles");
    EXPECT_EQ(folders.separator, '\\');
}

// On macOS both browsers live under Library/Application Support in the home folder, and Firefox's
// profiles sit in a Profiles subfolder.
TEST(MacStorePathRules, StoresAreInApplicationSupport)
{
    EXPECT_EQ(MacChromeStorePath("/Users/ann"),
              "/Users/ann/Library/Application Support/Google/Chrome/" + kSessionBuddyTail);
    const FirefoxFolders firefox = MacFirefoxFolders("/Users/ann");
    EXPECT_EQ(firefox.firefox, "/Users/ann/Library/Application Support/Firefox");
    EXPECT_EQ(firefox.profiles, "/Users/ann/Library/Application Support/Firefox/Profiles");
    EXPECT_EQ(firefox.separator, '/');
}

// On Linux the profiles folder is the Firefox folder itself, unlike Windows and macOS, which add
// Profiles.
TEST(LinuxStorePathRules, FirefoxKeepsItsProfilesBesideProfilesIni)
{
    const FirefoxFolders firefox = LinuxFirefoxFolders("/home/ann");
    EXPECT_EQ(firefox.firefox, "/home/ann/.mozilla/firefox");
    EXPECT_EQ(firefox.profiles, "/home/ann/.mozilla/firefox");
    EXPECT_EQ(firefox.separator, '/');
}

// LinuxDesktopFolder takes the home folder and the text of user-dirs.dirs, empty when there is no
// file, so the parsing is tested without disk access. "$HOME" is replaced only when a '/' or the
// closing quote follows it. A relative or unclosed value is ignored, and \" inside the quotes
// gives a plain quote. When no line is usable, the result falls back to home/Desktop.
TEST(LinuxStorePathRules, DesktopIsXdgDesktopDirElseDesktop)
{
    const struct
    {
        const char* what;
        std::string userDirs;
        wxString desktop;
    } cases[] = {
        {"no file", "", "/home/ann/Desktop"},
        {"below home",
         "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         "/home/ann/Schreibtisch"},
        {"absolute, escaped quote", "XDG_DESKTOP_DIR=\"/data/my \\\"desk\\\"\"\n",
         "/data/my \"desk\""},
        {"home itself", "XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/ann"},
        {"relative or unclosed", "XDG_DESKTOP_DIR=\"desk\"\nXDG_DESKTOP_DIR=\"/x\n",
         "/home/ann/Desktop"},
        {"$HOMEWORK is no home", "XDG_DESKTOP_DIR=\"$HOMEWORK/d\"\n", "/home/ann/Desktop"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(LinuxDesktopFolder("/home/ann", test.userDirs), test.desktop);
    }
    // Old Firefox Data is a fixed folder name appended to whatever desktop folder is given; on
    // macOS that desktop is home/Desktop.
    EXPECT_EQ(OldFirefoxDataFolder("C:\\Users\\Ann\\Desktop", '\\'),
              "C:\\Users\\Ann\\Desktop\\Old Firefox Data");
    EXPECT_EQ(MacFirefoxFolders("/Users/ann").oldFirefoxData,
              "/Users/ann/Desktop/Old Firefox Data");
}

// The Chromium family's user data folders on each system, in the order of
// kChromiumUserDataPlaces.
TEST(ChromiumStorePathRules, EachBrowsersUserDataFolderOnEachSystem)
{
    // Joins each browser's name and folder into one string, so the comparison checks order,
    // browser and path together.
    const auto folders = [](const std::vector<ChromiumUserDataFolder>& found) {
        std::vector<std::string> text;
        for (const ChromiumUserDataFolder& folder : found)
            text.push_back(std::string(ChromiumBrowserName(folder.browser)) + " "
                           + folder.folder.utf8_string());
        return text;
    };
    // The Windows call gets the local folder with the application's name appended, that name, and
    // the roaming folder, in that order.
    const struct
    {
        const char* system;
        std::vector<ChromiumUserDataFolder> found;
        std::vector<std::string> expected;
    } cases[] = {
        {"Linux",
         LinuxChromiumFolders("/home/ann", ""),
         {"Chrome /home/ann/.config/google-chrome", "Chromium /home/ann/.config/chromium",
          "Edge /home/ann/.config/microsoft-edge",
          "Brave /home/ann/.config/BraveSoftware/Brave-Browser",
          "Vivaldi /home/ann/.config/vivaldi", "Opera /home/ann/.config/opera"}},
        {"Linux, XDG_CONFIG_HOME set",
         LinuxChromiumFolders("/home/ann", "/cfg"),
         {"Chrome /cfg/google-chrome", "Chromium /cfg/chromium", "Edge /cfg/microsoft-edge",
          "Brave /cfg/BraveSoftware/Brave-Browser", "Vivaldi /cfg/vivaldi", "Opera /cfg/opera"}},
        {"macOS",
         MacChromiumFolders("/Users/ann"),
         {"Chrome /Users/ann/Library/Application Support/Google/Chrome",
          "Chromium /Users/ann/Library/Application Support/Chromium",
          "Edge /Users/ann/Library/Application Support/Microsoft Edge",
          "Brave /Users/ann/Library/Application Support/BraveSoftware/Brave-Browser",
          "Vivaldi /Users/ann/Library/Application Support/Vivaldi",
          "Opera /Users/ann/Library/Application Support/com.operasoftware.Opera"}},
        // The application's name that wxStandardPaths appends is cut off, as
        // for Session Buddy's store; Opera is below the roaming folder.
        {"Windows",
         WindowsChromiumFolders("C:\\Users\\ann\\AppData\\Local\\Vandrel", "Vandrel",
                                "C:\\Users\\ann\\AppData\\Roaming", '\\'),
         {"Chrome C:\\Users\\ann\\AppData\\Local\\Google\\Chrome\\User Data",
          "Chromium C:\\Users\\ann\\AppData\\Local\\Chromium\\User Data",
          "Edge C:\\Users\\ann\\AppData\\Local\\Microsoft\\Edge\\User Data",
          "Brave C:\\Users\\ann\\AppData\\Local\\BraveSoftware\\Brave-Browser\\User Data",
          "Vivaldi C:\\Users\\ann\\AppData\\Local\\Vivaldi\\User Data",
          "Opera C:\\Users\\ann\\AppData\\Roaming\\Opera Software\\Opera Stable"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.system);
        EXPECT_EQ(folders(test.found), test.expected);
    }
}

#if defined(__UNIX__) && !defined(__DARWIN__)

// The results of one run of both default-store lookups.
struct LocatedStores
{
    bool profileFound = false;
    wxString firefox;
    wxString chrome;
};

// Runs both lookups with home as the user's home folder, checking that they
// neither change anything below it nor log.
LocatedStores LocateStores(const fs::path& home, const std::optional<std::string>& xdgConfigHome)
{
    // Callers pass std::nullopt when the case needs XDG_CONFIG_HOME absent rather than empty.
    const ScopedEnvironmentVariable homeVariable("HOME", home.string());
    const ScopedEnvironmentVariable xdgVariable("XDG_CONFIG_HOME", xdgConfigHome);
    // The snapshot is taken before any lookup runs, so a file the lookups create or alter below
    // home makes the comparison fail.
    const auto before = FolderSnapshot(home);
    const LogCapture log;
    LocatedStores located;
    // Both outputs start from a marker value, so a lookup that returns without assigning its
    // output shows up as a mismatch.
    located.firefox = located.chrome = "left over from an earlier use";
    // Only the Firefox lookup's result flag is kept; the Chrome result is judged by its path
    // alone.
    located.profileFound = GetDefaultFirefoxStorePath(located.firefox);
    GetDefaultChromeStorePath(located.chrome);
    EXPECT_EQ(log.Count(), 0) << "discovery logged";
    EXPECT_EQ(FolderSnapshot(home), before) << "discovery changed the disk";
    return located;
}

// Absent creates nothing, PlainFile puts a file where the profiles folder belongs, and Folder
// creates the folder.
enum class Profiles { Absent, PlainFile, Folder };

// The cases show which entries qualify. ".default" with nothing before it, "Default" and "Default
// User" do not, and neither does a plain file named x.default. A folder named like
// "q1w2e3r4.default" or "k3x9t2ab.default-release" does. When nothing qualifies, profileFound is
// false.
TEST(DefaultFirefoxStore, TakesTheFirstVisibleProfileFolderNamedDefault)
{
    struct Case
    {
        const char* what;
        Profiles profiles;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        const char* chosen; // nullptr: no profile qualifies
    };
    const Case cases[] = {
        {"no profiles folder", Profiles::Absent, {}, {}, nullptr},
        {"profiles path is a plain file", Profiles::PlainFile, {}, {}, nullptr},
        {"empty profiles folder", Profiles::Folder, {}, {}, nullptr},
        {"only non-matching folders", Profiles::Folder, {"work", "test"}, {}, nullptr},
        {"one default profile", Profiles::Folder, {"a1b2c3d4.default"}, {}, "a1b2c3d4.default"},
        {"current Firefox layout",
         Profiles::Folder,
         {"Crash Reports", "Pending Pings", "k3x9t2ab.default-release"},
         {"profiles.ini", "installs.ini"},
         "k3x9t2ab.default-release"},
        {"look-alikes only",
         Profiles::Folder,
         {".default", "Default", "Default User"},
         {"x.default"},
         nullptr},
        {"a profile among look-alikes",
         Profiles::Folder,
         {".default", "Default", "q1w2e3r4.default"},
         {"x.default"},
         "q1w2e3r4.default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir home;
        // This is the Linux profiles folder that LinuxFirefoxFolders gives for this home.
        const fs::path profiles = home / ".mozilla/firefox";
        if (c.profiles == Profiles::PlainFile)
            WriteFile(profiles, "not a folder");
        if (c.profiles == Profiles::Folder)
            fs::create_directories(profiles);
        for (const std::string& folder : c.folders)
            fs::create_directory(profiles / folder);
        for (const std::string& file : c.files)
            WriteFile(profiles / file, "[General]\n");

        const LocatedStores located = LocateStores(home.Path(), std::nullopt);
        EXPECT_EQ(located.profileFound, c.chosen != nullptr);
        // When a profile is chosen, the result is its sessions subfolder joined with '/';
        // otherwise it is the bare profiles folder.
        const wxString expected =
            c.chosen ? Wide(profiles) + "/" + c.chosen + "/sessions" : Wide(profiles);
        EXPECT_EQ(located.firefox, expected);
    }
}

// A profile that Firefox's Refresh left in Old Firefox Data on the desktop
// that user-dirs.dirs names is a candidate after Firefox's own.
TEST(DefaultFirefoxStore, FindsSessionsInOldFirefoxData)
{
    // w0rk neither matches by name nor holds sessions, so the only candidate is the refreshed
    // profile. It sits on the desktop that user-dirs.dirs names, Schreibtisch rather than Desktop.
    const TempDir home;
    fs::create_directories(home / ".mozilla/firefox/w0rk");
    WriteFile(home / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    const fs::path old = home / "Schreibtisch/Old Firefox Data/k3x9t2ab.default-release";
    WriteFile(old / "sessions/s.session", SessionFileText("S", "1", kEmptySessionBody));

    const LocatedStores located = LocateStores(home.Path(), std::nullopt);
    EXPECT_TRUE(located.profileFound);
    EXPECT_EQ(located.firefox, Wide(old / "sessions"));
}

// Four of the five folders contain "default"; "other" does not.
TEST(DefaultFirefoxStore, OfSeveralProfilesTakesTheFirstInListingOrder)
{
    const TempDir home;
    const fs::path profiles = home / ".mozilla/firefox";
    for (const char* name : {"m4n5b6v7.default", "z9y8x7w6.default-release", "a0s9d8f7.default-esr",
                             "h1j2k3l4.dev-edition-default", "other"})
        fs::create_directories(profiles / name);
    // directory_iterator order is up to the filesystem, so the expected folder is found by
    // iterating the same way rather than by assuming alphabetical order.
    std::string firstListed;
    for (const auto& entry : fs::directory_iterator(profiles)) {
        if (entry.path().filename().string().find("default") != std::string::npos) {
            firstListed = entry.path().filename().string();
            break;
        }
    }

    const LocatedStores located = LocateStores(home.Path(), std::nullopt);
    EXPECT_TRUE(located.profileFound);
    EXPECT_EQ(located.firefox, Wide(profiles / firstListed / "sessions"));
}

// x.default matches by name, yet w0rk must win both when profiles.ini marks it Default=1 and,
// without the file, because it alone holds a session file in a sessions folder.
TEST(DefaultFirefoxStore, PrefersProfilesIniAndSessionsToTheFolderName)
{
    const char* const ini = "[Profile0]\nName=default\nIsRelative=1\nPath=x.default\n\n"
                            "[Profile1]\nName=work\nIsRelative=1\nPath=w0rk\nDefault=1\n";
    for (const bool withIni : {true, false}) {
        SCOPED_TRACE(withIni ? "marked in profiles.ini" : "holding sessions");
        const TempDir home;
        const fs::path profiles = home / ".mozilla/firefox";
        fs::create_directories(profiles / "x.default");
        WriteFile(profiles / "w0rk/sessions/trip.session",
                  SessionFileText("Trip", "1", kEmptySessionBody));
        if (withIni)
            WriteFile(profiles / "profiles.ini", ini);

        const LocatedStores located = LocateStores(home.Path(), std::nullopt);
        EXPECT_TRUE(located.profileFound);
        EXPECT_EQ(located.firefox, Wide(profiles / "w0rk/sessions"));
    }
}

// Chromium is taken only when its folder exists below the config folder in use and Chrome's does
// not. Otherwise the Chrome path is returned even when nothing exists. An empty XDG_CONFIG_HOME
// behaves like an unset one and falls back to .config, and a plain file named chromium does not
// count.
TEST(DefaultChromeStore, PrefersChromeAndTakesChromiumOnlyWhenItAloneIsInstalled)
{
    enum class Xdg { Unset, Empty, Own };
    struct Case
    {
        const char* what;
        Xdg xdg;
        std::vector<std::string> folders;  // below home
        std::vector<std::string> files;    // below home
        const char* expectedBrowserFolder; // below home
    };
    const Case cases[] = {
        {"nothing installed", Xdg::Unset, {}, {}, ".config/google-chrome"},
        {"empty XDG_CONFIG_HOME", Xdg::Empty, {}, {}, ".config/google-chrome"},
        {"own XDG_CONFIG_HOME", Xdg::Own, {}, {}, "xdg/google-chrome"},
        {"Chrome only", Xdg::Unset, {".config/google-chrome"}, {}, ".config/google-chrome"},
        {"Chromium only", Xdg::Unset, {".config/chromium"}, {}, ".config/chromium"},
        {"Chromium only, own XDG_CONFIG_HOME", Xdg::Own, {"xdg/chromium"}, {}, "xdg/chromium"},
        {"Chromium outside XDG_CONFIG_HOME",
         Xdg::Own,
         {".config/chromium"},
         {},
         "xdg/google-chrome"},
        {"both installed",
         Xdg::Unset,
         {".config/google-chrome", ".config/chromium"},
         {},
         ".config/google-chrome"},
        {"chromium is a plain file",
         Xdg::Unset,
         {".config"},
         {".config/chromium"},
         ".config/google-chrome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir home;
        for (const std::string& folder : c.folders)
            fs::create_directories(home / folder);
        for (const std::string& file : c.files)
            WriteFile(home / file, "");
        // An empty optional leaves the variable unset, "" sets it empty, and a path sets the
        // case's own config folder.
        std::optional<std::string> xdg;
        if (c.xdg == Xdg::Empty)
            xdg = "";
        if (c.xdg == Xdg::Own)
            xdg = (home / "xdg").string();

        const LocatedStores located = LocateStores(home.Path(), xdg);
        // The Chrome result is always the chosen browser folder, a '/', and the tail, whether or
        // not the store exists on disk.
        EXPECT_EQ(located.chrome, Wide(home / c.expectedBrowserFolder) + "/" + kSessionBuddyTail);
        // Firefox does not follow XDG_CONFIG_HOME.
        EXPECT_EQ(located.firefox, Wide(home / ".mozilla/firefox"));
    }
}

#endif

} // namespace
