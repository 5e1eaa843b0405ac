/*
 * Finds a Session Buddy database in a folder by trying the file names "1" to "9" in turn and
 * taking the first for which HasSavedSessionsTable answers true.
 */
#include "stores/DatabaseLocator.h"

#include <wx/filename.h>

#include "stores/DatabaseProbe.h"

namespace {

// The database is never stored under a name above this one.
constexpr int kLastDatabaseName = 9;

} // namespace

wxString SessionBuddyDatabasePath(const wxString& folder, const wxString& fileName)
{
    return folder + wxFileName::GetPathSeparator() + fileName;
}

bool FindSessionBuddyDatabase(const wxString& folder, wxString& fileName)
{
    for (int name = 1; name <= kLastDatabaseName; ++name) {
        fileName = wxString::Format("%d", name);
        // On success fileName holds the name found; after a miss it is left at the last name
        // tried.
        if (HasSavedSessionsTable(SessionBuddyDatabasePath(folder, fileName).utf8_string()))
            return true;
    }
    return false;
}
