#include "stores/SessionStore.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FolderListing.h"
#include "session/ClosedWindowsFile.h"
#include "stores/FirefoxProfiles.h"
#include "stores/StoreLocations.h"

namespace vandrel {

namespace {

constexpr char kBackupsFolder[] = "sessionstore-backups";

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

// Where a Firefox session file's name puts it in the list, or -1 for a file
// that is none: the compressed files of today, then the plain ones of
// Firefox before 56, each in the order of what they hold.
int FirefoxFileRank(const std::string& fileName, bool inBackups)
{
    static const char* const kBackupNames[] = {
        "recovery.jsonlz4", "recovery.baklz4", "previous.jsonlz4", "upgrade.jsonlz4-",
        "recovery.js",      "recovery.bak",    "previous.js",      "upgrade.js-"};
    static const char* const kProfileNames[] = {"sessionstore.jsonlz4", "sessionstore.js",
                                                "sessionstore.bak"};
    // Each profile name's place among the backups' ranks.
    static const int kProfileRanks[] = {4, 9, 10};
    if (!inBackups) {
        for (int i = 0; i < 3; ++i)
            if (fileName == kProfileNames[i])
                return kProfileRanks[i];
        return -1;
    }
    for (int i = 0; i < 8; ++i) {
        const std::string name = kBackupNames[i];
        const bool prefix = name.back() == '-';
        if (prefix ? fileName.size() > name.size() && fileName.compare(0, name.size(), name) == 0
                   : fileName == name)
            return i < 4 ? i : i + 1;
    }
    return -1;
}

struct FirefoxFile
{
    int rank;
    std::string fileName;
    FilePath listedName;
};

void CollectFirefoxFiles(const FilePath& folder, bool inBackups, std::vector<FirefoxFile>& files)
{
    std::string reason;
    ListFolder(
        folder,
        [&](FilePath::string_type&& name) {
            const FilePath fileName(std::move(name));
            const std::string narrow = NarrowPath(fileName);
            const int rank = FirefoxFileRank(narrow, inBackups);
            if (rank >= 0)
                files.push_back(
                    {rank, narrow, inBackups ? FilePath(kBackupsFolder) / fileName : fileName});
        },
        reason);
}

void AppendFirefoxFiles(const FilePath& profileFolder, SessionCatalogue& catalogue)
{
    std::vector<FirefoxFile> files;
    CollectFirefoxFiles(profileFolder, false, files);
    CollectFirefoxFiles(profileFolder / kBackupsFolder, true, files);
    // Files of one rank are upgrade files: the newest build id first.
    std::sort(files.begin(), files.end(), [](const FirefoxFile& left, const FirefoxFile& right) {
        return left.rank != right.rank ? left.rank < right.rank : left.fileName > right.fileName;
    });
    for (const FirefoxFile& file : files) {
        SessionCatalogueEntry entry;
        entry.path = profileFolder / file.listedName;
        std::string name;
        ReadFirefoxSessionName(entry.path, name);
        entry.displayName = DisplayText(name);
        entry.listedName = file.listedName;
        entry.ownSession = false;
        catalogue.push_back(std::move(entry));
    }
}

void AppendClosedWindows(const FilePath& profileFolder, SessionCatalogue& catalogue)
{
    const FilePath path = profileFolder / kClosedWindowsFileName;
    if (!Exists(path))
        return;
    std::vector<ClosedWindowEntry> windows;
    std::int64_t modifiedSeconds = 0;
    std::string reason;
    if (!ReadClosedWindows(path, windows, modifiedSeconds, reason)) {
        // Listed all the same: reading it says why it fails.
        windows.push_back({"(" + reason + ")", std::string()});
    }
    for (std::size_t index = 0; index < windows.size(); ++index) {
        SessionCatalogueEntry entry;
        entry.path = path;
        entry.displayName = DisplayText(ClosedWindowSessionName(windows[index].name));
        entry.listedName = FilePath(kClosedWindowsFileName);
        entry.ownSession = false;
        entry.closedWindow = index;
        catalogue.push_back(std::move(entry));
    }
}

} // namespace

bool IsFirefoxProfileFolder(const FilePath& folder)
{
    return !folder.empty()
        && (Exists(folder / "prefs.js") || Exists(folder / "times.json")
            || Exists(folder / kBackupsFolder));
}

SessionStore StoreOfProfile(const FilePath& profileFolder)
{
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
    if (found.used == FirefoxProfiles::kNone)
        return {PathFromText(folders.profiles), FilePath()};
    return StoreOfProfile(PathFromText(found.profiles[found.used].folder));
}

SessionStore StoreOfFolder(const FilePath& folder)
{
    if (IsFirefoxProfileFolder(folder))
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
    const std::string deletedSubfolder = store.profileFolder.empty()
        ? std::string()
        : SessionManagerPreference(PrefsJsOf(store.profileFolder), "deleted_sessions_folder_name");
    ListSessionFiles(store.sessionsFolder, found, listingProblem, deletedSubfolder);
    if (!store.profileFolder.empty()) {
        AppendClosedWindows(store.profileFolder, found);
        AppendFirefoxFiles(store.profileFolder, found);
    }
    catalogue = std::move(found);
    return !catalogue.empty();
}

} // namespace vandrel
