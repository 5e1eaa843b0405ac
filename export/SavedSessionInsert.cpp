#include "export/SavedSessionInsert.h"

#include <climits>
#include <cstdio>

#include "export/WindowsJson.h"
#include "stores/Sqlite.h"

namespace {

// NULL for the id, then the thirteen values in table order. No column names:
// a table of any other width fails to prepare.
const char* const InsertStatement =
    "INSERT INTO SavedSessions VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

struct UtcParts
{
    std::int64_t year;
    int month; // from 0
    int day;
    int hour;
    int minute;
    int second;
};

// Seconds since 1970 broken down in UTC by the proleptic Gregorian calendar,
// in 64 bits on every platform (Windows' time functions stop at 3000, and a
// 32-bit time_t at 2038). Days to a civil date after Howard Hinnant's
// days_from_civil inverse; seconds must not be negative.
UtcParts BreakDownUtc(std::int64_t seconds)
{
    UtcParts parts{};
    const std::int64_t days = seconds / 86400;
    const std::int64_t secondOfDay = seconds % 86400;
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay / 60 % 60);
    parts.second = static_cast<int>(secondOfDay % 60);

    const std::int64_t shifted = days + 719468; // days since 0000-03-01
    const std::int64_t era = shifted / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t marchMonth = (5 * dayOfYear + 2) / 153; // 0 is March
    parts.day = static_cast<int>(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
    const std::int64_t month = marchMonth < 10 ? marchMonth + 3 : marchMonth - 9; // 1 to 12
    parts.month = static_cast<int>(month - 1);
    parts.year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return parts;
}

// The window and tab counts as SQLite ints; false when one does not fit, so
// that no wrapped count is ever stored.
bool CountWindowsAndTabs(const SessionData& session, int& windowCount, int& tabCount)
{
    std::size_t tabs = 0;
    for (const WindowData& window : session.windows)
        tabs += window.tabs.size();
    if (session.windows.size() > INT_MAX || tabs > INT_MAX)
        return false;
    windowCount = static_cast<int>(session.windows.size());
    tabCount = static_cast<int>(tabs);
    return true;
}

} // namespace

bool FormatTimestamp(std::int64_t seconds, std::string& text)
{
    if (seconds < 0)
        return false;
    const UtcParts parts = BreakDownUtc(seconds);
    if (parts.year > 9999)
        return false;
    // Month from 0, as gmtime gives it: Session Buddy reads the dash form
    // back through Date.UTC, which counts months from 0 too.
    char buffer[20];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d-%02d-%02d-%02d",
                                     static_cast<int>(parts.year), parts.month, parts.day,
                                     parts.hour, parts.minute, parts.second);
    if (length != static_cast<int>(sizeof buffer) - 1)
        return false;
    text.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

bool InsertSavedSession(const SessionData& session, const std::string& databasePath)
{
    std::string timestamp;
    if (!FormatTimestamp(session.timestamp, timestamp))
        return false;
    std::string windows;
    BuildWindowsJson(session, windows);
    int windowCount = 0;
    int tabCount = 0;
    if (!CountWindowsAndTabs(session, windowCount, tabCount))
        return false;

    // Without SQLITE_OPEN_CREATE: a database that has vanished since the probe
    // must not come back as an empty file in the browser's folder.
    const SqliteConnection connection(databasePath, SQLITE_OPEN_READWRITE);
    SqliteStatement insert(connection, InsertStatement);
    if (!insert.IsPrepared())
        return false;

    const std::string empty;
    const std::string notDeleted = "false";
    const std::string* const textValues[] = {&session.name, &timestamp,  &timestamp,
                                             &timestamp,    &empty,      &empty,
                                             &notDeleted,   &empty,      &windows};
    int index = 1;
    for (const std::string* value : textValues) {
        if (!insert.BindText(index++, *value))
            return false;
    }
    for (const int value : {windowCount, 0, tabCount, 0}) {
        if (!insert.BindInt(index++, value))
            return false;
    }
    return insert.Step() == SQLITE_DONE;
}
