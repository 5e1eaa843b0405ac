#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "text/Sha256.h"

#include "session/SessionData.h"

namespace vandrel {

// Inserts session as one new row of SavedSessions in the Session Buddy
// database at databasePath (UTF-8). True exactly when the row was inserted;
// a failed call leaves the database as it was and creates no file.
bool InsertSavedSession(const SessionData& session, const std::string& databasePath);
// The same, with reason set to why the row was not inserted when the result
// is false (the session's values, or the database: locked, read-only, a
// SavedSessions table of another shape, ...).
bool InsertSavedSession(const SessionData& session, const std::string& databasePath,
                        std::string& reason);

// Every step of InsertSavedSession but the write, for a dry run: builds the
// row, prepares and binds the same INSERT, and checks that the write could
// happen now (the file and its folder writable, the write lock free). True,
// or false with reason, exactly when InsertSavedSession would return that
// at this moment. Writes nothing: the INSERT is never run, and the write lock
// is taken and released at once, as the insert's commit would take it.
bool CheckSavedSessionInsert(const SessionData& session, const std::string& databasePath,
                             std::string& reason);

// What makes two SavedSessions rows the same session: the name, the
// creationDateTime text and the windows text (kept as its SHA-256, so that
// a database of large sessions is not held in memory).
using SavedSessionKey = std::tuple<std::string, std::string, Sha256::Digest>;

// The keys of the rows of a Session Buddy database that Session Buddy shows:
// every SavedSessions row not marked deleted (the text "true" in its deleted
// column). False with reason when the table cannot be read.
bool ReadSavedSessionKeys(const std::string& databasePath, std::set<SavedSessionKey>& keys,
                          std::string& reason);

enum class SavedSessionOutcome { Inserted, AlreadyThere, Failed };

// InsertSavedSession, or with dryRun CheckSavedSessionInsert, except that a
// session whose row's key is in existingRows is not written (AlreadyThere).
// A row inserted, or in a dry run found insertable, adds its key, so that a
// dry run predicts what the import of the same sessions does. Without
// existingRows every session is written. The session's windows are released
// once the row's text is built: SQLite makes a record of its own from that
// text, and a large session is then not held three times.
SavedSessionOutcome AddSavedSession(SessionData&& session, const std::string& databasePath,
                                    bool dryRun, std::set<SavedSessionKey>* existingRows,
                                    std::string& reason);

// Writes seconds as "YYYY-MM-DD-hh-mm-ss" broken down in UTC, with the month
// counted from 0 as Session Buddy reads the dash form back. False (text
// unchanged) for a negative time and for one past the year 9999.
bool FormatTimestamp(std::int64_t seconds, std::string& text);

} // namespace vandrel
