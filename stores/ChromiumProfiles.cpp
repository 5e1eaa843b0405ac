/*
 * Finds the profiles of Chromium-family browsers and the session files in each.
 * FindChromiumProfiles reads each user data folder's Local State through ParseLocalStateProfiles
 * and keeps the listed folders that pass IsChromiumProfileFolder. When none pass, it scans the
 * sub-folders instead. ListChromiumSessionFiles orders one profile's session files. Filesystem
 * checks use the std::error_code overloads, so a path that cannot be read counts as absent rather
 * than throwing.
 */
#include "stores/ChromiumProfiles.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/FolderListing.h"
#include "platform/InputFile.h"
#include "session/SessionParser.h"
#include "sources/ChromeSessionReader.h"
#include "stores/SessionStore.h"
#include "text/JsonText.h"
#include "text/TextConversion.h"

namespace vandrel {

namespace {

// Local State holds the browser's settings: a few hundred KiB, rarely a few
// MiB; anything larger is not one.
constexpr std::uint64_t kMaxLocalStateSize = std::uint64_t{16} << 20;

constexpr char kLocalStateFileName[] = "Local State";

bool IsFolder(const FilePath& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool IsRegularFile(const FilePath& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool IsOneFolderName(const std::string& name)
{
    // Lets a key join the user data folder only as a single folder: "", ".", "..", "a/b" and "a\b"
    // are all refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos;
}

// The child of group named name when it is an object; null otherwise.
const GroupingNode* ObjectMember(const GroupingNode& group, const std::string& name)
{
    const Node* member = group.FindChild(name);
    return member && member->type == NodeTypeGroup ? static_cast<const GroupingNode*>(member)
                                                   : nullptr;
}

// The profile folders among folder's sub-folders, by name.
std::vector<FilePath> ProfileSubfolders(const FilePath& folder)
{
    std::vector<FilePath> found;
    std::error_code error;
    // Stops at the first error and keeps what it found so far; a missing folder yields none.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (IsChromiumProfileFolder(entry->path()))
            found.push_back(entry->path());
    // Sorting makes the fallback's order independent of the order in which the file system lists
    // entries.
    std::sort(found.begin(), found.end());
    return found;
}

void AddProfilesOf(const ChromiumUserDataFolder& userData, std::vector<ChromiumProfile>& profiles)
{
    const FilePath folder = PathFromText(userData.folder);
    // Counting what this folder adds makes the fallback run when Local State is missing, does not
    // parse, or lists no folder that holds a profile.
    const std::size_t before = profiles.size();
    for (const LocalStateProfile& listed :
         ParseLocalStateProfiles(ReadSmallFile(folder / kLocalStateFileName, kMaxLocalStateSize))) {
        const FilePath profileFolder = folder / PathFromText(wxString::FromUTF8(listed.folderName));
        if (IsChromiumProfileFolder(profileFolder))
            profiles.push_back({userData.browser, listed.name, profileFolder});
    }
    if (profiles.size() == before)
        for (const FilePath& subfolder : ProfileSubfolders(folder))
            profiles.push_back({userData.browser, NarrowPath(subfolder.filename()), subfolder});
    // Added after the listed or scanned sub-folders, and named by its own folder name.
    if (IsChromiumProfileFolder(folder))
        profiles.push_back({userData.browser, NarrowPath(folder.filename()), folder});
}

// A Session_ or Tabs_ file's place in the list: Session_ files first, each
// kind newest first.
struct ListedFile
{
    bool tabs;
    std::int64_t milliseconds;
    std::string name;
    FilePath fileName;

    bool operator<(const ListedFile& other) const
    {
        // Session_ files sort before Tabs_ files.
        if (tabs != other.tabs)
            return !tabs;
        // The reversed comparison puts newer first, and at equal times the greater name comes
        // first. A file timed 200 ms sorts before one timed 100 ms.
        return std::make_pair(milliseconds, name) > std::make_pair(other.milliseconds, other.name);
    }
};

} // namespace

std::vector<LocalStateProfile> ParseLocalStateProfiles(const std::string& text)
{
    std::unique_ptr<Node> root;
    try {
        std::istringstream stream(text);
        ParseSessionBody(stream, root);
    } catch (const SessionParseError&) {
        // Text that does not parse yields no profiles, the same as a Local State without
        // profile.info_cache.
        return {};
    }
    const GroupingNode* profile = ObjectMember(static_cast<const GroupingNode&>(*root), "profile");
    const GroupingNode* cache = profile ? ObjectMember(*profile, "info_cache") : nullptr;
    std::vector<LocalStateProfile> profiles;
    if (!cache)
        return profiles;
    for (const Node* entry : cache->children) {
        // Keys are decoded from their JSON escapes before the check, so an escaped separator is
        // refused too.
        const std::string folderName = ReplaceInvalidUtf8(DecodeJsonString(entry->name));
        if (entry->type != NodeTypeGroup || !IsOneFolderName(folderName))
            continue;
        const Node* name = static_cast<const GroupingNode*>(entry)->FindChild("name");
        // Only a quoted leaf counts as a name; anything else, or no name at all, falls back to the
        // folder's name.
        const bool named =
            name && name->type == NodeTypeLeaf && static_cast<const LeafNode*>(name)->quoted;
        profiles.push_back(
            {folderName,
             named ? ReplaceInvalidUtf8(DecodeJsonString(static_cast<const LeafNode*>(name)->value))
                   : folderName});
    }
    return profiles;
}

bool IsChromiumProfileFolder(const FilePath& folder)
{
    if (folder.empty())
        return false;
    if (IsFolder(folder / kChromiumSessionsFolder) || IsRegularFile(folder / "Preferences"))
        return true;
    return std::any_of(std::begin(kOldChromiumSessionFileNames),
                       std::end(kOldChromiumSessionFileNames),
                       [&](const char* name) { return IsRegularFile(folder / name); });
}

FilePath ChromiumProfileOf(const FilePath& folder)
{
    // "Default/" keeps its trailing separator and has no file name; parent_path then gives
    // "Default", so the checks below see the folder's name.
    FilePath normal = folder.lexically_normal();
    if (!normal.has_filename())
        normal = normal.parent_path();
    // A Firefox profile is refused first, even if it also looks like a Chromium one.
    if (IsFirefoxProfileFolder(normal))
        return FilePath();
    // Returns folder as given, not its normalized form.
    if (IsChromiumProfileFolder(normal))
        return folder;
    const FilePath parent = normal.parent_path();
    // A Sessions folder leads to its profile, unless that profile is a Firefox one.
    if (normal.filename() == kChromiumSessionsFolder && !IsFirefoxProfileFolder(parent))
        return parent;
    return FilePath();
}

std::vector<ChromiumProfile>
FindChromiumProfiles(const std::vector<ChromiumUserDataFolder>& folders)
{
    std::vector<ChromiumProfile> profiles;
    for (const ChromiumUserDataFolder& userData : folders)
        AddProfilesOf(userData, profiles);
    return profiles;
}

std::vector<FilePath> ListChromiumSessionFiles(const FilePath& profileFolder)
{
    const FilePath sessions = profileFolder / kChromiumSessionsFolder;
    std::vector<ListedFile> listed;
    // ListFolder's error text is ignored: a missing or unreadable Sessions folder just contributes
    // no files.
    std::string unused;
    ListFolder(
        sessions,
        [&](FilePath::string_type&& name) {
            const FilePath fileName(std::move(name));
            const std::string narrow = NarrowPath(fileName);
            std::int64_t milliseconds = 0;
            // A file is listed only when its name is a sessions file's, it is a regular file, and
            // a time can be read from its name.
            if (IsChromiumSessionsFileName(narrow) && IsRegularFile(sessions / fileName)
                && SnssTimeOfName(narrow, milliseconds))
                listed.push_back({SnssContentOfName(narrow) == SnssContent::ClosedTabsAndWindows,
                                  milliseconds, narrow, fileName});
        },
        unused);
    std::sort(listed.begin(), listed.end());
    std::vector<FilePath> files;
    for (const ListedFile& file : listed)
        files.push_back(sessions / file.fileName);
    // The older files sit in the profile folder itself and always come after the Sessions folder's
    // files, whatever their times.
    for (const char* name : kOldChromiumSessionFileNames)
        if (IsRegularFile(profileFolder / name))
            files.push_back(profileFolder / name);
    return files;
}

} // namespace vandrel
