/*
 * Wraps SQLite's C handles so that a failed open or prepare leaves an object that answers later
 * calls with a failure code. A SqliteConnection is opened first; each SqliteStatement is prepared
 * on it and should be destroyed before it. The statement binds, steps and reads columns through
 * the raw handle. DatabaseFailureReason turns a result code from either into a translated reason
 * for the user.
 */
#include "sqlite/Sqlite.h"

#include <wx/intl.h>

#include "text/MessageText.h"
namespace vandrel {

SqliteConnection::SqliteConnection(const std::string& path, int flags)
{
    // m_result keeps the open's code, so IsOpen is false after a failed open even when m_db was
    // set. The busy timeout is applied only on success.
    m_result = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (IsOpen())
        sqlite3_busy_timeout(m_db, kSqliteBusyTimeoutMs);
}

SqliteConnection::~SqliteConnection()
{
    // sqlite3_close on a null handle is a harmless no-op.
    sqlite3_close(m_db);
}

int SqliteConnection::ErrorCode() const
{
    // A failed open reports its own code; an OK result with no handle is reported as SQLITE_NOMEM.
    if (!IsOpen())
        return m_result == SQLITE_OK ? SQLITE_NOMEM : m_result;
    return sqlite3_errcode(m_db);
}

bool SqliteConnection::IsReadOnly() const
{
    return !IsOpen() || sqlite3_db_readonly(m_db, "main") != 0;
}

bool SqliteConnection::FileHasMoved() const
{
    // Starts at 1 so that a failed file control also counts as moved.
    int moved = 1;
    return !IsOpen()
        || sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK
        || moved != 0;
}

bool SqliteConnection::Execute(const std::string& sql)
{
    return IsOpen() && sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const std::string& sql)
{
    if (!connection.IsOpen())
        return;
    // Passing the length lets SQLite stop there rather than scan for the terminating zero.
    // m_statement stays null on failure, and the bind and step calls check for that.
    if (sqlite3_prepare_v2(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()),
                           &m_statement, nullptr)
        != SQLITE_OK) {
        // A failed prepare leaves the pointer null, but be explicit.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

namespace {

int BindTextBytes(sqlite3_stmt* statement, int index, const std::string& text,
                  sqlite3_destructor_type lifetime)
{
    return sqlite3_bind_text64(statement, index, text.data(),
                               static_cast<sqlite3_uint64>(text.size()), lifetime, SQLITE_UTF8);
}

} // namespace

bool SqliteStatement::BindText(int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so text may change or be
    // destroyed afterwards.
    return m_statement && BindTextBytes(m_statement, index, text, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::BindTextInPlace(int index, const std::string& text)
{
    // SQLITE_STATIC means no copy: text must stay unchanged and alive while the statement may
    // still read it.
    return m_statement && BindTextBytes(m_statement, index, text, SQLITE_STATIC) == SQLITE_OK;
}

bool SqliteStatement::BindInt(int index, int value)
{
    return m_statement && sqlite3_bind_int(m_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::BindInt64(int index, std::int64_t value)
{
    return m_statement && sqlite3_bind_int64(m_statement, index, value) == SQLITE_OK;
}

int SqliteStatement::Step()
{
    // An unprepared statement answers SQLITE_MISUSE, so a caller sees a failed step rather than a
    // crash.
    return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE;
}

std::string SqliteStatement::ColumnText(int column) const
{
    // Read as a blob, so that every byte of a text comes back, zeros included.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    if (!bytes)
        return ColumnType(column) == SQLITE_NULL ? "NULL" : "";
    return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::int64_t SqliteStatement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

int SqliteStatement::ColumnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

int SqliteStatement::ColumnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

std::string DatabaseFailureReason(int resultCode)
{
    // Masks an extended code down to its primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, which
    // is SQLITE_BUSY.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return _("the database is locked by another program (is Chrome running?)").utf8_string();
    case SQLITE_READONLY:
        return _("the database is read-only").utf8_string();
    case SQLITE_CANTOPEN:
        return _("the database or its journal cannot be opened").utf8_string();
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return _("the database is damaged").utf8_string();
    case SQLITE_FULL:
        return _("the disk is full").utf8_string();
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return _("the database may not be accessed").utf8_string();
    default:
        // sqlite3_errstr gets the full code, so its text can be the extended code's.
        return FilledUtf8(_("the database reported: %s"), sqlite3_errstr(resultCode));
    }
}

} // namespace vandrel
