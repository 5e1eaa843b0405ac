/*
 * Lists Firefox profiles and picks the one whose Session Manager store is the default, then finds
 * where that profile's sessions are kept. FindFirefoxProfiles reads profiles.ini through
 * ReadProfilesIni and ParseProfilesIni and resolves each Path= with ResolveProfileFolder. It then
 * adds unlisted sub-folders of the profiles folder and then Old Firefox Data folders, using
 * IndexOfFolder on the exact folder text so that no folder is listed twice. FindProfileSessions
 * reads a profile's prefs.js and pulls out the add-on's sessions_dir value with a small JavaScript
 * string-literal reader. Both entry points hold a wxLogNull, so failed opens stay silent.
 */
#include "stores/FirefoxProfiles.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "platform/InputFile.h"
#include "stores/SessionCatalogue.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

// profiles.ini holds a few lines a profile; anything larger is not one.
constexpr wxFileOffset kMaxProfilesIniSize = 1 << 20;

using IniSection = std::map<std::string, std::string>;

// Only spaces and tabs count as blanks. For example, " a=b \t" gives "a=b", and an all-blank line
// gives empty text, which the parser skips.
std::string Trimmed(const std::string& text)
{
    const char* const blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // When first is found, find_last_not_of finds a character too, so the length here never wraps.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string ValueOf(const IniSection& section, const std::string& key)
{
    const auto value = section.find(key);
    return value == section.end() ? std::string() : value->second;
}

// "Profile" and a number written as Firefox writes it: decimal digits, no
// leading zero.
bool ProfileSectionNumber(const std::string& section, unsigned long& number)
{
    const std::string prefix = "Profile";
    if (section.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string digits = section.substr(prefix.size());
    // Nine digits at most keep the value below 1000000000, so std::stoul cannot overflow a 32-bit
    // unsigned long. "Profile0" passes; "Profile", "Profile01" and "Profile-1" fail.
    if (digits.empty() || digits.size() > 9
        || digits.find_first_not_of("0123456789") != std::string::npos
        || (digits.size() > 1 && digits[0] == '0'))
        return false;
    number = std::stoul(digits);
    return true;
}

bool IsInstallSection(const std::string& section)
{
    const std::string prefix = "Install";
    // A bare "[Install]" does not count; the prefix must be followed by something.
    return section.size() > prefix.size() && section.compare(0, prefix.size(), prefix) == 0;
}

bool IsSeparator(wxUniChar character, wxUniChar separator)
{
    // '/' always separates, also when separator is '\\', because Firefox writes relative paths
    // with '/'.
    return character == '/' || character == separator;
}

// The whole file when it is a regular file of a sensible size; empty text
// (no profiles) otherwise. A pipe or device could block or never end.
std::string ReadProfilesIni(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return std::string();
    wxFile file;
    if (!file.Open(path))
        return std::string();
    const wxFileOffset length = file.Length();
    // An empty file is treated like a missing one.
    if (length <= 0 || length > kMaxProfilesIniSize)
        return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    // A short read gives empty text rather than a partial file.
    if (file.Read(&text[0], text.size()) != static_cast<ssize_t>(text.size()))
        return std::string();
    return text;
}

// Compares whole folder texts exactly, so callers must strip trailing separators the same way
// before comparing.
std::size_t IndexOfFolder(const std::vector<FirefoxProfile>& profiles, const wxString& folder)
{
    for (std::size_t index = 0; index < profiles.size(); ++index)
        if (profiles[index].folder == folder)
            return index;
    return FirefoxProfiles::kNone;
}

// Adds the visible sub-folders of the profiles folder that profiles does not
// hold yet and that could hold the store; returns the index of the first
// listed one whose name contains "default", or kNone.
std::size_t AddListedFolders(const FirefoxFolders& folders, std::vector<FirefoxProfile>& profiles)
{
    wxDir listing(folders.profiles);
    if (!listing.IsOpened())
        return FirefoxProfiles::kNone;
    std::size_t firstNamedDefault = FirefoxProfiles::kNone;
    wxString name;
    for (bool listed = listing.GetFirst(&name, wxEmptyString, wxDIR_DIRS); listed;
         listed = listing.GetNext(&name)) {
        const wxString folder = folders.profiles + folders.separator + name;
        const bool namedDefault = name.Contains("default");
        // A folder already taken from profiles.ini is not added again, but its index can still
        // become the first "default"-named one.
        std::size_t index = IndexOfFolder(profiles, folder);
        if (index == FirefoxProfiles::kNone
            && (namedDefault || wxDirExists(folder + folders.separator + "sessions"))) {
            FirefoxProfile profile;
            profile.name = name;
            profile.folder = folder;
            profiles.push_back(profile);
            index = profiles.size() - 1;
        }
        if (namedDefault && firstNamedDefault == FirefoxProfiles::kNone)
            firstNamedDefault = index;
    }
    return firstNamedDefault;
}

// Adds the visible folders in Firefox's Refresh's "Old Firefox Data" folder,
// each an old profile, in listing order.
void AddOldFirefoxData(const FirefoxFolders& folders, std::vector<FirefoxProfile>& profiles)
{
    if (folders.oldFirefoxData.empty())
        return;
    wxDir listing(folders.oldFirefoxData);
    if (!listing.IsOpened())
        return;
    wxString name;
    for (bool listed = listing.GetFirst(&name, wxEmptyString, wxDIR_DIRS); listed;
         listed = listing.GetNext(&name)) {
        const wxString folder = folders.oldFirefoxData + folders.separator + name;
        if (IndexOfFolder(profiles, folder) != FirefoxProfiles::kNone)
            continue;
        FirefoxProfile profile;
        profile.name = "Old Firefox Data/" + name;
        profile.folder = folder;
        profiles.push_back(profile);
    }
}

// Reads each profile's prefs.js and lists its sessions folder, in list order, until one listing
// holds at least one session file. This can touch the disk once for every profile.
std::size_t FirstWithSessions(const std::vector<FirefoxProfile>& profiles, wxUniChar separator)
{
    for (std::size_t index = 0; index < profiles.size(); ++index) {
        SessionCatalogue catalogue;
        if (ListSessionFiles(PathFromText(ProfileSessionsFolder(profiles[index], separator)),
                             catalogue))
            return index;
    }
    return FirefoxProfiles::kNone;
}

} // namespace

ProfilesIni ParseProfilesIni(const std::string& text)
{
    // std::map keeps each section where it is while others are added.
    std::map<std::string, IniSection> sections;
    std::vector<std::string> sectionOrder;
    IniSection* current = nullptr;
    const std::string byteOrderMark = "\xef\xbb\xbf";
    std::size_t start =
        text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? byteOrderMark.size() : 0;
    // Using <= reads a last line that has no line end. CRLF gives an empty line between '\r' and
    // '\n', which is skipped. For "a\r\nb" the lines are "a", "" and "b".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // Clearing current drops the keys under a header with no ']' instead of adding them to
            // the previous section.
            current = nullptr;
            if (close == std::string::npos)
                continue;
            // Text after ']' is ignored, so "[Profile0] x" names "Profile0". A repeated header
            // reuses its map entry, so its later keys replace earlier ones.
            const std::string name = line.substr(1, close - 1);
            if (sections.find(name) == sections.end())
                sectionOrder.push_back(name);
            current = &sections[name];
            continue;
        }
        const std::size_t equals = line.find('=');
        if (current && equals != std::string::npos)
            (*current)[Trimmed(line.substr(0, equals))] = Trimmed(line.substr(equals + 1));
    }

    ProfilesIni ini;
    // Keyed by N, so profiles come out in numeric order whatever their order in the file. Because
    // leading zeros are rejected, each N comes from one section only.
    std::map<unsigned long, ProfilesIniProfile> numbered;
    for (const std::string& name : sectionOrder) {
        const IniSection& section = sections[name];
        unsigned long number = 0;
        if (ProfileSectionNumber(name, number)) {
            ProfilesIniProfile& profile = numbered[number];
            profile.name = ValueOf(section, "Name");
            profile.path = ValueOf(section, "Path");
            // Only the exact text "1" counts as set.
            profile.isRelative = ValueOf(section, "IsRelative") == "1";
            profile.markedDefault = ValueOf(section, "Default") == "1";
        } else if (IsInstallSection(name)) {
            const std::string installDefault = ValueOf(section, "Default");
            if (!installDefault.empty())
                ini.installDefaults.push_back(installDefault);
        }
    }
    for (auto& [number, profile] : numbered)
        ini.profiles.push_back(std::move(profile));
    return ini;
}

bool ResolveProfileFolder(const wxString& firefoxFolder, const ProfilesIniProfile& profile,
                          wxUniChar separator, wxString& folder)
{
    if (profile.path.find('\0') != std::string::npos)
        return false;
    // Empty for an empty path and for text that is not UTF-8.
    const wxString path = wxString::FromUTF8(profile.path.data(), profile.path.size());
    if (path.empty())
        return false;
    const bool windows = separator == '\\';
    if (!profile.isRelative) {
        const wxPathFormat format = windows ? wxPATH_WIN : wxPATH_UNIX;
        // Whether a path is absolute is judged by the separator's platform, not the running one.
        if (!wxFileName::DirName(path, format).IsAbsolute(format))
            return false;
        folder = path;
        // Trailing separators go, so that the folder compares equal to the
        // same folder found by listing; a root keeps its own.
        while (folder.length() > 1 && IsSeparator(folder.Last(), separator)
               && !(windows && folder.length() == 3 && folder[1] == ':'))
            folder.RemoveLast();
        return true;
    }
    if (IsSeparator(path[0], separator))
        return false;
    wxString resolved(firefoxFolder);
    // wxTOKEN_STRTOK drops empty parts. For example, "Profiles//abc.default" under "/home/u/ff"
    // resolves to "/home/u/ff/Profiles/abc.default", with every part joined by separator.
    wxStringTokenizer parts(path, wxString('/') + separator, wxTOKEN_STRTOK);
    bool namesAFolder = false;
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        if (part == ".")
            continue;
        if (part == ".." || (windows && part.Contains(":")))
            return false;
        resolved << separator << part;
        namesAFolder = true;
    }
    // A path made only of "." parts, such as "./.", names the Firefox folder itself and is
    // rejected.
    if (!namesAFolder)
        return false;
    folder = resolved;
    return true;
}

FirefoxProfiles FindFirefoxProfiles(const FirefoxFolders& folders)
{
    // wxDir and wxFile report what they cannot open through wxLog; discovery is silent.
    const wxLogNull silence;
    const ProfilesIni ini =
        ParseProfilesIni(ReadProfilesIni(folders.firefox + folders.separator + "profiles.ini"));

    FirefoxProfiles found;
    // Firefox finds the profile an [Install...] section names by its Path= text.
    std::vector<std::pair<std::string, std::size_t>> indexByPathText;
    std::size_t lastMarkedDefault = FirefoxProfiles::kNone;
    for (const ProfilesIniProfile& entry : ini.profiles) {
        wxString folder;
        if (!ResolveProfileFolder(folders.firefox, entry, folders.separator, folder)
            || !wxDirExists(folder))
            continue;
        // Two entries that resolve to the same folder share one profile. The first entry's name is
        // kept, and either entry can mark it as default.
        std::size_t index = IndexOfFolder(found.profiles, folder);
        if (index == FirefoxProfiles::kNone) {
            FirefoxProfile profile;
            profile.name = wxString::FromUTF8(entry.name.data(), entry.name.size());
            profile.folder = folder;
            profile.inProfilesIni = true;
            found.profiles.push_back(profile);
            index = found.profiles.size() - 1;
        }
        if (entry.markedDefault) {
            found.profiles[index].markedDefault = true;
            // A later Default=1 overwrites an earlier one, so the last marked profile wins.
            lastMarkedDefault = index;
        }
        indexByPathText.emplace_back(entry.path, index);
    }
    std::size_t firstInstallDefault = FirefoxProfiles::kNone;
    // The outer loop follows the sections' file order, so the first section with a match decides.
    // A Default= that matches no existing profile is ignored.
    for (const std::string& installDefault : ini.installDefaults) {
        for (const auto& [pathText, index] : indexByPathText) {
            if (pathText != installDefault)
                continue;
            found.profiles[index].installDefault = true;
            if (firstInstallDefault == FirefoxProfiles::kNone)
                firstInstallDefault = index;
        }
    }
    // Runs after the profiles.ini entries, so those keep their names and their places at the front
    // of the list.
    const std::size_t firstNamedDefault = AddListedFolders(folders, found.profiles);
    AddOldFirefoxData(folders, found.profiles);

    if (firstInstallDefault != FirefoxProfiles::kNone)
        found.used = firstInstallDefault;
    else if (lastMarkedDefault != FirefoxProfiles::kNone)
        found.used = lastMarkedDefault;
    else
        found.used = FirstWithSessions(found.profiles, folders.separator);
    // Also covers an empty list: used stays kNone when no folder name contains "default".
    if (found.used == FirefoxProfiles::kNone)
        found.used = firstNamedDefault;
    return found;
}

namespace {

constexpr std::uint64_t kMaxPrefsJsSize = 16 << 20;

// Appends code point's UTF-8 (below 0x100: a \xNN escape's) to out.
void AppendLatin1(unsigned code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Reads the JavaScript string literal starting at text[pos] (a quote) into
// value and moves pos past it. False when no complete literal starts there.
bool ReadStringLiteral(const std::string& text, std::size_t& pos, std::string& value)
{
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
        return false;
    const char quote = text[pos++];
    value.clear();
    // A quote of the other kind inside the literal is copied like any other character.
    while (pos < text.size() && text[pos] != quote) {
        if (text[pos] != '\\') {
            value += text[pos++];
            continue;
        }
        // A backslash as the very last character cannot complete the literal.
        if (pos + 1 >= text.size())
            return false;
        const char escaped = text[pos + 1];
        // \x needs two hex digits after it. Otherwise DecodeJsonEscape gets a chance, and any
        // nonzero length it returns is the number of bytes consumed from pos.
        if (escaped == 'x' && pos + 3 < text.size() && HexDigitValue(text[pos + 2]) >= 0
            && HexDigitValue(text[pos + 3]) >= 0) {
            AppendLatin1(static_cast<unsigned>(HexDigitValue(text[pos + 2]) * 16
                                               + HexDigitValue(text[pos + 3])),
                         value);
            pos += 4;
        } else if (const std::size_t length = DecodeJsonEscape(text, pos, value)) {
            pos += length;
        } else {
            value += escaped; // \' and any other escaped character stand for themselves
            pos += 2;
        }
    }
    // When the closing quote never came, this returns false with pos left at the end.
    if (pos >= text.size())
        return false;
    ++pos;
    return true;
}

void SkipBlanks(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}

bool IsFolder(const wxString& path)
{
    return !path.empty() && wxFileName::DirExists(path);
}

} // namespace

std::string SessionManagerPreference(const std::string& prefsText, const std::string& name)
{
    static const char* const kPrefixes[] = {
        "extensions.sessionmanager.",
        "extensions.{1280606b-2510-4fe0-97ef-9b5a22eafe30}.",
    };
    static const std::string kCall = "user_pref(";
    std::string found;
    // Every occurrence of "user_pref(" is tried, resuming one byte past the last match. A key that
    // does not match, a missing comma or a value that is not a string leaves found unchanged, so
    // the last string value wins.
    for (std::size_t call = prefsText.find(kCall); call != std::string::npos;
         call = prefsText.find(kCall, call + 1)) {
        std::size_t pos = call + kCall.size();
        std::string key, value;
        SkipBlanks(prefsText, pos);
        if (!ReadStringLiteral(prefsText, pos, key)
            || std::none_of(std::begin(kPrefixes), std::end(kPrefixes),
                            [&](const std::string& prefix) { return key == prefix + name; }))
            continue;
        SkipBlanks(prefsText, pos);
        if (pos >= prefsText.size() || prefsText[pos] != ',')
            continue;
        ++pos;
        SkipBlanks(prefsText, pos);
        if (ReadStringLiteral(prefsText, pos, value))
            found = value;
    }
    return found;
}

std::string SessionsDirPreference(const std::string& prefsText)
{
    return SessionManagerPreference(prefsText, "sessions_dir");
}

std::string ReadPrefsJs(const FilePath& path)
{
    return ReadSmallFile(path, kMaxPrefsJsSize);
}

ProfileSessions FindProfileSessions(const FirefoxProfile& profile, wxUniChar separator)
{
    const wxLogNull silence;
    ProfileSessions found{profile.folder + separator + "sessions", wxString()};
    const std::string chosen =
        SessionsDirPreference(ReadPrefsJs(PathFromText(profile.folder + separator + "prefs.js")));
    // An unreadable, oversized or missing prefs.js also gives empty text here, which keeps the
    // profile's own "sessions" folder without a note.
    if (chosen.empty())
        return found;
    // Text that is not UTF-8 converts to empty, which IsFolder rejects, so it ends with the note.
    const wxString chosenFolder = wxString::FromUTF8(chosen.data(), chosen.size());
    if (!IsFolder(chosenFolder)) {
        found.note = "the sessions folder set in prefs.js does not exist: " + chosenFolder;
        return found;
    }
    const wxString olderSessions = chosenFolder + separator + "sessions";
    // The "sessions" subfolder is preferred whenever it exists inside the chosen folder.
    found.folder = IsFolder(olderSessions) ? olderSessions : chosenFolder;
    return found;
}

wxString ProfileSessionsFolder(const FirefoxProfile& profile, wxUniChar separator)
{
    // Used by FirstWithSessions, so the choice of profile follows the same sessions_dir rules as
    // listing does.
    return FindProfileSessions(profile, separator).folder;
}

} // namespace vandrel
