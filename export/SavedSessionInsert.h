#pragma once

#include <cstdint>
#include <string>

#include "session/SessionData.h"

// Inserts session as one new row of SavedSessions in the Session Buddy
// database at databasePath (UTF-8). True exactly when the row was inserted;
// a failed call leaves the database as it was and creates no file.
bool InsertSavedSession(const SessionData& session, const std::string& databasePath);
// The same, with reason set to why the row was not inserted when the result
// is false (the session's values, or the database: locked, read-only, a
// SavedSessions table of another shape, ...).
bool InsertSavedSession(const SessionData& session, const std::string& databasePath,
                        std::string& reason);
// The same for a session the caller is done with: its windows are released
// once the row's text is built, so that a large session is not held twice
// while SQLite writes the row.
bool InsertSavedSession(SessionData&& session, const std::string& databasePath,
                        std::string& reason);

// Every step of InsertSavedSession but the write, for a dry run: builds the
// row, prepares and binds the same INSERT, and checks that the write could
// happen now (the file and its folder writable, the write lock free). True,
// or false with reason, exactly when InsertSavedSession would return that
// at this moment. Writes nothing: the INSERT is never run, and the write lock
// is taken and released at once, as the insert's commit would take it.
bool CheckSavedSessionInsert(const SessionData& session, const std::string& databasePath,
                             std::string& reason);

// Writes seconds as "YYYY-MM-DD-hh-mm-ss" broken down in UTC, with the month
// counted from 0 as Session Buddy reads the dash form back. False (text
// unchanged) for a negative time and for one past the year 9999.
bool FormatTimestamp(std::int64_t seconds, std::string& text);
