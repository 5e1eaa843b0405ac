/*
 * Owns one SQLite connection or prepared statement and releases it in the destructor. A statement
 * prepared on a connection that is not open stays null, so binding then fails and stepping reports
 * SQLITE_MISUSE without calling SQLite.
 */
#include "stores/Sqlite.h"

SqliteConnection::SqliteConnection(const std::string& path, int flags)
{
    // The open's result code is kept, because IsOpen needs both SQLITE_OK and a non-null handle.
    m_result = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
}

SqliteConnection::~SqliteConnection()
{
    // sqlite3_close on a null handle is a harmless no-op.
    sqlite3_close(m_db);
}

SqliteStatement::SqliteStatement(const SqliteConnection& connection, const std::string& sql)
{
    if (!connection.IsOpen())
        return;
    // Passing the byte length spares SQLite a scan for the terminator; any text after the first
    // statement is ignored, since the tail is not asked for.
    if (sqlite3_prepare_v2(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()),
                           &m_statement, nullptr) != SQLITE_OK) {
        // A failed prepare leaves the pointer null, but be explicit.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::BindText(int index, const std::string& text)
{
    return m_statement
        && sqlite3_bind_text64(m_statement, index, text.data(),
                               static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::BindInt(int index, int value)
{
    return m_statement && sqlite3_bind_int(m_statement, index, value) == SQLITE_OK;
}

int SqliteStatement::Step()
{
    return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE;
}
