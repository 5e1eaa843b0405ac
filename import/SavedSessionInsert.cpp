#include "import/SavedSessionInsert.h"

#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include <wx/filename.h>

#include "import/WindowsJson.h"
#include "sqlite/Sqlite.h"
#include "text/UtcTime.h"

namespace vandrel {

namespace {

// NULL for the id, then the thirteen values in table order. No column names:
// a table of any other width fails to prepare.
const char* const InsertStatement =
    "INSERT INTO SavedSessions VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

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
    if (!FormatTimestamp(session.Seconds(), row.timestamp)) {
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
bool BindRow(const SqliteConnection& connection, SqliteStatement& insert, const std::string& name,
             const RowValues& row, std::string& reason)
{
    if (!insert.IsPrepared()) {
        reason = PrepareFailureReason(connection);
        return false;
    }
    const std::string empty;
    const std::string notDeleted = "false";
    const std::string* const textValues[] = {&name,  &row.timestamp, &row.timestamp, &row.timestamp,
                                             &empty, &empty,         &notDeleted,    &empty};
    int index = 1;
    bool bound = true;
    for (const std::string* value : textValues)
        bound = bound && insert.BindText(index++, *value);
    // The windows text can be as large as the session file: bound where it is,
    // since the row outlives the statement.
    bound = bound && insert.BindTextInPlace(index++, row.windows);
    for (const int value : {row.windowCount, 0, row.tabCount, 0})
        bound = bound && insert.BindInt(index++, value);
    if (!bound)
        reason = DatabaseFailureReason(connection.ErrorCode());
    return bound;
}

// What the insert's step needs besides the statement: a writable file, a
// folder in which SQLite can make its journal, and the write lock.
bool CanWriteNow(SqliteConnection& connection, const std::string& databasePath, std::string& reason)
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
    SqliteConnection connection(databasePath, SQLITE_OPEN_READWRITE);
    if (!OpenForInsert(connection, reason))
        return false;
    // A row can be as large as its session file, and its pages pass through
    // the page cache on the way to the file: a small cache (64 KiB, spilled to
    // the file when full) keeps the insert's memory to the row itself.
    connection.Execute("PRAGMA cache_size = -64");
    SqliteStatement insert(connection, InsertStatement);
    if (!BindRow(connection, insert, session.name, row, reason))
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
    return BindRow(connection, insert, session.name, row, reason)
        && CanWriteNow(connection, databasePath, reason);
}

Sha256::Digest WindowsDigest(const std::string& windows)
{
    Sha256 digest;
    digest.Update(windows.data(), windows.size());
    return digest.Finish();
}

} // namespace

bool FormatTimestamp(std::int64_t seconds, std::string& text)
{
    if (seconds < 0)
        return false;
    const UtcTime parts = BreakDownUtc(seconds);
    if (parts.year > 9999)
        return false;
    // Month from 0, as gmtime gives it: Session Buddy reads the dash form
    // back through Date.UTC, which counts months from 0 too.
    char buffer[20];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d-%02d-%02d-%02d",
                                     static_cast<int>(parts.year), parts.month - 1, parts.day,
                                     parts.hour, parts.minute, parts.second);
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
    SqliteStatement rows(connection,
                         "SELECT name, creationDateTime, windows FROM SavedSessions "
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

SavedSessionOutcome AddSavedSession(SessionData&& session, const std::string& databasePath,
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
    std::vector<WindowData>().swap(session.windows);
    const bool added = dryRun ? CheckRow(session, row, databasePath, reason)
                              : InsertRow(session, row, databasePath, reason);
    if (!added)
        return SavedSessionOutcome::Failed;
    if (existingRows)
        existingRows->insert(std::move(key));
    return SavedSessionOutcome::Inserted;
}

} // namespace vandrel
