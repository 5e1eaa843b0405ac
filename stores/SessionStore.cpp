/*
 * Works out which folders a store uses and lists every session the store offers. StoreOfFolder,
 * StoreOfProfile and DefaultSessionStore turn a folder into a SessionStore's three paths.
 * ListStoreSessions reads those paths in a fixed order: first the Session Manager folder (or a
 * single file given in its place), then the Firefox profile's closed windows and Firefox session
 * files, then the Chromium profile's session files and its Session Buddy rows. Each Append helper
 * pushes SessionSource entries that carry the path, kind, entry index, display text and a name
 * relative to the profile. The helpers write into a local catalogue that replaces the caller's
 * only at the end.
 */
#include "stores/SessionStore.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FolderListing.h"
#include "session/FirefoxKeyStore.h"
#include "sources/ChromeSessionFiles.h"
#include "sources/ClosedWindowsReader.h"
#include "sources/FirefoxSessionFiles.h"
#include "sources/FirefoxSessionReader.h"
#include "sources/SessionBuddyDatabaseReader.h"
#include "sources/SourceKinds.h"
#include "stores/ChromiumProfiles.h"
#include "stores/FirefoxProfiles.h"
#include "stores/SessionBuddyDatabase.h"
#include "stores/StoreLocations.h"
#include "stores/StorePathRules.h"

namespace vandrel {

namespace {

// Uses the error_code overload, so a path that cannot be inspected counts as absent instead of
// throwing.
bool Exists(const FilePath& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The profile's prefs.js as text, read-only.
std::string PrefsJsOf(const FilePath& profileFolder)
{
    return ReadPrefsJs(profileFolder / "prefs.js");
}

// rank comes from FirefoxSessionFileRank and orders the kinds of file. fileName is the narrow
// name, used to order files of one rank. listedName is relative to the profile folder.
struct FirefoxFile
{
    int rank;
    std::string fileName;
    FilePath listedName;
};

void CollectFirefoxFiles(const FilePath& folder, bool inBackups, std::vector<FirefoxFile>& files)
{
    // The reason ListFolder reports is not passed on from here.
    std::string reason;
    ListFolder(
        folder,
        [&](FilePath::string_type&& name) {
            const FilePath fileName(std::move(name));
            const std::string narrow = NarrowPath(fileName);
            // A negative rank means the name is not one of the session files expected in this
            // folder; inBackups changes which names qualify.
            const int rank = FirefoxSessionFileRank(narrow, inBackups);
            if (rank >= 0)
                files.push_back(
                    {rank, narrow,
                     inBackups ? FilePath(kFirefoxBackupsFolder) / fileName : fileName});
        },
        reason);
}

void AppendFirefoxFiles(const FilePath& profileFolder, SessionCatalogue& catalogue)
{
    std::vector<FirefoxFile> files;
    CollectFirefoxFiles(profileFolder, false, files);
    // Both folders are collected into one vector before sorting, so rank alone orders files across
    // the two folders.
    CollectFirefoxFiles(profileFolder / kFirefoxBackupsFolder, true, files);
    // Files of one rank are upgrade files: the newest build id first.
    std::sort(files.begin(), files.end(), [](const FirefoxFile& left, const FirefoxFile& right) {
        // Lower rank comes first; within one rank the greater name comes first, so "x-9" sorts
        // before "x-10" and "x-2" sorts before "x-1".
        return left.rank != right.rank ? left.rank < right.rank : left.fileName > right.fileName;
    });
    for (const FirefoxFile& file : files) {
        SessionSource entry;
        entry.path = profileFolder / file.listedName;
        entry.kind = SourceKind::FirefoxSessionFile;
        std::string name;
        // Only the name that ListedFirefoxSessionName writes into is used; its return value is
        // ignored.
        ListedFirefoxSessionName(entry.path, name);
        entry.displayName = DisplayText(name);
        entry.listedName = file.listedName;
        entry.startsChecked = false;
        catalogue.push_back(std::move(entry));
    }
}

void AppendClosedWindows(const FilePath& profileFolder, SessionCatalogue& catalogue)
{
    // Nothing is listed unless this file exists in the profile.
    const FilePath path = profileFolder / kClosedWindowsFileName;
    if (!Exists(path))
        return;
    std::vector<ClosedWindowEntry> windows;
    std::int64_t modifiedSeconds = 0;
    ReadFailure failure;
    // modifiedSeconds is filled by the read but not used here.
    if (!ReadClosedWindows(path, windows, modifiedSeconds, failure)) {
        // Listed all the same: reading it says why it fails.
        windows.push_back({"(" + ReadFailureText(failure) + ")", std::string()});
    }
    for (std::size_t index = 0; index < windows.size(); ++index) {
        SessionSource entry;
        entry.path = path;
        entry.kind = SourceKind::ClosedWindowsEntry;
        // entry holds the window's position in the list the read returned; a failed read yields
        // one entry at position 0.
        entry.entry = index;
        entry.displayName = DisplayText(ClosedWindowSessionName(windows[index].name));
        entry.listedName = FilePath(kClosedWindowsFileName);
        entry.startsChecked = false;
        catalogue.push_back(std::move(entry));
    }
}

void AppendChromiumFiles(const FilePath& profileFolder, SessionCatalogue& catalogue)
{
    for (const FilePath& path : ListChromiumSessionFiles(profileFolder)) {
        SessionSource entry;
        entry.path = path;
        entry.kind = SourceKind::ChromeSessionFile;
        entry.displayName = DisplayText(ListedChromeSessionName(path));
        entry.listedName = path.lexically_relative(profileFolder);
        entry.startsChecked = false;
        catalogue.push_back(std::move(entry));
    }
}

// The rows of the Session Buddy database at path that Session Buddy shows:
// its saved sessions, checked when savedChecked, then its previous sessions.
// A database that cannot be listed is listed all the same, as one entry whose
// read says why.
void AppendSessionBuddyRows(const FilePath& path, const FilePath& listedName, bool savedChecked,
                            SessionCatalogue& catalogue)
{
    // Saved sessions are listed first, then previous sessions.
    for (const SourceKind kind :
         {SourceKind::SessionBuddySavedSession, SourceKind::SessionBuddyPreviousSession}) {
        std::vector<SessionBuddyRow> rows;
        ReadFailure failure;
        // A failed listing adds one row named "(reason)" with id 0, and the return below then
        // skips the previous sessions. For example, if the saved listing fails, exactly one entry
        // is added and the loop stops.
        if (!ListSessionBuddyRows(path, kind, rows, failure))
            rows.push_back({0, "(" + ReadFailureText(failure) + ")", 0});
        for (const SessionBuddyRow& row : rows) {
            SessionSource entry;
            entry.path = path;
            entry.kind = kind;
            // The row's id is stored, not its position in rows.
            entry.entry = static_cast<std::size_t>(row.id);
            entry.displayName = DisplayText(row.name);
            entry.listedName = listedName;
            entry.startsChecked = savedChecked && kind == SourceKind::SessionBuddySavedSession;
            catalogue.push_back(std::move(entry));
        }
        if (failure)
            return;
    }
}

// Session Buddy's database in the Chromium profile, when it has one.
void AppendProfileSessionBuddyRows(const FilePath& profileFolder, SessionCatalogue& catalogue)
{
    const FilePath folder = profileFolder / "databases" / kSessionBuddyFolderName;
    std::string fileName;
    std::string problem;
    // A database that was not found but reported a problem is still appended, so that its failure
    // entry shows. When there is no database and no problem, nothing is added.
    if (FindSessionBuddyDatabase(folder, fileName, problem) || !problem.empty()) {
        const FilePath path = SessionBuddyDatabasePath(folder, fileName);
        AppendSessionBuddyRows(path, path.lexically_relative(profileFolder), false, catalogue);
    }
}

// The sessions of a file given in place of a folder: each row of Session
// Buddy's database, each session of a file of several (the extensions' JSON
// files), else the file's one session, named by its file name. A file of several that cannot be listed is listed all the
// same, as one entry whose read says why.
void AppendFileSessions(const FilePath& path, SessionCatalogue& catalogue)
{
    // SourceOfFile decides the kind from the file. A Session Buddy database gets its rows, with
    // the saved rows checked.
    SessionSource source = SourceOfFile(path);
    if (source.kind == SourceKind::SessionBuddySavedSession) {
        AppendSessionBuddyRows(path, source.listedName, true, catalogue);
        return;
    }
    const SessionReader& reader = ReaderOf(source.kind);
    if (!reader.HoldsSeveralSessions()) {
        // A file holding one session is named by its stem, so "work.session" shows as "work"; its
        // startsChecked is whatever SourceOfFile set.
        source.displayName = DisplayPath(source.path.stem());
        catalogue.push_back(std::move(source));
        return;
    }
    std::vector<ListedSession> sessions;
    ReadFailure failure;
    if (!reader.ListSessions(path, sessions, failure))
        sessions = {{"(" + ReadFailureText(failure) + ")"}};
    for (std::size_t index = 0; index < sessions.size(); ++index) {
        // Each entry is copied from source, so it keeps the file's path, kind and listedName.
        SessionSource entry = source;
        entry.entry = index;
        entry.displayName = DisplayText(sessions[index].name);
        entry.startsChecked = sessions[index].startsChecked;
        catalogue.push_back(std::move(entry));
    }
}

// A path that cannot be inspected counts as not a file, so ListStoreSessions lists it as a folder.
bool IsRegularFile(const FilePath& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

bool IsFirefoxProfileFolder(const FilePath& folder)
{
    // The empty check matters because folder / "prefs.js" on an empty path would test "prefs.js"
    // in the current directory.
    return !folder.empty()
        && (Exists(folder / "prefs.js") || Exists(folder / "times.json")
            || Exists(folder / kFirefoxBackupsFolder));
}

SessionStore StoreOfProfile(const FilePath& profileFolder)
{
    // The Chromium check comes first; a Chromium store has no Firefox profile, and the folder as
    // given stays its sessions folder.
    const FilePath chromiumProfile = ChromiumProfileOf(profileFolder);
    if (!chromiumProfile.empty())
        return {profileFolder, FilePath(), chromiumProfile};
    // The profile's own folder keeps its exact name (it need not be UTF-8);
    // only a folder that prefs.js names is made from text.
    if (SessionsDirPreference(PrefsJsOf(profileFolder)).empty())
        return {profileFolder / "sessions", profileFolder};
    FirefoxProfile profile;
    profile.folder = DisplayPath(profileFolder);
    return {PathFromText(ProfileSessionsFolder(profile, FilePath::preferred_separator)),
            profileFolder};
}

SessionStore DefaultSessionStore()
{
    const FirefoxFolders folders = DefaultFirefoxFolders();
    const FirefoxProfiles found = FindFirefoxProfiles(folders);
    // When no profile qualifies, the profiles folder is used as the sessions folder and no profile
    // is set.
    if (found.used == FirefoxProfiles::kNone)
        return {PathFromText(folders.profiles), FilePath()};
    return StoreOfProfile(PathFromText(found.profiles[found.used].folder));
}

SessionStore StoreOfFolder(const FilePath& folder)
{
    // Profile folders of either browser go through StoreOfProfile.
    if (IsFirefoxProfileFolder(folder) || !ChromiumProfileOf(folder).empty())
        return StoreOfProfile(folder);
    // The folder as given stays the sessions folder: the paths listed are
    // the ones typed.
    FilePath parent = folder.lexically_normal();
    if (!parent.has_filename())
        parent = parent.parent_path();
    parent = parent.parent_path();
    return {folder, IsFirefoxProfileFolder(parent) ? parent : FilePath()};
}

bool ListStoreSessions(const SessionStore& store, SessionCatalogue& catalogue,
                       std::string& listingProblem)
{
    SessionCatalogue found;
    // Without a known profile there is no prefs.js, so no deleted-sessions subfolder is named.
    const std::string deletedSubfolder = store.profileFolder.empty()
        ? std::string()
        : SessionManagerPreference(PrefsJsOf(store.profileFolder), "deleted_sessions_folder_name");
    // A regular file given as the sessions folder lists that file's sessions instead of a
    // folder's.
    if (IsRegularFile(store.sessionsFolder))
        AppendFileSessions(store.sessionsFolder, found);
    else
        ListSessionFiles(store.sessionsFolder, found, listingProblem, deletedSubfolder);
    if (!store.profileFolder.empty()) {
        AppendClosedWindows(store.profileFolder, found);
        AppendFirefoxFiles(store.profileFolder, found);
    }
    if (!store.chromiumProfileFolder.empty()) {
        AppendChromiumFiles(store.chromiumProfileFolder, found);
        AppendProfileSessionBuddyRows(store.chromiumProfileFolder, found);
    }
    // The caller's catalogue is always replaced, even when nothing was found.
    catalogue = std::move(found);
    // Failure entries such as "(reason)" count as listed sessions here.
    return !catalogue.empty();
}

FilePath KeyStoreProfile(const SessionStore& store)
{
    // Without a profile, ProfileOfSessionsFolder derives the profile from the sessions folder.
    return store.profileFolder.empty() ? ProfileOfSessionsFolder(store.sessionsFolder)
                                       : store.profileFolder;
}

} // namespace vandrel
