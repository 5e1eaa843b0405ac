#pragma once

#include <wx/string.h>

// Finding Session Buddy's database file inside its store folder, shared by the
// main dialog and the command-line tool so that both find the same file.

// The full path of the file fileName in folder: the folder text unchanged,
// one native path separator, the file name.
wxString SessionBuddyDatabasePath(const wxString& folder, const wxString& fileName);

// Tries the names "1" to "9" in folder, in this order, with
// HasSavedSessionsTable (the path given to it in UTF-8). True at the first
// that passes, whose name fileName then holds; false when none did, with
// fileName left at "9", the last name tried.
bool FindSessionBuddyDatabase(const wxString& folder, wxString& fileName);
