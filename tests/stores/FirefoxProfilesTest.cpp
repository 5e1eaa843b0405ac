/*
 * Checks Firefox profile discovery from profiles.ini text through to the folder that holds a
 * profile's sessions. ParseProfilesIni turns the text into profile records and install defaults.
 * ResolveProfileFolder joins one record's path onto the Firefox folder. FindFirefoxProfiles
 * combines both with a scan of the profiles folder, lists the profiles and picks the one to use.
 * SessionsDirPreference and FindProfileSessions then read prefs.js to find where that profile's
 * sessions live. The discovery tests build real folder trees in a temporary directory and require
 * that finding profiles neither logs nor changes anything on disk.
 */
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiscoveryTestSupport.h"
#include "TestSupport.h"
#include "stores/FirefoxProfiles.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
using vandrel::test::WriteFile;

namespace {

// One profile as the parser gives it, in a form gtest can compare and print.
std::string Describe(const ProfilesIniProfile& profile)
{
    // The fields are joined with '|', and "|default" is added only when the profile is marked, so
    // an unmarked profile carries no suffix. For example, a profile with an empty name, path "two"
    // and no IsRelative=1 reads "|two|absolute".
    return profile.name + "|" + profile.path + (profile.isRelative ? "|relative" : "|absolute")
        + (profile.markedDefault ? "|default" : "");
}

// Expects profiles in section-number order rather than file order. Only sections named "Profile"
// plus digits without a leading zero count, and the name is case-sensitive. Install defaults keep
// file order, and the bare "[Install]" section and empty Default= values are dropped. The third
// case traces this: Profile7 and Profile2 survive as "two" then "seven", while Profile01, ProfileX
// and profile2 vanish.
TEST(ProfilesIni, ReadsProfilesAndInstallDefaultsAsFirefoxDoes)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> profiles; // Describe() of each, in order
        std::vector<std::string> installDefaults;
    };
    // The array holds embedded NUL bytes, so the case builds its std::string with an explicit
    // length. Subtracting one drops only the terminator and keeps the inner zeros in the parser's
    // input.
    const char junk[] = "\0\xff[\x01]=\n\n\r\0[Profile0]\0";
    const Case cases[] = {
        {"current Firefox layout, CRLF",
         "[Install4F96D1932A9F858E]\r\nDefault=Profiles/k3x9.default-release\r\nLocked=1\r\n\r\n"
         "[Profile1]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/a1b2.default\r\n"
         "Default=1\r\n\r\n"
         "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
         "Path=Profiles/k3x9.default-release\r\n\r\n"
         "[General]\r\nStartWithLastProfile=1\r\nVersion=2\r\n",
         {"default-release|Profiles/k3x9.default-release|relative",
          "default|Profiles/a1b2.default|relative|default"},
         {"Profiles/k3x9.default-release"}},
        {"CR line ends, byte-order mark, comments, blanks around keys and values",
         "\xef\xbb\xbf; written by hand\r[Profile0]\r  Name = Work \r# Path=ignored\r"
         "Path=\t/home/ann/work\t\rIsRelative = 0\rDefault= 1",
         {"Work|/home/ann/work|absolute|default"},
         {}},
        {"numbered out of order, with gaps; other section names ignored",
         "[Profile7]\nPath=seven\n[Profile01]\nPath=leading-zero\n[ProfileX]\nPath=x\n"
         "[profile2]\nPath=lower-case\n[Profile2]\nPath=two\n[Install]\nDefault=two\n"
         "[InstallA]\nDefault=seven\n[InstallB]\nDefault=\n[InstallC]\nDefault=two\n",
         {"|two|absolute", "|seven|absolute"},
         {"seven", "two"}},
        {"later keys replace earlier ones, a repeated section continues",
         "[Profile0]\nPath=first\nDefault=1\n[General]\nVersion=2\n[Profile0]\nPath=second\n"
         "Default=0\nIsRelative=1\n",
         {"|second|relative"},
         {}},
        {"IsRelative and Default only when exactly 1",
         "[Profile0]\nPath=p\nIsRelative=true\nDefault=yes\n",
         {"|p|absolute"},
         {}},
        {"malformed lines are left out",
         "Path=before any section\n[Profile0\nPath=after a broken header\n[Profile1]\n"
         "no equals sign\n=no key\nPath=kept=with equals\n[Install9\nDefault=kept\n",
         {"|kept=with equals|absolute"},
         {}},
        {"empty text", "", {}, {}},
        {"binary junk", std::string(junk, sizeof junk - 1), {}, {}},
    };
    for (const Case& c : cases) {
        // Tags any failure in the loop with the case's description, since all cases share one set
        // of EXPECT lines.
        SCOPED_TRACE(c.what);
        const ProfilesIni ini = ParseProfilesIni(c.text);
        std::vector<std::string> profiles;
        for (const ProfilesIniProfile& profile : ini.profiles)
            profiles.push_back(Describe(profile));
        // Comparing the Describe() strings as whole vectors checks the count, the order and every
        // field of every profile at once.
        EXPECT_EQ(profiles, c.profiles);
        EXPECT_EQ(ini.installDefaults, c.installDefaults);
    }
}

// Pins the path rules for each separator. A relative path is normalised ("./a//b/" becomes "a/b")
// and refused when it leaves the Firefox folder, is absolute, empty, ".", holds a NUL or is not
// UTF-8. An absolute path keeps its text, "/srv/../x" included, losing only a trailing separator.
// With '\\', both slash kinds are accepted in relative paths, the result uses backslashes, and
// drive letters or a leading backslash count as leaving. "C:x" is only a name under '/'.
TEST(ProfilesIni, ResolvesRelativeAndAbsolutePathsForEachPlatform)
{
    struct Case
    {
        wxUniChar separator;
        std::string path;
        bool isRelative;
        // A null folder marks a case that must be refused; any other value is the exact folder
        // expected.
        const char* folder; // nullptr: refused
    };
    const wxString linuxFirefox = "/home/ann/.mozilla/firefox";
    const wxString windowsFirefox = "C:\\Users\\ann\\AppData\\Roaming\\Mozilla\\Firefox";
    const Case cases[] = {
        {'/', "k3x9.default", true, "/home/ann/.mozilla/firefox/k3x9.default"},
        {'/', "./a//b/", true, "/home/ann/.mozilla/firefox/a/b"},
        {'/', u8"Zoë 日本", true, u8"/home/ann/.mozilla/firefox/Zoë 日本"},
        {'/', "C:x", true, "/home/ann/.mozilla/firefox/C:x"},
        {'/', "../other", true, nullptr},
        {'/', "a/../../b", true, nullptr},
        {'/', "/etc", true, nullptr},
        {'/', ".", true, nullptr},
        {'/', "", true, nullptr},
        {'/', "\xff\xfe", true, nullptr},
        {'/', std::string("a\0b", 3), true, nullptr},
        {'/', "/srv/profiles/ann/", false, "/srv/profiles/ann"},
        {'/', "/srv/../x", false, "/srv/../x"},
        {'/', "relative/but/not/marked", false, nullptr},
        {'\\', "Profiles/k3x9.default-release", true,
         "C:\\Users\\ann\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\k3x9.default-release"},
        {'\\', "Profiles\\edited.by-hand", true,
         "C:\\Users\\ann\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\edited.by-hand"},
        {'\\', "Profiles\\..\\..\\x", true, nullptr},
        {'\\', "D:\\x", true, nullptr},
        {'\\', "\\x", true, nullptr},
        {'\\', "D:\\Firefox\\work\\", false, "D:\\Firefox\\work"},
        {'\\', "\\\\server\\share\\ann", false, "\\\\server\\share\\ann"},
        {'\\', "D:relative", false, nullptr},
        {'\\', "/srv/profiles", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ProfilesIniProfile profile;
        profile.path = c.path;
        profile.isRelative = c.isRelative;
        // The sentinel shows that a refused path leaves the output argument untouched rather than
        // clearing it.
        wxString folder = "unchanged";
        // Picks the Firefox folder written in the same style as the separator, so joined results
        // read as one platform would write them.
        const wxString& firefox = c.separator == '/' ? linuxFirefox : windowsFirefox;
        const bool resolved = ResolveProfileFolder(firefox, profile, c.separator, folder);
        // Both the return value and the output are checked, so a refusal that still writes a
        // folder fails the test.
        EXPECT_EQ(resolved, c.folder != nullptr);
        EXPECT_EQ(folder, c.folder ? wxString::FromUTF8(c.folder) : wxString("unchanged"));
    }
}

// A Firefox folder in a temporary directory, laid out as Windows and macOS
// lay it out (profiles in "Profiles", profiles.ini beside it) or as Linux
// does (profiles beside profiles.ini).
struct FirefoxHome
{
    // When profilesBelow is set, the profiles sit in a "Profiles" subfolder; otherwise they sit in
    // the Firefox folder itself, beside profiles.ini. Only the profiles folder is created, which
    // also creates the Firefox folder above it.
    explicit FirefoxHome(bool profilesBelow)
        : firefox(root / "Firefox"), profiles(profilesBelow ? firefox / "Profiles" : firefox)
    {
        fs::create_directories(profiles);
    }
    // Passes '/' as the separator in both layouts, so the Windows and macOS layout is exercised
    // with POSIX path rules.
    FirefoxFolders Folders() const { return {Wide(firefox), Wide(profiles), '/'}; }

    // Must stay declared before firefox and profiles: the constructor's initialisers read root and
    // then firefox, and members are built in declaration order.
    TempDir root;
    fs::path firefox;
    fs::path profiles;
};

struct Layout
{
    // The two placeholders are filled in by Expand for each layout before profiles.ini is written.
    std::string ini; // "${P}" stands for the profiles folder relative to the Firefox folder,
                     // "${OUT}" for a folder outside it; no profiles.ini when empty
    std::vector<std::string> folders;  // profile folders below the profiles folder
    std::vector<std::string> sessions; // profiles whose sessions folder holds a session file
    std::vector<std::string> others;   // profiles whose sessions folder holds other files only
};

// Replaces every occurrence of each key. The next search starts after the inserted value, so a
// value that contains its own key cannot be rescanned forever. For example, "a\nb" with "\n"
// mapped to " \r\n" becomes "a \r\nb", and the search resumes at offset 1+3=4, where only "b" is
// left.
std::string Expand(std::string text, const std::map<std::string, std::string>& values)
{
    for (const auto& [key, value] : values)
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

// Fixes the order of choice. An install default that exists comes first, then the last existing
// Default=1 profile, then the first profile holding a .session file (profiles.ini order, then
// unlisted folders), and last a folder named like "x.default". Paths that escape the Firefox
// folder, profiles with no path and missing folders are passed over. Other files in a sessions
// folder do not count, and "Default" or "Default User" never qualify as the named default.
TEST(FirefoxProfiles, PicksTheInstallDefaultThenDefault1ThenSessionsThenTheNamedDefault)
{
    struct Case
    {
        const char* what;
        Layout layout;
        // The "${OUT}" value stands for the absolute folder built outside the Firefox folder in
        // each run.
        const char* used; // profile folder below the profiles folder, "${OUT}", or nullptr
    };
    // The install default names "work", which has no sessions in the first case, so that case
    // shows the install default beats both Default=1 and sessions.
    const std::string installWork = "[InstallAB12]\nDefault=${P}work\n";
    const std::string profiles =
        "[Profile0]\nName=default\nIsRelative=1\nPath=${P}x.default\nDefault=1\n"
        "[Profile1]\nName=work\nIsRelative=1\nPath=${P}work\n"
        "[Profile2]\nName=old\nIsRelative=1\nPath=${P}old\n";
    const Case cases[] = {
        {"the install's default, even without sessions",
         {installWork + profiles, {"x.default", "work", "old"}, {"x.default", "old"}, {}},
         "work"},
        {"CRLF and blanks do not hide the install's default",
         {Expand(installWork + profiles, {{"\n", " \r\n"}}), {"x.default", "work", "old"}, {}, {}},
         "work"},
        {"an install naming a missing profile: Default=1",
         {installWork + profiles, {"x.default", "old"}, {"old"}, {}},
         "x.default"},
        {"an install naming no listed profile: Default=1",
         {"[InstallAB12]\nDefault=${P}gone\n" + profiles, {"x.default", "work", "old"}, {}, {}},
         "x.default"},
        {"of two marked Default=1 the later, as Firefox takes it",
         {profiles + "[Profile2]\nDefault=1\n", {"x.default", "work", "old"}, {}, {}},
         "old"},
        {"no defaults: the first in profiles.ini's order with a session file",
         {"[Profile0]\nIsRelative=1\nPath=${P}empty.default\n"
          "[Profile1]\nIsRelative=1\nPath=${P}notes\n[Profile2]\nIsRelative=1\nPath=${P}b\n"
          "[Profile3]\nIsRelative=1\nPath=${P}a\n",
          {"empty.default", "notes", "a", "b"},
          {"a", "b"},
          {"notes"}},
         "b"},
        {"a folder profiles.ini does not list, holding sessions",
         {"[Profile0]\nIsRelative=1\nPath=${P}empty.default\n",
          {"empty.default", "unlisted"},
          {"unlisted"},
          {}},
         "unlisted"},
        {"no profiles.ini: a folder holding sessions before one named default",
         {"", {"x.default", "work"}, {"work"}, {}},
         "work"},
        {"no sessions anywhere: the folder named default",
         {"", {"work", "x.default", "Default"}, {}, {"work"}},
         "x.default"},
        {"an absolute path outside the Firefox folder",
         {"[Profile0]\nIsRelative=0\nPath=${OUT}/\nDefault=1\n[Profile1]\nIsRelative=1\n"
          "Path=${P}x.default\n",
          {"x.default"},
          {"x.default"},
          {}},
         "${OUT}"},
        {"a relative path leaving the Firefox folder is no profile",
         {"[Profile0]\nIsRelative=1\nPath=../elsewhere\nDefault=1\n", {"y.default"}, {}, {}},
         "y.default"},
        {"profiles that do not exist or have no path are passed over",
         {"[InstallAB12]\nDefault=${P}gone\n[Profile0]\nIsRelative=1\nPath=${P}gone\nDefault=1\n"
          "[Profile1]\nName=no path\nDefault=1\n[Profile2]\nIsRelative=1\nPath=${P}work\n",
          {"work", "z.default"},
          {"work"},
          {}},
         "work"},
        {"malformed profiles.ini: the folders decide",
         {"[Profile0\nPath=\xff\nDefault=1\n[Profile1]\nPath=\xff\nDefault=1\n",
          {"work", "x.default"},
          {},
          {}},
         "x.default"},
        {"nothing qualifies",
         {"[General]\nVersion=2\n", {"work", "Default User"}, {}, {}},
         nullptr},
    };
    // Runs every case in both layouts. "${P}" expands to "Profiles/" or to nothing, so the same
    // profiles.ini text names the same folders in each.
    for (const bool profilesBelow : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (profilesBelow ? " (Windows, macOS)" : " (Linux)"));
            const FirefoxHome home(profilesBelow);
            // Lies beside the Firefox folder, not inside it, so only an absolute IsRelative=0 path
            // in profiles.ini can reach it.
            const fs::path outside = home.root / "elsewhere";
            const std::map<std::string, std::string> values = {
                {"${P}", profilesBelow ? "Profiles/" : ""}, {"${OUT}", outside.string()}};
            if (!c.layout.ini.empty())
                WriteFile(home.firefox / "profiles.ini", Expand(c.layout.ini, values));
            // The outside folder always gets a session file, so any case that picked it without
            // profiles.ini naming it would show up as a wrong choice.
            fs::create_directories(outside / "sessions");
            WriteFile(outside / "sessions/trip.session",
                      SessionFileText("Trip", "1", kEmptySessionBody));
            for (const std::string& folder : c.layout.folders)
                fs::create_directories(home.profiles / folder);
            for (const std::string& folder : c.layout.sessions)
                WriteFile(home.profiles / folder / "sessions/s.session",
                          SessionFileText("S", "1", kEmptySessionBody));
            for (const std::string& folder : c.layout.others)
                WriteFile(home.profiles / folder / "sessions/notes.txt", "shopping list\n");
            // The snapshot and the log capture start only after the layout is written, so only
            // changes and messages caused by discovery count.
            const auto before = FolderSnapshot(home.root.Path());
            const LogCapture log;

            const FirefoxProfiles found = FindFirefoxProfiles(home.Folders());
            EXPECT_EQ(log.Count(), 0) << "finding profiles logged";
            EXPECT_EQ(FolderSnapshot(home.root.Path()), before)
                << "finding profiles changed the disk";
            // A case that expects nothing requires the kNone marker and skips the folder check,
            // since there is no entry to index.
            if (!c.used) {
                EXPECT_EQ(found.used, FirefoxProfiles::kNone);
                continue;
            }
            // ASSERT rather than EXPECT, because the next lines index profiles with used.
            ASSERT_LT(found.used, found.profiles.size());
            // Built with "/" because Folders() passes '/' as the separator; "${OUT}" maps back to
            // the outside folder itself.
            const wxString expected = std::string(c.used) == "${OUT}"
                ? Wide(outside)
                : Wide(home.profiles) + "/" + c.used;
            EXPECT_EQ(found.profiles[found.used].folder, expected);
        }
    }
}

// The profiles.ini entries come first in section order. Profile2's path, "Profiles/./a.default/",
// normalises to Profile1's folder and is not listed a second time, and the missing "gone" is
// dropped. Unlisted folders follow under their own folder names: c.default-esr, and kept, which
// holds a session. "Crash Reports" and a regular file named like a profile stay out.
TEST(FirefoxProfiles, ListsEveryProfileOnceWithWhatMarksIt)
{
    const FirefoxHome home(true);
    WriteFile(home.firefox / "profiles.ini",
              "[InstallAB12]\nDefault=Profiles/b.release\n"
              "[Profile0]\nName=Release\nIsRelative=1\nPath=Profiles/b.release\n"
              "[Profile1]\nName=Old\nIsRelative=1\nPath=Profiles/a.default\nDefault=1\n"
              "[Profile2]\nName=Again\nIsRelative=1\nPath=Profiles/./a.default/\n"
              "[Profile3]\nName=Missing\nIsRelative=1\nPath=Profiles/gone\n");
    for (const char* folder : {"a.default", "b.release", "Crash Reports", "c.default-esr"})
        fs::create_directories(home.profiles / folder);
    // WriteFile creates the kept folder as a side effect of writing its session file.
    WriteFile(home.profiles / "kept/sessions/s.session",
              SessionFileText("S", "1", kEmptySessionBody));
    WriteFile(home.profiles / "profile-like-file.default", "not a folder");

    const FirefoxProfiles found = FindFirefoxProfiles(home.Folders());
    // profiles.ini's own, then the folders it does not list in listing order.
    std::vector<std::string> listed;
    for (const FirefoxProfile& profile : found.profiles)
        listed.push_back(std::string(profile.name.utf8_str()) + "|"
                         + fs::path(profile.folder.utf8_string()).filename().string() + "|"
                         + (profile.inProfilesIni ? "ini" : "folder")
                         + (profile.installDefault ? "|install" : "")
                         + (profile.markedDefault ? "|default" : ""));
    // ASSERT first, so the indexed checks below cannot read past the end.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], "Release|b.release|ini|install");
    EXPECT_EQ(listed[1], "Old|a.default|ini|default");
    // Only the unlisted tail is sorted, because its order comes from the directory listing, which
    // the file system decides.
    std::sort(listed.begin() + 2, listed.end());
    EXPECT_EQ(listed[2], "c.default-esr|c.default-esr|folder");
    EXPECT_EQ(listed[3], "kept|kept|folder");
    // Index 0 is Release, the install default, which outranks Old's Default=1.
    EXPECT_EQ(found.used, 0u);
    // Without a prefs.js in the profile, the sessions folder is the profile folder plus
    // "sessions", joined with the given separator.
    EXPECT_EQ(ProfileSessionsFolder(found.profiles[0], '/'),
              Wide(home.profiles / "b.release" / "sessions"));
}

TEST(FirefoxProfiles, ReadsTheSessionsDirPreferenceUnderEitherPrefix)
{
    const struct
    {
        const char* what;
        std::string prefs;
        std::string folder;
    } cases[] = {
        {"newer prefix",
         "user_pref(\"browser.startup.page\", 3);\n"
         "user_pref(\"extensions.{1280606b-2510-4fe0-97ef-9b5a22eafe30}.sessions_dir\", "
         "\"/home/ann/Saved\");\n",
         "/home/ann/Saved"},
        {"older prefix, escapes",
         "user_pref(\"extensions.sessionmanager.sessions_dir\", "
         "\"C:\\\\Users\\\\Ann\\\\Caf\\xe9 \\u2615 \\\"x\\\"\");",
         "C:\\Users\\Ann\\Caf\xc3\xa9 \xe2\x98\x95 \"x\""},
        {"single quotes, last line wins",
         "user_pref('extensions.sessionmanager.sessions_dir', '/old');\n"
         "user_pref( \"extensions.sessionmanager.sessions_dir\" ,\t'/new\\'s' );\n",
         "/new's"},
        {"another add-on's preference", "user_pref(\"extensions.other.sessions_dir\", \"/x\");",
         ""},
        {"cut off", "user_pref(\"extensions.sessionmanager.sessions_dir\", \"/never", ""},
        {"nothing", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(SessionsDirPreference(test.prefs), test.folder);
    }
}

// The folder prefs.js names, its "sessions" subfolder when it has one (before
// 0.7), and the profile's own folder with a note when it is gone.
TEST(FirefoxProfiles, SessionsFolderFollowsPrefsJs)
{
    // Every case rewrites prefs.js in the same profile folder, so each result depends only on that
    // case's preference.
    const TempDir temp;
    const fs::path profile = temp / "p.default";
    // Writes the path into the JavaScript string without escaping it.
    const auto prefsNaming = [](const fs::path& folder) {
        return "user_pref(\"extensions.sessionmanager.sessions_dir\", \"" + folder.string()
            + "\");\n";
    };
    // "moved" exists without a sessions subfolder and "older" has one, so they show the named
    // folder used as is versus its "sessions" child.
    fs::create_directories(temp / "moved");
    fs::create_directories(temp / "older" / "sessions");
    const struct
    {
        const char* what;
        std::string prefs;
        fs::path folder;
        std::string note;
    } cases[] = {
        {"no preference", "", profile / "sessions", ""},
        {"moved", prefsNaming(temp / "moved"), temp / "moved", ""},
        {"before 0.7", prefsNaming(temp / "older"), temp / "older" / "sessions", ""},
        {"missing", prefsNaming(temp / "gone"), profile / "sessions",
         "the sessions folder set in prefs.js does not exist: " + (temp / "gone").string()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        WriteFile(profile / "prefs.js", test.prefs);
        // A preference naming a missing folder falls back to the profile's own sessions folder and
        // sets the note, as the last case expects.
        const ProfileSessions found = FindProfileSessions({"P", Wide(profile)}, '/');
        EXPECT_EQ(found.folder, Wide(test.folder));
        EXPECT_EQ(found.note, Wide(test.note));
    }
}

// A profiles.ini that is a folder, an empty file, or a file over 2 MiB (2 << 20 newlines after the
// marked section) is ignored as a whole. Discovery then falls back to the folders and takes
// q.default, even though the text marks "work" as Default=1.
TEST(FirefoxProfiles, ProfilesIniThatIsNoSmallRegularFileIsPassedOver)
{
    enum class Kind { Folder, Oversized, Empty };
    for (const Kind kind : {Kind::Folder, Kind::Oversized, Kind::Empty}) {
        // The trace shows the Kind as its number: 0 for Folder, 1 for Oversized, 2 for Empty.
        SCOPED_TRACE(static_cast<int>(kind));
        const FirefoxHome home(false);
        const fs::path ini = home.firefox / "profiles.ini";
        const std::string marked = "[Profile0]\nIsRelative=1\nPath=work\nDefault=1\n";
        if (kind == Kind::Folder)
            fs::create_directory(ini);
        if (kind == Kind::Oversized)
            WriteFile(ini, marked + std::string(2 << 20, '\n'));
        if (kind == Kind::Empty)
            WriteFile(ini, "");
        fs::create_directories(home.profiles / "work");
        fs::create_directories(home.profiles / "q.default");

        const FirefoxProfiles found = FindFirefoxProfiles(home.Folders());
        ASSERT_LT(found.used, found.profiles.size());
        EXPECT_EQ(found.profiles[found.used].folder, Wide(home.profiles / "q.default"));
    }
}

} // namespace
