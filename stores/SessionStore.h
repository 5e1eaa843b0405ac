#pragma once

#include <string>

#include "stores/SessionCatalogue.h"

namespace vandrel {

// Where the listed sessions come from: a Session Manager folder and the
// Firefox profile it belongs to, whose own files (Session Manager's closed
// windows, Firefox's session files) are listed after the folder's sessions;
// or a Chromium profile, whose session files are listed after those.
struct SessionStore
{
    FilePath sessionsFolder;
    FilePath profileFolder;                      // empty when not known
    FilePath chromiumProfileFolder = FilePath(); // empty unless the folder chosen was one
};

// True for a folder that holds what every Firefox profile holds: prefs.js,
// times.json or the sessionstore-backups folder.
bool IsFirefoxProfileFolder(const FilePath& folder);

// The store that a folder the user chose names: a profile folder with its
// Session Manager folder (as FindProfileSessions finds it); a Chromium
// profile folder or its Sessions folder as StoreOfProfile takes it; any
// other folder as the Session Manager folder, with the folder holding it as
// the profile when that is one.
SessionStore StoreOfFolder(const FilePath& folder);

// The profile folder whose key store decrypts the store's sessions: its
// profile, else the folder holding its sessions folder.
FilePath KeyStoreProfile(const SessionStore& store);

// The store of the profile in profileFolder. A Chromium profile (or its
// Sessions folder, see ChromiumProfileOf) is its chromiumProfileFolder, the
// folder as given its Session Manager folder, and no Firefox profile.
SessionStore StoreOfProfile(const FilePath& profileFolder);

// The store of the profile that FindFirefoxProfiles picks on this system;
// when none qualifies, the profiles folder as the Session Manager folder and
// no profile (GetDefaultFirefoxStorePath's folder).
SessionStore DefaultSessionStore();

// Lists the store: the Session Manager folder's sessions and those of its
// subfolders (see ListSessionFiles; the deleted sessions' folder as the
// profile's prefs.js names it), or, when the folder is a file, the file's
// sessions (each of a file of several: each row of Session Buddy's database,
// its saved sessions checked, and each session of Session Buddy's and Tab
// Session Manager's JSON files; else the one, named by the file's name), then
// each window of the profile's closed
// windows file, named "Closed window: <name>", then Firefox's own session
// files of the profile, named by ListedFirefoxSessionName, in the order of
// kFirefoxSessionFileNames: the
// crash recovery file and its backup, the previous session, the files kept
// before updates (newest build first), the file of the last clean exit; then
// the plain files of Firefox before 56 in the same order; then the session
// files of the Chromium profile, in the order of ListChromiumSessionFiles,
// named by ListedChromeSessionName, then the rows of Session Buddy's
// database in that profile. Only the folder's own sessions start checked. True when any session was listed;
// listingProblem as ListSessionFiles sets it.
bool ListStoreSessions(const SessionStore& store, SessionCatalogue& catalogue,
                       std::string& listingProblem);

} // namespace vandrel
