#pragma once

#include <string>

#include "platform/FilePath.h"

namespace vandrel {

// Session Buddy's database file inside its store folder: the probe of one
// candidate file and the search over the names it may have, shared by the
// main dialog and the command-line tool so that both find the same file.

// True when the file at path opens read-only as an SQLite database and
// counting the rows of SavedSessions yields a row. Never creates a file.
// When the result is false, problem tells why a database that is there
// cannot be used (locked by another program, damaged, unreadable), and
// is empty when the file is simply not Session Buddy's database (missing, not
// SQLite, without SavedSessions).
bool HasSavedSessionsTable(const FilePath& path, std::string& problem);

// The full path of the file fileName in folder: the folder unchanged, one
// native path separator, the file name.
FilePath SessionBuddyDatabasePath(const FilePath& folder, const std::string& fileName);

// Tries the names "1" to "9" in folder, in this order, with
// HasSavedSessionsTable. True at the first
// that passes, whose name fileName then holds. False when none did: when one
// of them is a database that cannot be used, fileName holds the first such
// and problem says why; otherwise fileName is left at "9", the last name
// tried, and problem is empty.
bool FindSessionBuddyDatabase(const FilePath& folder, std::string& fileName, std::string& problem);

} // namespace vandrel
