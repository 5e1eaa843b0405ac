#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/ReadBuffer.h"
#include "sources/SessionReader.h"

namespace vandrel {

// What a Chromium session file holds, told by its name: a profile's open
// windows (Session_<time>, and before Chrome 86 "Current Session" and "Last
// Session"), or its recently closed tabs and windows (Tabs_<time>, "Current
// Tabs", "Last Tabs"), whose commands are others.
enum class SnssContent : std::uint8_t {
    OpenWindows,
    ClosedTabsAndWindows,
};

SnssContent SnssContentOfName(const std::string& fileName);

// The time a Session_<time> or Tabs_<time> name gives (microseconds since
// 1601-01-01 UTC), as milliseconds since 1970; false when the name has none.
bool SnssTimeOfName(const std::string& fileName, std::int64_t& milliseconds);

// Reads the windows and tabs of file, from its start. Open windows come in
// the order of their ids, as Chromium restores them (oldest first), each
// one's tabs in their order in the window. Closed windows and tabs are read
// only with options.closedWindowsAndTabs: each closed window as a window of
// its own, the tabs closed alone or with their group gathered into one
// window of no known window (WindowData::originNumber 0), both newest first.
// A file that ends inside a record reads as far as it goes, data.notice
// saying where it stopped. data's name and time are left as they are.
// Throws what the source throws.
bool ReadChromeSession(ByteSource& file, SnssContent content, const SessionReadOptions& options,
                       SessionData& data, ReadFailure& failure);

// The reader of SourceKind::ChromeSessionFile: files of at most
// kMaxSnssFileSize bytes, named and timed as ChromeSessionName and
// ChromeSessionMilliseconds say (sources/ChromeSessionFiles.h).
class ChromeSessionReader : public SessionReader
{
public:
    static constexpr std::uint64_t kMaxSnssFileSize = std::uint64_t{256} << 20;

    bool Recognizes(std::string_view start, const std::string& fileName) const override;
    bool Read(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
              ReadFailure& failure) const override;
};

} // namespace vandrel
