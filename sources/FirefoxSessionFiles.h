#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrel {

// The session files Firefox keeps in a profile, in the order the list shows
// them: the compressed files of today, then the plain ones of Firefox before
// 56, each in the order of what they hold.
struct FirefoxSessionFileName
{
    const char* name;  // the file name; a prefix when it ends with '-' (a build id follows)
    bool inBackups;    // in the profile's sessionstore-backups folder, else the profile's own
    const char* holds; // what it holds, as the listed name says it
};

constexpr char kFirefoxBackupsFolder[] = "sessionstore-backups";
extern const FirefoxSessionFileName kFirefoxSessionFileNames[11];

// The place in kFirefoxSessionFileNames of a file of that name in the
// profile's own folder or its backups folder; -1 for a file that is none.
int FirefoxSessionFileRank(const std::string& fileName, bool inBackups);

// The name a Firefox session file is shown under: what the file is, from its
// name, then the file name and when it was written, e.g.
// "Firefox – last session before the crash (recovery.jsonlz4, 2026-12-16 10:33)".
// fileName is the file's name without its folder; when is the time as shown.
std::string FirefoxSessionName(const std::string& fileName, const std::string& when);

} // namespace vandrel
