#pragma once

#include <cstdint>
#include <string>

namespace vandrel {

// The name a Firefox session file is shown under: what the file is, from its
// name, then the file name and when it was written, e.g.
// "Firefox – last session before the crash (recovery.jsonlz4, 2026-12-16 10:33)".
// fileName is the file's name without its folder; when is the time as shown.
std::string FirefoxSessionName(const std::string& fileName, const std::string& when);

// seconds since 1970 as a local date and time to the minute, "2026-12-16 10:33".
std::string LocalMinuteText(std::int64_t seconds);

} // namespace vandrel
