/*
 * Builds the names under which Firefox session files are shown. WhatTheFileHolds maps Firefox's
 * known file names to what they hold. FirefoxSessionName wraps that with the file name and a time
 * string. LocalMinuteText formats seconds as local time to the minute through wxDateTime.
 */
#include "session/FirefoxSessionName.h"

#include <ctime>

#include <wx/datetime.h>

namespace vandrel {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// What the file holds, from the names Firefox gives its session files: the
// compressed ones of today and the plain ones of before Firefox 56.
std::string WhatTheFileHolds(const std::string& fileName)
{
    if (fileName == "sessionstore.jsonlz4" || fileName == "sessionstore.js")
        return "session at the last clean exit";
    if (fileName == "recovery.jsonlz4" || fileName == "recovery.js")
        return "last session before the crash";
    if (fileName == "recovery.baklz4" || fileName == "recovery.bak")
        return "last session before the crash, one save earlier";
    if (fileName == "previous.jsonlz4" || fileName == "previous.js"
        || fileName == "sessionstore.bak")
        return "previous session";
    // E.g. "upgrade.js-123" gives "before the update to build 123". A bare prefix with nothing
    // after it falls through to "saved session".
    for (const std::string prefix : {"upgrade.jsonlz4-", "upgrade.js-"})
        if (StartsWith(fileName, prefix) && fileName.size() > prefix.size())
            return "before the update to build " + fileName.substr(prefix.size());
    return "saved session";
}

} // namespace

std::string FirefoxSessionName(const std::string& fileName, const std::string& when)
{
    return "Firefox \u2013 " + WhatTheFileHolds(fileName) + " (" + fileName + ", " + when + ")";
}

std::string LocalMinuteText(std::int64_t seconds)
{
    // wxDateTime built from a time_t is in the local time zone, so the same seconds show
    // differently on machines in different zones.
    return wxDateTime(static_cast<std::time_t>(seconds)).Format("%Y-%m-%d %H:%M").utf8_string();
}

} // namespace vandrel
