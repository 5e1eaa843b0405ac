#pragma once

#include <cstdint>
#include <string>

#include "session/SessionData.h"

// Inserts session as one new row of SavedSessions in the Session Buddy
// database at databasePath (UTF-8). True exactly when the row was inserted;
// a failed call leaves the database as it was and creates no file.
bool InsertSavedSession(const SessionData& session, const std::string& databasePath);

// Writes seconds as "YYYY-MM-DD-hh-mm-ss" broken down in UTC, with the month
// counted from 0 as Session Buddy reads the dash form back. False (text
// unchanged) for a negative time and for one past the year 9999.
bool FormatTimestamp(std::int64_t seconds, std::string& text);
