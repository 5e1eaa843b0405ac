#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "text/Sha256.h"

#include "platform/FilePath.h"
#include "session/SessionData.h"
#include "sqlite/Sqlite.h"

namespace vandrel {

// What makes two sessions of one run the same: the name, the
// creationDateTime text and the windows text (kept as its SHA-256, so that
// a dry run over large sessions does not hold their texts).
using SavedSessionKey = std::tuple<std::string, std::string, Sha256::Digest>;

enum class SavedSessionOutcome { Inserted, AlreadyThere, Failed };

// What one run keeps of the database from one session to the next. Its
// connection, opened with the first session and kept while the file stays
// where it was (none after a failure), so that a session spares the open and
// the reading of the schema. What it has learnt of SavedSessions, so that
// each session's look-up reads the rows it has not met yet rather than the
// whole table: the name and creationDateTime (as the import writes it) of
// every row (deleted or not) whose id is below nextUnseenId, and in a dry run
// the keys found insertable.
struct SavedSessionsRun
{
    std::unique_ptr<SqliteConnection> connection;
    std::int64_t nextUnseenId = INT64_MIN;
    std::set<std::pair<std::string, std::string>> namesAndTimes;
    std::set<SavedSessionKey> foundInDryRun;
};

// Inserts session as one new row of SavedSessions in the Session Buddy
// database at databasePath (Inserted), or fails with reason (the session's
// values, or the database: locked, read-only, a SavedSessions table of
// another shape, a trigger that dropped the row, ...), leaving the database
// as it was and creating no file. With dryRun, every step of that but the
// write: the row is built, the same INSERT prepared and bound, and the
// write lock taken and released at once, as the insert's commit would take
// it. With
// skipIdentical, a session whose identical row is in SavedSessions is not
// written (AlreadyThere): a row not marked deleted, of the same name, a
// creationDateTime of the same second in any form the database holds, and
// the same windows text, or one that reads back to the same windows (a row
// of Session Buddy's own, imported from the database into itself). The
// look-up and the
// insert run in one write transaction, so that two imports at once never
// both write it. Within that transaction the rows written since seen was
// last brought up to date (by this run or any other) join it, and only the
// rows of the session's name and time, when seen holds that pair, have their
// windows text compared. A dry run writes nothing, so it keeps the keys it
// found insertable in seen and finds a later identical session of the same
// run there, as the import would find its row. The session's windows are
// released once the row's text is built: SQLite makes a record of its own
// from that text, and a large session is then not held three times.
SavedSessionOutcome AddSavedSession(SessionData&& session, const FilePath& databasePath,
                                    bool dryRun, bool skipIdentical, SavedSessionsRun& seen,
                                    std::string& reason);

// Writes seconds as "YYYY-MM-DD-hh-mm-ss" broken down in UTC, with the month
// counted from 0 as Session Buddy reads the dash form back. False (text
// unchanged) for a negative time and for one past the year 9999.
bool FormatTimestamp(std::int64_t seconds, std::string& text);

} // namespace vandrel
