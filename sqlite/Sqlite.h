#pragma once

#include <cstdint>
#include <string>

#include <sqlite3.h>

namespace vandrel {

// Small owners of SQLite handles, so that every statement is finalized and
// every connection closed on every path, whatever the outcome. Shared by the
// store probe, the Session Buddy writer and the tests.

// How long a connection waits for a lock that another program holds, such
// as a short write by a running Chrome, before it gives up with SQLITE_BUSY.
constexpr int kSqliteBusyTimeoutMs = 3000;

class SqliteConnection
{
public:
    // Opens path (UTF-8) with the given sqlite3_open_v2 flags and the busy
    // timeout above. SQLite may hand back a connection even when the open
    // fails; it is closed all the same.
    SqliteConnection(const std::string& path, int flags);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool IsOpen() const { return m_result == SQLITE_OK && m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }
    // The result code of the last failed call on this connection: of the open
    // when it failed, otherwise SQLite's last error code.
    int ErrorCode() const;
    // True when the connection cannot write (for example a read-only file
    // opened for reading and writing).
    bool IsReadOnly() const;
    // True when the database's file was removed or renamed since it was
    // opened (or that cannot be told): writing would not reach the file
    // that its path names now.
    bool FileHasMoved() const;
    // Runs sql without results; true on success.
    bool Execute(const std::string& sql);

private:
    sqlite3* m_db = nullptr;
    int m_result = SQLITE_ERROR;
};

class SqliteStatement
{
public:
    // Prepares sql (passing its length) on an open connection.
    SqliteStatement(const SqliteConnection& connection, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsPrepared() const { return m_statement != nullptr; }
    // Binds UTF-8 or byte text at a 1-based index; SQLite copies it.
    bool BindText(int index, const std::string& text);
    // The same without the copy, for a large text: SQLite reads it where it
    // is, so it must stay unchanged until the statement is finalized.
    bool BindTextInPlace(int index, const std::string& text);
    bool BindInt(int index, int value);
    bool BindInt64(int index, std::int64_t value);
    // One sqlite3_step; returns its result code.
    int Step();
    // After Step returned SQLITE_ROW: the column (0-based) as its bytes
    // ("NULL" for a null), and its SQLite storage class.
    std::string ColumnText(int column) const;
    std::int64_t ColumnInt64(int column) const;
    int ColumnType(int column) const;
    int ColumnCount() const;

private:
    sqlite3_stmt* m_statement = nullptr;
};

// What a failed SQLite result code means for the user's Session Buddy
// database, in words: a lock ("the database is locked by another program (is
// Chrome running?)"), a read-only file or folder, a damaged file, a full
// disk; any other code with SQLite's own short text.
std::string DatabaseFailureReason(int resultCode);

} // namespace vandrel
