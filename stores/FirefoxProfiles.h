#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/string.h>

#include "platform/FilePath.h"
#include "stores/StorePathRules.h"

namespace vandrel {

// Which Firefox profile holds the Session Manager store: profiles.ini read as
// Firefox reads it, with the profiles folder's listing as the last resort.
// Every function takes its folders as arguments, so that the rules of every
// platform can be checked on any platform.

// One [ProfileN] section of profiles.ini, values as written.
struct ProfilesIniProfile
{
    std::string name;           // Name=
    std::string path;           // Path=
    bool isRelative = false;    // IsRelative=1: path is below the Firefox folder
    bool markedDefault = false; // Default=1
};

struct ProfilesIni
{
    std::vector<ProfilesIniProfile> profiles; // in order of N, gaps skipped
    std::vector<std::string> installDefaults; // Default= of each [Install...], in file order
};

// Reads the text of a profiles.ini as Firefox's ini reader does: sections in
// brackets, "key=value" lines with blanks around key and value dropped,
// comments starting with ';' or '#', line ends LF, CRLF or CR, a UTF-8
// byte-order mark ignored, later keys replacing earlier ones. What does not
// fit this (a line without '=', keys before the first section or after a
// header without ']') is left out; nothing fails.
ProfilesIni ParseProfilesIni(const std::string& text);

// The folder that a profile's Path= names: below firefoxFolder when it is
// relative (its parts separated by '/', as Firefox writes them, or by
// separator), else as written. False for an empty path, text that is not
// UTF-8, a relative path that would leave the Firefox folder ("..", a root or
// a drive) and an absolute one that is not absolute on the separator's
// platform.
bool ResolveProfileFolder(const wxString& firefoxFolder, const ProfilesIniProfile& profile,
                          wxUniChar separator, wxString& folder);

struct FirefoxProfile
{
    wxString name;   // profiles.ini's Name=, or the folder's name when it does not list it
    wxString folder; // full path, without a trailing separator
    bool inProfilesIni = false;
    bool installDefault = false; // named by the Default= of an [Install...] section
    bool markedDefault = false;  // Default=1
};

struct FirefoxProfiles
{
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The profiles of profiles.ini whose folders exist, in its order; then
    // the visible sub-folders of the profiles folder that it does not list
    // and that could hold the store (a "sessions" folder, or "default" in the
    // name), in listing order; then the visible folders in Old Firefox Data,
    // named "Old Firefox Data/<folder>", in listing order.
    std::vector<FirefoxProfile> profiles;
    // The profile whose sessions folder is the default store, or kNone.
    std::size_t used = kNone;
};

// Finds the profiles and picks the one used: the profile that an [Install...]
// section names (the first such section naming an existing profile), else the
// one marked Default=1 (the last, as Firefox takes it), else the first whose
// sessions folder holds a Session Manager file, else the first listed
// sub-folder of the profiles folder whose name contains "default"
// (case-sensitive). A missing, unreadable or oversized profiles.ini leaves
// only the folders. Reads, never writes, never logs.
FirefoxProfiles FindFirefoxProfiles(const FirefoxFolders& folders);

// The value of the Session Manager preference name (under either of the
// add-on's prefixes, "extensions.sessionmanager." of its older versions or its
// id's) in the text of a prefs.js, its JavaScript string escapes decoded, as
// UTF-8; the last such line wins, as in Firefox. Empty when it is not set.
std::string SessionManagerPreference(const std::string& prefsText, const std::string& name);

// The add-on's sessions_dir preference: the folder it kept sessions in.
std::string SessionsDirPreference(const std::string& prefsText);

// The text of the prefs.js at path when it is a regular file of at most
// 16 MiB (Firefox writes a few hundred KiB); empty otherwise.
std::string ReadPrefsJs(const FilePath& path);

// Where a profile's sessions are and why, for list --profiles.
struct ProfileSessions
{
    wxString folder;
    wxString note; // empty, or why the folder that prefs.js names is not used
};

// The profile's Session Manager folder: the folder that the sessions_dir
// preference in its prefs.js names (its "sessions" subfolder when that exists,
// where versions before 0.7 kept them), else, also when that folder does not
// exist, the profile's "sessions" folder, prefs.js read by ReadPrefsJs.
ProfileSessions FindProfileSessions(const FirefoxProfile& profile, wxUniChar separator);

// The folder of FindProfileSessions.
wxString ProfileSessionsFolder(const FirefoxProfile& profile, wxUniChar separator);

} // namespace vandrel
