#include "stores/DatabaseProbe.h"

#include "stores/Sqlite.h"

bool HasSavedSessionsTable(const std::string& path)
{
    // Read-only and without SQLITE_OPEN_CREATE: a missing file stays missing.
    const SqliteConnection connection(path, SQLITE_OPEN_READONLY);
    // Preparing fails for a file that is no database, or lacks the table or its id column.
    SqliteStatement countSessions(connection, "SELECT COUNT(id) FROM SavedSessions ");
    return countSessions.IsPrepared() && countSessions.Step() == SQLITE_ROW;
}
