#include "stores/SessionBuddyDatabase.h"

#include "sqlite/Sqlite.h"

namespace vandrel {

namespace {

// The database is never stored under a name above this one.
constexpr int kLastDatabaseName = 9;

// Result codes that mean the file is a database that cannot be used now,
// rather than a file that is not Session Buddy's database.
bool IsUnusableDatabase(int resultCode)
{
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

} // namespace

bool HasSavedSessionsTable(const FilePath& path, std::string& problem)
{
    problem.clear();
    const std::string sqlitePath = NarrowPath(path);
    if (sqlitePath.empty())
        return false;
    // Read-only and without SQLITE_OPEN_CREATE: a missing file stays missing.
    SqliteConnection connection(sqlitePath, SQLITE_OPEN_READONLY);
    // Preparing fails for a file that is no database, or lacks the table or its id column.
    SqliteStatement countSessions(connection, "SELECT COUNT(id) FROM SavedSessions ");
    const int result = countSessions.IsPrepared() ? countSessions.Step() : connection.ErrorCode();
    if (result == SQLITE_ROW)
        return true;
    if (IsUnusableDatabase(result))
        problem = DatabaseFailureReason(result);
    return false;
}

FilePath SessionBuddyDatabasePath(const FilePath& folder, const std::string& fileName)
{
    FilePath path = folder;
    path += FilePath::preferred_separator;
    path += fileName;
    return path;
}

bool FindSessionBuddyDatabase(const FilePath& folder, std::string& fileName, std::string& problem)
{
    problem.clear();
    std::string unusableName;
    for (int name = 1; name <= kLastDatabaseName; ++name) {
        fileName = std::to_string(name);
        std::string candidateProblem;
        if (HasSavedSessionsTable(SessionBuddyDatabasePath(folder, fileName), candidateProblem))
            return true;
        if (problem.empty() && !candidateProblem.empty()) {
            problem = candidateProblem;
            unusableName = fileName;
        }
    }
    if (!problem.empty())
        fileName = unusableName;
    return false;
}

} // namespace vandrel
