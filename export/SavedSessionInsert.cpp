#include "export/SavedSessionInsert.h"

#include <climits>
#include <cstdio>
#include <ctime>
#include <utility>

#include <wx/filename.h>

#include "export/WindowsJson.h"
#include "sqlite/Sqlite.h"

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

// The row's values besides the name, built before the database is opened.
struct RowValues
{
    std::string timestamp;
    std::string windows;
    int windowCount = 0;
    int tabCount = 0;
};

bool BuildRowValues(const SessionData& session, RowValues& row, std::string& reason)
{
    if (!FormatTimestamp(session.timestamp, row.timestamp)) {
        reason = "the session's time cannot be written as a date";
        return false;
    }
    BuildWindowsJson(session, row.windows);
    if (!CountWindowsAndTabs(session, row.windowCount, row.tabCount)) {
        reason = "the session has more windows or tabs than the database can count";
        return false;
    }
    return true;
}

// Opens the database for writing. Without SQLITE_OPEN_CREATE: a database that
// has vanished since the probe must not come back as an empty file in the
// browser's folder.
bool OpenForInsert(const SqliteConnection& connection, std::string& reason)
{
    if (connection.IsOpen())
        return true;
    reason = "the database cannot be opened (was it moved or deleted?)";
    return false;
}

// Why a statement on SavedSessions did not prepare on connection.
std::string PrepareFailureReason(const SqliteConnection& connection)
{
    const int code = connection.ErrorCode();
    if (code != SQLITE_ERROR)
        return DatabaseFailureReason(code);
    if (std::string(sqlite3_errmsg(connection.Handle())).rfind("no such table", 0) == 0)
        return "the database has no SavedSessions table";
    return "the SavedSessions table has another shape";
}

// Checks what preparing the INSERT on connection gave, and binds the row.
bool BindRow(const SqliteConnection& connection, SqliteStatement& insert,
             const SessionData& session, const RowValues& row, std::string& reason)
{
    if (!insert.IsPrepared()) {
        reason = PrepareFailureReason(connection);
        return false;
    }
    const std::string empty;
    const std::string notDeleted = "false";
    const std::string* const textValues[] = {&session.name, &row.timestamp, &row.timestamp,
                                             &row.timestamp, &empty,        &empty,
                                             &notDeleted,    &empty,        &row.windows};
    int index = 1;
    bool bound = true;
    for (const std::string* value : textValues)
        bound = bound && insert.BindText(index++, *value);
    for (const int value : {row.windowCount, 0, row.tabCount, 0})
        bound = bound && insert.BindInt(index++, value);
    if (!bound)
        reason = DatabaseFailureReason(connection.ErrorCode());
    return bound;
}

// What the insert's step needs besides the statement: a writable file, a
// folder in which SQLite can make its journal, and the write lock.
bool CanWriteNow(SqliteConnection& connection, const std::string& databasePath,
                 std::string& reason)
{
    if (connection.IsReadOnly()) {
        reason = DatabaseFailureReason(SQLITE_READONLY);
        return false;
    }
    const wxFileName file(wxString::FromUTF8(databasePath));
    // SQLite reports a folder without room for the journal as read-only too.
    if (!wxFileName::IsDirWritable(file.GetPath())) {
        reason = DatabaseFailureReason(SQLITE_READONLY);
        return false;
    }
    // The lock the insert's commit takes, waited for as long as it would be;
    // taken and released without writing.
    if (!connection.Execute("BEGIN EXCLUSIVE")) {
        reason = DatabaseFailureReason(connection.ErrorCode());
        return false;
    }
    connection.Execute("ROLLBACK");
    return true;
}

bool InsertRow(const SessionData& session, const RowValues& row, const std::string& databasePath,
               std::string& reason)
{
    const SqliteConnection connection(databasePath, SQLITE_OPEN_READWRITE);
    if (!OpenForInsert(connection, reason))
        return false;
    SqliteStatement insert(connection, InsertStatement);
    if (!BindRow(connection, insert, session, row, reason))
        return false;
    const int result = insert.Step();
    if (result == SQLITE_DONE)
        return true;
    reason = DatabaseFailureReason(result);
    return false;
}

bool CheckRow(const SessionData& session, const RowValues& row, const std::string& databasePath,
              std::string& reason)
{
    SqliteConnection connection(databasePath, SQLITE_OPEN_READWRITE);
    if (!OpenForInsert(connection, reason))
        return false;
    // The INSERT is prepared and bound but never stepped.
    SqliteStatement insert(connection, InsertStatement);
    return BindRow(connection, insert, session, row, reason)
        && CanWriteNow(connection, databasePath, reason);
}

Sha256::Digest WindowsDigest(const std::string& windows)
{
    Sha256 digest;
    digest.Update(windows.data(), windows.size());
    return digest.Finish();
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

bool InsertSavedSession(const SessionData& session, const std::string& databasePath,
                        std::string& reason)
{
    RowValues row;
    return BuildRowValues(session, row, reason) && InsertRow(session, row, databasePath, reason);
}

bool InsertSavedSession(const SessionData& session, const std::string& databasePath)
{
    std::string reason;
    return InsertSavedSession(session, databasePath, reason);
}

bool CheckSavedSessionInsert(const SessionData& session, const std::string& databasePath,
                             std::string& reason)
{
    RowValues row;
    return BuildRowValues(session, row, reason) && CheckRow(session, row, databasePath, reason);
}

bool ReadSavedSessionKeys(const std::string& databasePath, std::set<SavedSessionKey>& keys,
                          std::string& reason)
{
    const SqliteConnection connection(databasePath, SQLITE_OPEN_READONLY);
    if (!OpenForInsert(connection, reason))
        return false;
    // A NULL in deleted is not the mark "true": such a row is shown.
    SqliteStatement rows(connection, "SELECT name, creationDateTime, windows FROM SavedSessions "
                                     "WHERE deleted IS NOT 'true'");
    if (!rows.IsPrepared()) {
        reason = PrepareFailureReason(connection);
        return false;
    }
    keys.clear();
    int result = SQLITE_ROW;
    while ((result = rows.Step()) == SQLITE_ROW)
        keys.insert(SavedSessionKey(rows.ColumnText(0), rows.ColumnText(1),
                                    WindowsDigest(rows.ColumnText(2))));
    if (result == SQLITE_DONE)
        return true;
    reason = DatabaseFailureReason(result);
    return false;
}

SavedSessionOutcome AddSavedSession(const SessionData& session, const std::string& databasePath,
                                    bool dryRun, std::set<SavedSessionKey>* existingRows,
                                    std::string& reason)
{
    RowValues row;
    if (!BuildRowValues(session, row, reason))
        return SavedSessionOutcome::Failed;
    SavedSessionKey key;
    if (existingRows) {
        key = SavedSessionKey(session.name, row.timestamp, WindowsDigest(row.windows));
        if (existingRows->count(key))
            return SavedSessionOutcome::AlreadyThere;
    }
    const bool added = dryRun ? CheckRow(session, row, databasePath, reason)
                              : InsertRow(session, row, databasePath, reason);
    if (!added)
        return SavedSessionOutcome::Failed;
    if (existingRows)
        existingRows->insert(std::move(key));
    return SavedSessionOutcome::Inserted;
}
