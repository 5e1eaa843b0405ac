#include "import/SavedSessionInsert.h"

#include <climits>
#include <memory>
#include <cstdio>
#include <utility>
#include <vector>

#include <wx/intl.h>

#include "import/WindowsJson.h"
#include "platform/FilePath.h"
#include "platform/ResolvedPath.h"
#include "sources/SessionBuddyDatabaseReader.h"
#include "sqlite/Sqlite.h"
#include "text/UtcTime.h"

namespace vandrel {

namespace {

// The columns by name, so that a table of the same columns in another order
// gets each value in its own column; NULL for the id, as SQLite then numbers
// the row.
const char* const kInsertStatement =
    "INSERT INTO SavedSessions (id, name, generationDateTime, creationDateTime, "
    "modificationDateTime, tags, users, deleted, thumbnail, windows, unfilteredWindowCount, "
    "filteredWindowCount, unfilteredTabCount, filteredTabCount) "
    "VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Session Buddy's SavedSessions has these many columns; a table of another
// width is another version of it, which we do not write into.
constexpr int kSavedSessionsColumns = 14;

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
        reason = _("the session's time cannot be written as a date").utf8_string();
        return false;
    }
    BuildWindowsJson(session, row.windows);
    if (!CountWindowsAndTabs(session, row.windowCount, row.tabCount)) {
        reason =
            _("the session has more windows or tabs than the database can count").utf8_string();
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
    reason = _("the database cannot be opened (was it moved or deleted?)").utf8_string();
    return false;
}

// Why a statement on SavedSessions did not prepare on connection.
std::string PrepareFailureReason(const SqliteConnection& connection)
{
    const int code = connection.ErrorCode();
    if (code != SQLITE_ERROR)
        return DatabaseFailureReason(code);
    if (std::string(sqlite3_errmsg(connection.Handle())).rfind("no such table", 0) == 0)
        return _("the database has no SavedSessions table").utf8_string();
    return _("the SavedSessions table has another shape").utf8_string();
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

// Why SavedSessions on connection cannot take the row: no such table, or one
// whose columns are not Session Buddy's fourteen (in whatever order).
bool CheckTableShape(const SqliteConnection& connection, std::string& reason)
{
    const SqliteStatement columns(connection, "SELECT * FROM SavedSessions LIMIT 0");
    if (!columns.IsPrepared()) {
        reason = PrepareFailureReason(connection);
        return false;
    }
    if (columns.ColumnCount() != kSavedSessionsColumns) {
        reason = _("the SavedSessions table has another shape").utf8_string();
        return false;
    }
    return true;
}

// What the insert's step needs besides the statement and the lock: a
// writable file, and a folder in which SQLite can make its journal: the
// folder of the file itself when the database's name is a link.
bool CanWriteFile(const SqliteConnection& connection, const FilePath& databasePath,
                  std::string& reason)
{
    // SQLite reports a folder without room for the journal as read-only too.
    if (connection.IsReadOnly() || !IsFolderWritable(ResolvedPath(databasePath).parent_path())) {
        reason = DatabaseFailureReason(SQLITE_READONLY);
        return false;
    }
    return true;
}

// A transaction on a connection, rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(SqliteConnection& connection) : m_connection(connection) {}
    ~Transaction()
    {
        if (m_open)
            m_connection.Execute("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Begin(const char* statement) { return m_open = m_connection.Execute(statement); }
    bool Commit()
    {
        if (m_connection.Execute("COMMIT"))
            m_open = false;
        return !m_open;
    }

private:
    SqliteConnection& m_connection;
    bool m_open = false;
};

// Whether a query on SavedSessions prepared and its values were bound (a
// binding on a statement that did not prepare fails); else why not.
bool IsReady(const SqliteConnection& connection, const SqliteStatement& query, bool bound,
             std::string& reason)
{
    if (!query.IsPrepared())
        reason = PrepareFailureReason(connection);
    else if (!bound)
        reason = DatabaseFailureReason(connection.ErrorCode());
    return query.IsPrepared() && bound;
}

// A creationDateTime as the import writes it, whatever form the row's writer
// gave it (Session Buddy writes ISO 8601 with milliseconds), so that rows of
// the same second compare equal; a text that is not a time stays as it is.
std::string TimeKey(const std::string& text)
{
    std::int64_t milliseconds = 0;
    std::string key;
    if (ParseSessionBuddyTime(text, milliseconds) && FormatTimestamp(milliseconds / 1000, key))
        return key;
    return text;
}

// Brings seen up to date inside the session's write transaction: the name
// and time of every row from seen.nextUnseenId on, written since the last
// session by this run or another, join it. Session Buddy numbers its rows
// with AUTOINCREMENT, so no row written later takes an id below one already
// handed out: the rows below nextUnseenId are all known.
bool CatchUpWithRows(const SqliteConnection& connection, SavedSessionsRun& seen,
                     std::string& reason)
{
    SqliteStatement rows(connection,
                         "SELECT rowid, CAST(name AS TEXT), CAST(creationDateTime AS TEXT) "
                         "FROM SavedSessions WHERE rowid >= ? ORDER BY rowid");
    if (!IsReady(connection, rows, rows.BindInt64(1, seen.nextUnseenId), reason))
        return false;
    int result = SQLITE_ROW;
    while ((result = rows.Step()) == SQLITE_ROW) {
        seen.namesAndTimes.emplace(rows.ColumnText(1), TimeKey(rows.ColumnText(2)));
        const std::int64_t id = rows.ColumnInt64(0);
        // At the largest id there is no next one: the last row is read again.
        if (id < INT64_MAX)
            seen.nextUnseenId = id + 1;
    }
    if (result == SQLITE_DONE)
        return true;
    reason = DatabaseFailureReason(result);
    return false;
}

// Whether a stored windows text holds the windows that written holds: the same
// text, or one that reads to a session whose text, as the import writes it,
// is written (a row of Session Buddy's own, read and imported again).
bool SameWindows(const std::string& stored, const std::string& written)
{
    if (stored == written)
        return true;
    SessionData session;
    ReadFailure unused;
    if (!ReadSessionBuddyWindows(stored, session, unused))
        return false;
    std::string rewritten;
    BuildWindowsJson(session, rewritten);
    return rewritten == written;
}

// Whether SavedSessions holds a row that Session Buddy shows (not marked
// deleted) with the same name, a creationDateTime of the same second and the
// same windows (SameWindows). Only when seen (up to date) holds a row of that
// name and time is the table looked at, and then only those rows have their
// windows text read.
bool FindIdenticalRow(const SqliteConnection& connection, const std::string& name,
                      const RowValues& row, SavedSessionsRun& seen, bool& found,
                      std::string& reason)
{
    found = false;
    if (!CatchUpWithRows(connection, seen, reason))
        return false;
    if (!seen.namesAndTimes.count({name, row.timestamp}))
        return true;
    // A NULL in deleted is not the mark "true": such a row is shown.
    SqliteStatement rows(connection,
                         "SELECT CAST(creationDateTime AS TEXT), windows FROM SavedSessions "
                         "WHERE CAST(name AS TEXT) = ? AND deleted IS NOT 'true'");
    if (!IsReady(connection, rows, rows.BindText(1, name), reason))
        return false;
    int result = SQLITE_ROW;
    while (!found && (result = rows.Step()) == SQLITE_ROW)
        found = TimeKey(rows.ColumnText(0)) == row.timestamp
            && SameWindows(rows.ColumnText(1), row.windows);
    if (found || result == SQLITE_DONE)
        return true;
    reason = DatabaseFailureReason(result);
    return false;
}

// The run's connection to the database at databasePath: the one kept, unless
// the file was removed or renamed since (then one made anew, which fails to
// open rather than create a file).
SqliteConnection& RunConnection(const FilePath& databasePath, SavedSessionsRun& run)
{
    if (run.connection && run.connection->IsOpen() && !run.connection->FileHasMoved())
        return *run.connection;
    run.connection =
        std::make_unique<SqliteConnection>(NarrowPath(databasePath), SQLITE_OPEN_READWRITE);
    // A row can be as large as its session file, and its pages pass through
    // the page cache on the way to the file: a small cache (64 KiB, spilled to
    // the file when full) keeps the insert's memory to the row itself.
    if (run.connection->IsOpen())
        run.connection->Execute("PRAGMA cache_size = -64");
    return *run.connection;
}

// Writes the row, or in a dry run does every step of that but the write.
// The look-up of an identical row (with skipIdentical) and the insert run in
// one write transaction, so that another run writing at the same time cannot
// slip the same session in between; one session per transaction, so that a
// failure stays that session's.
SavedSessionOutcome WriteRow(const std::string& name, const RowValues& row,
                             const FilePath& databasePath, bool dryRun, bool skipIdentical,
                             SavedSessionsRun& seen, std::string& reason)
{
    SqliteConnection& connection = RunConnection(databasePath, seen);
    if (!OpenForInsert(connection, reason) || !CheckTableShape(connection, reason))
        return SavedSessionOutcome::Failed;
    SqliteStatement insert(connection, kInsertStatement);
    if (!BindRow(connection, insert, name, row, reason)
        || (dryRun && !CanWriteFile(connection, databasePath, reason)))
        return SavedSessionOutcome::Failed;
    // The dry run takes the lock the insert's commit takes, waiting for it as
    // long as the commit would, and releases it without writing.
    Transaction transaction(connection);
    if (!transaction.Begin(dryRun ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE")) {
        reason = DatabaseFailureReason(connection.ErrorCode());
        return SavedSessionOutcome::Failed;
    }
    bool found = false;
    if (skipIdentical && !FindIdenticalRow(connection, name, row, seen, found, reason))
        return SavedSessionOutcome::Failed;
    if (found)
        return SavedSessionOutcome::AlreadyThere;
    if (dryRun)
        return SavedSessionOutcome::Inserted;
    const int result = insert.Step();
    if (result != SQLITE_DONE) {
        reason = DatabaseFailureReason(result);
        return SavedSessionOutcome::Failed;
    }
    // A trigger can drop the insert without an error (RAISE(IGNORE)).
    if (sqlite3_changes(connection.Handle()) != 1) {
        reason = _("the database dropped the row without an error (a trigger on SavedSessions?)")
                     .utf8_string();
        return SavedSessionOutcome::Failed;
    }
    if (!transaction.Commit()) {
        reason = DatabaseFailureReason(connection.ErrorCode());
        return SavedSessionOutcome::Failed;
    }
    return SavedSessionOutcome::Inserted;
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

SavedSessionOutcome AddSavedSession(SessionData&& session, const FilePath& databasePath,
                                    bool dryRun, bool skipIdentical, SavedSessionsRun& seen,
                                    std::string& reason)
{
    RowValues row;
    if (!BuildRowValues(session, row, reason))
        return SavedSessionOutcome::Failed;
    SavedSessionKey key;
    if (dryRun && skipIdentical) {
        key = SavedSessionKey(session.name, row.timestamp, WindowsDigest(row.windows));
        if (seen.foundInDryRun.count(key))
            return SavedSessionOutcome::AlreadyThere;
    }
    std::vector<WindowData>().swap(session.windows);
    const SavedSessionOutcome outcome =
        WriteRow(session.name, row, databasePath, dryRun, skipIdentical, seen, reason);
    // A connection that failed is not trusted with the next session.
    if (outcome == SavedSessionOutcome::Failed)
        seen.connection.reset();
    if (dryRun && skipIdentical && outcome == SavedSessionOutcome::Inserted)
        seen.foundInDryRun.insert(std::move(key));
    return outcome;
}

} // namespace vandrel
