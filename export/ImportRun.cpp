/*
 * Reads each item's session file into a SessionData and hands it to a destination, which either
 * inserts it into the saved-sessions database or, in a dry run, checks that insert without
 * writing. RunImport counts every item and keeps each failure's index and reason, and
 * ImportSummaryMessage words the counts.
 */
#include "export/ImportRun.h"

#include "export/SavedSessionInsert.h"
#include "session/SessionFile.h"

bool ReadSessionData(const FilePath& sessionPath, SessionData& session, std::string& reason)
{
    SessionFile file;
    // BuildSessionData runs only after the read succeeded, so reason comes from whichever step
    // failed.
    return ReadSessionFile(sessionPath, file, reason)
        && BuildSessionData(file, session, reason);
}

SessionDestination SavedSessionsDestination(const std::string& databasePathUtf8, ImportMode mode)
{
    if (mode == ImportMode::DryRun)
        return [databasePathUtf8](const SessionData& session, std::string& reason) {
            return CheckSavedSessionInsert(session, databasePathUtf8, reason);
        };
    return [databasePathUtf8](const SessionData& session, std::string& reason) {
        return InsertSavedSession(session, databasePathUtf8, reason);
    };
}

ImportResult RunImport(const std::vector<ImportItem>& items, const SessionDestination& destination)
{
    ImportResult result;
    for (std::size_t item = 0; item < items.size(); ++item) {
        // Nothing of one session carries over to the next.
        SessionData session;
        std::string reason;
        ++result.checked;
        // A session that failed to read never reaches the destination.
        if (ReadSessionData(items[item].path, session, reason) && destination(session, reason))
            ++result.imported;
        else
            result.failures.push_back({item, reason});
    }
    return result;
}

wxString ImportSummaryMessage(int imported, int checked)
{
    wxString message = wxString::Format("%d of %d imported successfully", imported, checked);
    // The advice appears only when at least one checked item did not go in.
    if (checked > imported)
        message += "\n\nPlease ensure Chrome is closed before trying to import, "
                   "or locking the SQLite DB may fail!";
    return message;
}
