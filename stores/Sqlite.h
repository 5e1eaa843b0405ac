#pragma once

#include <string>

#include <sqlite3.h>

// Small owners of SQLite handles, so that every statement is finalized and
// every connection closed on every path, whatever the outcome.

class SqliteConnection
{
public:
    // Opens path (UTF-8) with the given sqlite3_open_v2 flags. SQLite may hand
    // back a connection even when the open fails; it is closed all the same.
    SqliteConnection(const std::string& path, int flags);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool IsOpen() const { return m_result == SQLITE_OK && m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }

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
    bool BindInt(int index, int value);
    // One sqlite3_step; returns its result code.
    int Step();

private:
    sqlite3_stmt* m_statement = nullptr;
};
