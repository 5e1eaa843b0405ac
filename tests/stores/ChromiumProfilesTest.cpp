// The Chromium family's profiles found in their user data folders, and a
// profile's session files in the store's list, named by browser, by what
// they hold and when.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChromiumProfileFixture.h"
#include "ProfileFixture.h"
#include "TestSupport.h"
#include "sources/ChromeSessionFiles.h"
#include "sources/SourceKinds.h"
#include "stores/ChromiumProfiles.h"
#include "stores/SessionStore.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// The browser is read from the innermost run of folders that names a user data place, matched
// without regard to case for paths copied from Windows. Anything else falls back to Chromium.
TEST(ChromiumBrowserOfPath, TheInnermostUserDataFolderTellsTheBrowser)
{
    const struct
    {
        const char* path;
        const char* browser;
    } cases[] = {
        {"/home/ann/.config/google-chrome/Default/Sessions/Session_1", "Chrome"},
        {"/home/ann/.config/BraveSoftware/Brave-Browser/Profile 2/Current Session", "Brave"},
        {"/home/ann/.config/microsoft-edge/Default/Sessions/Tabs_1", "Edge"},
        {"/home/ann/.config/opera/Sessions/Session_1", "Opera"},
        {"/Users/ann/Library/Application Support/Vivaldi/Default/Sessions/Session_1", "Vivaldi"},
        {"/Users/ann/Library/Application Support/com.operasoftware.Opera/Last Session", "Opera"},
        // Copied from Windows: the parts of Windows' place, case ignored.
        {"/mnt/c/Users/ann/AppData/Local/google/chrome/user data/Default/Sessions/Session_1",
         "Chrome"},
        {"/mnt/c/Users/ann/AppData/Local/Microsoft/Edge/User Data/Default/Sessions/Session_1",
         "Edge"},
        // The innermost wins: a Brave profile kept inside Chrome's folder.
        {"/home/ann/.config/google-chrome/BraveSoftware/Brave-Browser/Default/Sessions/Session_1",
         "Brave"},
        // A file's own name is no folder; half a place is none.
        {"/tmp/google-chrome", "Chromium"},
        {"/home/ann/Brave-Browser/Default/Sessions/Session_1", "Chromium"},
        {"/tmp/copies/Session_1", "Chromium"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        // ChromiumBrowserName turns the result into the text compared here, including Chromium for
        // the fallback.
        EXPECT_STREQ(ChromiumBrowserName(ChromiumBrowserOfPath(test.path)), test.browser);
    }
}

// Profiles come out in the order their keys appear in the file, not sorted, so Profile 3 comes
// before Default. JSON escapes in names are decoded to UTF-8. A key that is not a single folder,
// such as .., a/b, a\b or the empty key, is dropped, as is an entry that is not an object. Broken,
// empty or differently shaped JSON gives an empty list.
TEST(LocalStateProfiles, TheInfoCachesFoldersAndNamesInTheFilesOrder)
{
    const struct
    {
        const char* what;
        std::string text;
        std::vector<std::string> expected; // folder=name
    } cases[] = {
        {"names decoded, other members skipped",
         R"({"profile":{"last_used":"x","info_cache":{"Profile 3":{"name":"Ann \"A\" \u00e9",)"
         R"("gaia_name":""},"Default":{"name":"Person 1"}}}})",
         {"Profile 3=Ann \"A\" \xC3\xA9", "Default=Person 1"}},
        {"no name: the folder's; a name that is no string: the folder's",
         R"({"profile":{"info_cache":{"Default":{},"Profile 1":{"name":7}}}})",
         {"Default=Default", "Profile 1=Profile 1"}},
        {"keys that are no single folder are left out",
         R"({"profile":{"info_cache":{"..":{"name":"up"},"a/b":{"name":"x"},"a\\b":{},)"
         R"("":{},"ok":{"name":"kept"},"x":3}}})",
         {"ok=kept"}},
        {"no info_cache", R"({"profile":{"info_cache":[]}})", {}},
        {"no profile", R"({"browser":{}})", {}},
        {"not JSON", "{\"profile\":", {}},
        {"empty", "", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::string> found;
        for (const LocalStateProfile& profile : ParseLocalStateProfiles(test.text))
            found.push_back(profile.folderName + "=" + profile.name);
        EXPECT_EQ(found, test.expected);
    }
}

// Each user data folder is tried in the order given and its profiles listed in turn; a missing
// folder, like vivaldi here, adds none.
TEST(ChromiumProfiles, LocalStatesProfilesElseTheProfileFoldersElseTheFolderItself)
{
    const TempDir temp;
    const fs::path chrome = temp / "google-chrome";
    WriteChromiumUserData(chrome);
    // No Local State: the profile folders, by name.
    const fs::path edge = temp / "edge";
    // Without Local State, a subfolder counts if it holds Preferences or a Sessions folder, and
    // its folder name becomes the profile name; Crashpad has neither and is left out.
    WriteFile(edge / "Profile 1" / "Preferences", "{}");
    WriteFile(edge / "Default" / "Sessions" / "Session_1", "");
    fs::create_directories(edge / "Crashpad");
    // Opera's profile is its user data folder.
    const fs::path opera = temp / "opera";
    // A Sessions folder at the top level makes the folder itself the only profile, named opera
    // after the folder.
    WriteFile(opera / "Sessions" / "Session_1", "");
    const fs::path missing = temp / "vivaldi";

    std::vector<std::string> found;
    for (const ChromiumProfile& profile : FindChromiumProfiles({
             {ChromiumBrowser::Chrome, wxString(chrome.string())},
             {ChromiumBrowser::Vivaldi, wxString(missing.string())},
             {ChromiumBrowser::Edge, wxString(edge.string())},
             {ChromiumBrowser::Opera, wxString(opera.string())},
         }))
        found.push_back(std::string(ChromiumBrowserName(profile.browser)) + " " + profile.name + " "
                        + profile.folder.lexically_relative(temp.Path()).generic_string());
    EXPECT_EQ(found,
              (std::vector<std::string>{
                  "Chrome Person 1 google-chrome/Default",
                  "Chrome Work \xC3\xA9 google-chrome/Profile 1",
                  "Edge Default edge/Default",
                  "Edge Profile 1 edge/Profile 1",
                  "Opera opera opera",
              }));
}

// The profile's session files, each named as its reader names it, after the
// Session Manager and Firefox entries (none here), none checked.
class ChromiumStoreTest : public testing::Test
{
protected:
    const UtcTimeZone m_zone;
    const TempDir m_temp;
};

// Lists the store's catalogue and reads every entry with closed windows and tabs included, so the
// Tabs_ file also yields a tab. Each read session's name must equal the catalogue's display name.
// For each entry it returns the listed path, display name, whether it starts checked, and its
// first tab's address (empty when there are no windows).
std::vector<ListedProfileSession> ListedWithNamesAsRead(const SessionStore& store)
{
    SessionCatalogue catalogue;
    std::string problem;
    EXPECT_TRUE(ListStoreSessions(store, catalogue, problem));
    EXPECT_EQ(problem, "");
    std::vector<ListedProfileSession> listed;
    for (const SessionSource& entry : catalogue) {
        EXPECT_EQ(entry.kind, SourceKind::ChromeSessionFile);
        SessionData session;
        ReadFailure failure;
        SessionReadOptions withClosed;
        withClosed.closedWindowsAndTabs = true;
        EXPECT_TRUE(ReadSession(entry, withClosed, session, failure))
            << entry.path << ": " << ReadFailureText(failure);
        EXPECT_EQ(session.name, entry.displayName.utf8_string());
        listed.push_back(
            {entry.listedName.generic_string(), entry.displayName.utf8_string(),
             entry.startsChecked,
             session.windows.empty() ? std::string() : session.windows[0].tabs[0].url});
    }
    return listed;
}

TEST_F(ChromiumStoreTest, AProfileOrItsSessionsFolderListsItsSessionFilesNewestFirst)
{
    const fs::path userData = m_temp / "google-chrome";
    WriteChromiumUserData(userData);
    // The numbers in the file names order the list newest first, and the Tabs_ file comes after
    // every Session_ file. Session_13380003600000000 and Session_13380000000000000 differ by
    // 3600000000 and their shown times by one hour, so the number counts microseconds.
    const std::vector<ListedProfileSession> expected = {
        {"Sessions/Session_13380003600000000",
         "Chrome \u2013 current session (Session_13380003600000000, 2024-12-30 03:40)", false,
         "https://current.example/"},
        {"Sessions/Session_13380000000000000",
         "Chrome \u2013 previous session (Session_13380000000000000, 2024-12-30 02:40)", false,
         "https://previous.example/"},
        {"Sessions/Session_13379996400000000",
         "Chrome \u2013 older session (Session_13379996400000000, 2024-12-30 01:40)", false,
         "https://older.example/"},
        {"Sessions/Tabs_13380003600000000",
         "Chrome \u2013 closed tabs and windows (Tabs_13380003600000000, 2024-12-30 03:40)", false,
         "https://closed.example/"},
    };
    const fs::path profile = userData / "Default";
    // The profile, its Sessions folder and that folder with a trailing separator must all lead to
    // the same Chromium profile and to no Firefox profile, through StoreOfFolder and
    // StoreOfProfile alike.
    for (const fs::path& chosen : {profile, profile / "Sessions", profile / "Sessions" / ""}) {
        SCOPED_TRACE(chosen);
        const SessionStore store = StoreOfFolder(chosen);
        EXPECT_EQ(store.chromiumProfileFolder.lexically_normal(), profile.lexically_normal());
        EXPECT_EQ(store.profileFolder, FilePath());
        EXPECT_EQ(ListedWithNamesAsRead(store), expected);
        EXPECT_EQ(ListedWithNamesAsRead(StoreOfProfile(chosen)), expected);
    }
    // The files of before Chrome 86, timed by their change.
    EXPECT_EQ(
        ListedWithNamesAsRead(StoreOfFolder(userData / "Profile 1")),
        (std::vector<ListedProfileSession>{
            {"Current Session", "Chrome \u2013 current session (Current Session, 2023-11-14 22:13)",
             false, "https://old.example/"}}));
}

// Neither a folder with prefs.js nor a plain folder whose subfolder is the lowercase sessions
// counts as a Chromium profile, whether it is chosen directly or through that subfolder.
TEST_F(ChromiumStoreTest, OtherFoldersAreNoChromiumProfile)
{
    const fs::path firefox = m_temp / "firefox-profile";
    WriteFile(firefox / "prefs.js", "");
    fs::create_directories(firefox / "sessions");
    const fs::path plain = m_temp / "plain";
    fs::create_directories(plain / "sessions");
    for (const fs::path& folder : {firefox, firefox / "sessions", plain, plain / "sessions"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(ChromiumProfileOf(folder), FilePath());
        EXPECT_EQ(StoreOfFolder(folder).chromiumProfileFolder, FilePath());
    }
}

} // namespace
