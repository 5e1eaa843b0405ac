/*
 * Works out the name a Chromium session file is listed under: which browser's user data folder
 * holds it, what it holds and when it was written. The browser comes from matching the path's
 * folders against kChromiumUserDataPlaces. What the file holds comes from its name, and for dated
 * Session_ files from how many newer Session_ files share its folder. The time comes from the
 * name, else from the file's time of change, which is read by opening the file.
 */
#include "sources/ChromeSessionFiles.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/FolderListing.h"
#include "session/ByteSources.h"
#include "sources/ChromeSessionReader.h"
#include "text/UtcTime.h"

namespace vandrel {

namespace {

constexpr char kSessionPrefix[] = "Session_";
constexpr char kTabsPrefix[] = "Tabs_";

bool StartsWith(const std::string& text, const char* start)
{
    // rfind starting at position 0 matches only at the very start of text.
    return text.rfind(start, 0) == 0;
}

char AsciiLower(char c)
{
    // Only 'A' to 'Z' are lowered, so the bytes of non-ASCII characters compare exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringAsciiCase(const std::string& left, const std::string& right)
{
    return left.size() == right.size()
        && std::equal(left.begin(), left.end(), right.begin(),
                      [](char l, char r) { return AsciiLower(l) == AsciiLower(r); });
}

// The parts of a place, "BraveSoftware/Brave-Browser" as two.
std::vector<std::string> PartsOf(const char* place)
{
    std::vector<std::string> parts;
    std::string text = place;
    // The loop runs up to and including text.size(), so the last part is always taken. For
    // "BraveSoftware/Brave-Browser" (27 chars), the first slash is at 13, and the second part runs
    // from 14 to 27.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Whether folders (a path's parts, outermost first) end, at end, with place's.
bool EndsWithPlace(const std::vector<std::string>& folders, std::size_t end, const char* place)
{
    const std::vector<std::string> parts = PartsOf(place);
    // end counts the folders that are looked at, folders[0] to folders[end - 1].
    if (parts.size() > end)
        return false;
    for (std::size_t part = 0; part < parts.size(); ++part)
        if (!SameIgnoringAsciiCase(folders[end - parts.size() + part], parts[part]))
            return false;
    return true;
}

// The Session_ files of folder other than fileName that are newer than it.
std::size_t NewerSessionFiles(const FilePath& folder, const std::string& fileName)
{
    std::int64_t time = 0;
    // If fileName has no readable time, time stays 0.
    SnssTimeOfName(fileName, time);
    std::size_t newer = 0;
    std::string unused;
    ListFolder(
        folder,
        [&](FilePath::string_type&& name) {
            const std::string other = NarrowPath(FilePath(std::move(name)));
            std::int64_t otherTime = 0;
            // Ties in time are broken by name. fileName itself compares equal, so it is never
            // counted.
            if (StartsWith(other, kSessionPrefix) && SnssTimeOfName(other, otherTime)
                && std::make_pair(otherTime, other) > std::make_pair(time, fileName))
                ++newer;
        },
        unused);
    return newer;
}

// What the file holds, as its listed name says it.
std::string WhatItHolds(const FilePath& path, const std::string& fileName)
{
    // Closed tabs and windows are told apart by name before any session check.
    if (SnssContentOfName(fileName) == SnssContent::ClosedTabsAndWindows)
        return "closed tabs and windows";
    if (fileName == "Current Session")
        return "current session";
    if (fileName == "Last Session")
        return "previous session";
    std::int64_t unused = 0;
    // A Session_ name without a readable time, or any other name, is just a session.
    if (!StartsWith(fileName, kSessionPrefix) || !SnssTimeOfName(fileName, unused))
        return "session";
    // With no newer Session_ file the file is current; with one it is the previous session; with
    // more it is older.
    switch (NewerSessionFiles(path.parent_path(), fileName)) {
    case 0:
        return "current session";
    case 1:
        return "previous session";
    default:
        return "older session";
    }
}

// The name of ChromeSessionName, with when as the time it shows.
std::string NameWith(const FilePath& path, const std::string& when)
{
    const std::string fileName = NarrowPath(path.filename());
    return std::string(ChromiumBrowserName(ChromiumBrowserOfPath(path))) + " \u2013 "
        + WhatItHolds(path, fileName) + " (" + fileName + ", " + when + ")";
}

} // namespace

// Searched in this order, so at the same folder depth an earlier row wins.
const ChromiumUserDataPlace kChromiumUserDataPlaces[6] = {
    {ChromiumBrowser::Chrome, "google-chrome", "Google/Chrome", "Google/Chrome/User Data", false},
    {ChromiumBrowser::Chromium, "chromium", "Chromium", "Chromium/User Data", false},
    {ChromiumBrowser::Edge, "microsoft-edge", "Microsoft Edge", "Microsoft/Edge/User Data", false},
    {ChromiumBrowser::Brave, "BraveSoftware/Brave-Browser", "BraveSoftware/Brave-Browser",
     "BraveSoftware/Brave-Browser/User Data", false},
    {ChromiumBrowser::Vivaldi, "vivaldi", "Vivaldi", "Vivaldi/User Data", false},
    {ChromiumBrowser::Opera, "opera", "com.operasoftware.Opera", "Opera Software/Opera Stable",
     true},
};

const char* const kOldChromiumSessionFileNames[4] = {"Current Session", "Last Session",
                                                     "Current Tabs", "Last Tabs"};

const char* ChromiumBrowserName(ChromiumBrowser browser)
{
    switch (browser) {
    case ChromiumBrowser::Chrome:
        return "Chrome";
    case ChromiumBrowser::Edge:
        return "Edge";
    case ChromiumBrowser::Brave:
        return "Brave";
    case ChromiumBrowser::Vivaldi:
        return "Vivaldi";
    case ChromiumBrowser::Opera:
        return "Opera";
    case ChromiumBrowser::Chromium:
        break;
    }
    return "Chromium";
}

ChromiumBrowser ChromiumBrowserOfPath(const FilePath& path)
{
    std::vector<std::string> folders;
    // lexically_normal resolves "." and ".." before matching, and parent_path drops the file's own
    // name.
    for (const FilePath& part : path.lexically_normal().parent_path())
        folders.push_back(NarrowPath(part));
    // end moves from the innermost folder outward, so the deepest matching folder decides the
    // browser.
    for (std::size_t end = folders.size(); end > 0; --end)
        for (const ChromiumUserDataPlace& place : kChromiumUserDataPlaces)
            if (EndsWithPlace(folders, end, place.onLinux)
                || EndsWithPlace(folders, end, place.onMac)
                || EndsWithPlace(folders, end, place.onWindows))
                return place.browser;
    return ChromiumBrowser::Chromium;
}

bool IsChromiumSessionsFileName(const std::string& fileName)
{
    std::int64_t unused = 0;
    return (StartsWith(fileName, kSessionPrefix) || StartsWith(fileName, kTabsPrefix))
        && SnssTimeOfName(fileName, unused);
}

std::int64_t ChromeSessionMilliseconds(const std::string& fileName, std::int64_t modifiedSeconds)
{
    std::int64_t milliseconds = 0;
    // A name without a time falls back to the seconds of change, scaled to milliseconds.
    return SnssTimeOfName(fileName, milliseconds) ? milliseconds : modifiedSeconds * 1000;
}

std::string ChromeSessionName(const FilePath& path, std::int64_t milliseconds)
{
    // FloorDivide rounds negative times down, so -1500 ms becomes -2 s rather than -1 s.
    return NameWith(path, LocalMinuteText(FloorDivide(milliseconds, 1000)));
}

std::string ListedChromeSessionName(const FilePath& path)
{
    SessionFileSource file;
    ReadFailure failure;
    // A file that cannot be opened gets no time, because its time of change cannot be read.
    if (!file.Open(path, failure))
        return NameWith(path, "cannot be opened");
    return ChromeSessionName(
        path, ChromeSessionMilliseconds(NarrowPath(path.filename()), file.ModifiedSeconds()));
}

} // namespace vandrel
