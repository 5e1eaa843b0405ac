/*
 * Reads a Chromium browser's SNSS session files. Read opens the file and refuses one over the size
 * limit. It then runs ReadChromeSession inside CatchReadFailure, which checks the header and then
 * replays either the open windows or the closed tabs and windows. SnssContentOfName makes that
 * choice from the file name alone. Only after a successful read are the session's time and name
 * set, from the file name or else from the file's time of change.
 */
#include "sources/ChromeSessionReader.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "session/ByteSources.h"
#include "session/ReadGuard.h"
#include "sources/ChromeClosedEntries.h"
#include "sources/ChromeOpenWindows.h"
#include "sources/ChromeSessionFiles.h"
#include "sources/SnssFormat.h"

namespace vandrel {

namespace {

bool StartsWith(const std::string& text, const char* start)
{
    // rfind from position 0 can match only at the start, so "Tabs_13" gives 0 and true, and
    // "xTabs_" gives false.
    return text.rfind(start, 0) == 0;
}

} // namespace

SnssContent SnssContentOfName(const std::string& fileName)
{
    // Every other name, Session_<time> and unknown names included, is read as open windows.
    return StartsWith(fileName, "Tabs_") || fileName == "Current Tabs" || fileName == "Last Tabs"
        ? SnssContent::ClosedTabsAndWindows
        : SnssContent::OpenWindows;
}

bool SnssTimeOfName(const std::string& fileName, std::int64_t& milliseconds)
{
    // Chromium's TimestampFromPath: exactly two parts around '_', the second
    // a decimal number of microseconds since 1601-01-01 UTC.
    constexpr std::int64_t kMillisecondsFrom1601To1970 = 11644473600000;
    const std::size_t separator = fileName.find('_');
    // Rejects a name with no separator, an empty first part ("_123") or a second '_' ("a_1_2");
    // the text of the first part is not checked.
    if (separator == std::string::npos || separator == 0
        || fileName.find('_', separator + 1) != std::string::npos)
        return false;
    const std::string digits = fileName.substr(separator + 1);
    // At most 18 digits keeps stoll within 64 bits, so it cannot throw. E.g.
    // "Tabs_13300000000000000" gives 13300000000000 ms, less the offset, which is 1655526400000.
    if (digits.empty() || digits.size() > 18
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    milliseconds = std::stoll(digits) / 1000 - kMillisecondsFrom1601To1970;
    return true;
}

bool ReadChromeSession(ByteSource& file, SnssContent content, const SessionReadOptions& options,
                       SessionData& data, ReadFailure& failure)
{
    if (!ReadSnssHeader(file, failure))
        return false;
    if (content == SnssContent::OpenWindows)
        return snss::ReplayOpenWindows(file, data, failure);
    // The closed entries are read whether or not they are wanted, so that a
    // damaged file fails alike.
    SessionData closed;
    if (!snss::ReplayClosedEntries(file, closed, failure))
        return false;
    // The notice is taken even when the closed windows are dropped, so a cut file still says where
    // it stopped.
    data.notice = closed.notice;
    if (options.closedWindowsAndTabs)
        std::move(closed.windows.begin(), closed.windows.end(), std::back_inserter(data.windows));
    return true;
}

bool ChromeSessionReader::Recognizes(std::string_view start, const std::string&) const
{
    return HasSnssSignature(start);
}

bool ChromeSessionReader::Read(const SessionSource& source, const SessionReadOptions& options,
                               SessionData& data, ReadFailure& failure) const
{
    SessionFileSource file;
    if (!file.Open(source.path, failure))
        return false;
    if (file.Size() > kMaxSnssFileSize) {
        failure.code = ReadError::SnssFileTooLarge;
        // The limit is reported in MiB, that is 256.
        failure.number = kMaxSnssFileSize >> 20;
        return false;
    }
    // A browser that appends while the file is read is no fault: a record
    // cut at the end is a notice.
    const std::string fileName = NarrowPath(source.path.filename());
    if (!CatchReadFailure(OffsetIn::File, failure, [&] {
            return ReadChromeSession(file, SnssContentOfName(fileName), options, data, failure);
        }))
        return false;
    // Set before the name, because the name is built from this time.
    data.milliseconds = ChromeSessionMilliseconds(fileName, file.ModifiedSeconds());
    data.name = ChromeSessionName(source.path, data.milliseconds);
    return true;
}

} // namespace vandrel
