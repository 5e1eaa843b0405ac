#include "export/SavedSessionInsert.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "export/WindowsJson.h"
#include "stores/Sqlite.h"

namespace {

// NULL for the id, then the thirteen values in table order. No column names:
// a table of any other width fails to prepare.
const char* const InsertStatement =
    "INSERT INTO SavedSessions VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

bool BreakDownUtc(std::time_t time, std::tm& parts)
{
#ifdef _WIN32
    return gmtime_s(&parts, &time) == 0;
#else
    return gmtime_r(&time, &parts) != nullptr;
#endif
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

bool FormatTimestamp(std::int32_t seconds, std::string& text)
{
    std::tm parts{};
    if (seconds < 0 || !BreakDownUtc(static_cast<std::time_t>(seconds), parts))
        return false;
    // Month from 0, as gmtime gives it: Session Buddy reads the dash form
    // back through Date.UTC, which counts months from 0 too.
    char buffer[20];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d-%02d-%02d-%02d",
                                     parts.tm_year + 1900, parts.tm_mon, parts.tm_mday,
                                     parts.tm_hour, parts.tm_min, parts.tm_sec);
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
