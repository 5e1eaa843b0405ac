#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FilePath.h"
#include "sources/SessionReader.h"

namespace vandrel {

// Session Buddy's v3 database (Chrome's WebSQL file of the extension, the one
// Vandrel imports into) as a source: each row of SavedSessions a session, and
// each row of PreviousSessions, the sessions Session Buddy recorded as the
// browser ran. A row is named by its id (SessionSource::entry), so that a row
// added or removed between the listing and the read (Session Buddy drops old
// previous sessions while Chrome runs) never makes another row read in its
// place; entry 0, which no row has, stands for the first row shown.
//
// The file is opened read-only, without "immutable": a running Chrome may
// write it, and SQLite's shared lock then keeps each read whole. A lock held
// longer than kSqliteBusyTimeoutMs fails with SessionBuddyUnreadable
// (SQLITE_BUSY) rather than waiting on; nothing is ever written, and no
// journal or other file is made.

// The windows column: a JSON array of Chrome's windows.Window objects, each
// with its tabs.Tab objects, as Session Buddy and Vandrel's import write it.
// A window's "left", "top", "width" and "height" become its geometry,
// "focused" its selection, "state" its WindowState; a tab's "url", "title",
// "favIconUrl", "pinned", and "active" (else "selected") its values. A
// window whose "nx_title" (Session Buddy's title of a window) is a
// ClosedWindowLabel, as the import writes a window that is not an open one,
// is read as that closed window or those closed tabs. Strings
// are decoded, then kept as plain text (ModelTextOfPlain). Members of other
// names and null members are left out. A text that is not JSON fails with
// SessionBuddyWindowsDamaged and its offset; JSON of another shape with
// SessionBuddyWindowsNotWindows, its window and tab and the member at fault.
bool ReadSessionBuddyWindows(std::string_view text, SessionData& data, ReadFailure& failure);

// The time in a date column, in milliseconds since 1970: Session Buddy's
// ISO 8601 text ("2021-03-19T02:48:39.620Z"), Vandrel's import's dash form
// ("2012-05-03-05-06-40", the month from 0) or a count of milliseconds. False
// for any other text.
bool ParseSessionBuddyTime(std::string_view text, std::int64_t& milliseconds);

// A row as a listing shows it.
struct SessionBuddyRow
{
    std::int64_t id = 0;
    std::string name; // a previous session's made from its time
    std::int64_t milliseconds = 0;
};

// The rows of the database at path that Session Buddy shows (not marked
// deleted), by id: those of SavedSessions, or of PreviousSessions (none when
// the table is not there). False with the failure when the file cannot be
// read or is not Session Buddy's database.
bool ListSessionBuddyRows(const FilePath& path, SourceKind kind, std::vector<SessionBuddyRow>& rows,
                          ReadFailure& failure);

// The reader of SourceKind::SessionBuddySavedSession and
// SessionBuddyPreviousSession: the row of the table its kind names. A saved
// session keeps its name; a previous one is named "Previous session" and its
// time (UTC). Both are timed by their creationDateTime (0 when it is not a
// time: the session is read all the same).
class SessionBuddyDatabaseReader : public SessionReader
{
public:
    explicit SessionBuddyDatabaseReader(SourceKind kind) : m_kind(kind) {}

    // An SQLite file, whose tables the read then checks: only the saved
    // sessions' reader recognizes one.
    bool Recognizes(std::string_view start, const std::string& fileName) const override;
    bool Read(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
              ReadFailure& failure) const override;

private:
    SourceKind m_kind;
};

} // namespace vandrel
