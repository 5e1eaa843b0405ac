#pragma once

#include <string>
#include <vector>

#include "platform/FilePath.h"
#include "stores/StorePathRules.h"

namespace vandrel {

// The profiles of the Chromium family's browsers and their session files.
// Every function takes its folders as arguments, so that the rules can be
// checked on any platform.

// One profile as "Local State" lists it under profile.info_cache: the name
// of its folder in the user data folder (its key) and the name the browser
// shows, both UTF-8.
struct LocalStateProfile
{
    std::string folderName;
    std::string name;
};

// The profiles that the text of a "Local State" lists, in the file's order;
// none when it is not JSON or lists none. A key that is not one folder's
// name ("", ".", "..", or one holding a separator) is left out.
std::vector<LocalStateProfile> ParseLocalStateProfiles(const std::string& text);

// True for a folder that holds what a Chromium profile holds: its Sessions
// folder, its Preferences, or the session files of before Chrome 86.
bool IsChromiumProfileFolder(const FilePath& folder);

// The Chromium profile that folder is, or whose Sessions folder it is; empty
// for any other folder, a Firefox profile among them.
FilePath ChromiumProfileOf(const FilePath& folder);

struct ChromiumProfile
{
    ChromiumBrowser browser = ChromiumBrowser::Chromium;
    std::string name; // Local State's name, else the folder's name; UTF-8
    FilePath folder;
};

// The profiles in the user data folders, in the order given: those that the
// folder's Local State (read when at most 16 MiB) lists whose folders are
// profile folders, in its order, or when it lists none, the sub-folders that
// are profile folders, by name; then the user data folder itself when it is
// a profile folder (Opera's is), named by its folder. Reads, never writes.
std::vector<ChromiumProfile>
FindChromiumProfiles(const std::vector<ChromiumUserDataFolder>& folders);

// The session files of the profile in profileFolder, in the order they are
// listed: its Sessions folder's Session_ files and then its Tabs_ files,
// each newest first; then those of before Chrome 86 in the profile folder,
// in the order of kOldChromiumSessionFileNames. Only regular files.
std::vector<FilePath> ListChromiumSessionFiles(const FilePath& profileFolder);

} // namespace vandrel
