/*
 * Names Firefox session files from one table. FirefoxSessionFileRank finds a file's place among
 * the names kept in a given folder. FirefoxSessionName builds the shown name from the first entry
 * that matches in either folder.
 */
#include "sources/FirefoxSessionFiles.h"

#include <iterator>

namespace vandrel {

namespace {

constexpr char kLastCleanExit[] = "session at the last clean exit";
constexpr char kBeforeCrash[] = "last session before the crash";
constexpr char kOneSaveEarlier[] = "last session before the crash, one save earlier";
constexpr char kPrevious[] = "previous session";
constexpr char kBeforeUpdate[] = "before the update to build ";

bool Matches(const FirefoxSessionFileName& known, const std::string& fileName)
{
    const std::string name = known.name;
    // A name ending in '-' is a prefix that must be followed by more: "upgrade.jsonlz4-123"
    // matches, but "upgrade.jsonlz4-" alone does not.
    if (name.back() != '-')
        return fileName == name;
    return fileName.size() > name.size() && fileName.compare(0, name.size(), name) == 0;
}

} // namespace

const FirefoxSessionFileName kFirefoxSessionFileNames[11] = {
    {"recovery.jsonlz4", true, kBeforeCrash},
    {"recovery.baklz4", true, kOneSaveEarlier},
    {"previous.jsonlz4", true, kPrevious},
    {"upgrade.jsonlz4-", true, kBeforeUpdate},
    {"sessionstore.jsonlz4", false, kLastCleanExit},
    {"recovery.js", true, kBeforeCrash},
    {"recovery.bak", true, kOneSaveEarlier},
    {"previous.js", true, kPrevious},
    {"upgrade.js-", true, kBeforeUpdate},
    {"sessionstore.js", false, kLastCleanExit},
    {"sessionstore.bak", false, kPrevious},
};

int FirefoxSessionFileRank(const std::string& fileName, bool inBackups)
{
    for (int rank = 0; rank < static_cast<int>(std::size(kFirefoxSessionFileNames)); ++rank) {
        const FirefoxSessionFileName& known = kFirefoxSessionFileNames[rank];
        // A known name in the other folder is no match, so "previous.jsonlz4" in the profile's own
        // folder gives -1.
        if (known.inBackups == inBackups && Matches(known, fileName))
            return rank;
    }
    return -1;
}

std::string FirefoxSessionName(const std::string& fileName, const std::string& when)
{
    // Named by its file name wherever it lies: a file given by its path too.
    std::string holds = "saved session";
    for (const FirefoxSessionFileName& known : kFirefoxSessionFileNames) {
        if (!Matches(known, fileName))
            continue;
        holds = known.holds;
        // Compares text, not pointers; the rest of the file name is the build, so "upgrade.js-123"
        // shows "before the update to build 123".
        if (holds == kBeforeUpdate)
            holds += fileName.substr(std::string(known.name).size());
        break;
    }
    // A name that matches no entry keeps "saved session".
    return "Firefox \u2013 " + holds + " (" + fileName + ", " + when + ")";
}

} // namespace vandrel
