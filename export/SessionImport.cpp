/*
 * Connects reading a session file to inserting it or listing its addresses. ReadSessionData
 * converts the path, parses the file and builds the session model, and both ImportSessionFile and
 * the path form of UrlListText start from it.
 */
#include "export/SessionImport.h"

#include <wx/strconv.h>

#include "export/SavedSessionInsert.h"
#include "session/SessionFile.h"

namespace {

// An empty text when the path cannot be converted, so that reading fails.
std::string ToLibcText(const wxString& text)
{
    // A failed conversion leaves data() null. The length is passed on, so the bytes are copied
    // exactly.
    const wxScopedCharBuffer converted = text.mb_str(wxConvLibc);
    return converted.data() ? std::string(converted.data(), converted.length()) : std::string();
}

} // namespace

bool ReadSessionData(const wxString& sessionPath, SessionData& session)
{
    SessionFile file;
    // && short-circuits: BuildSessionData runs only after the file was read.
    return ReadSessionFile(ToLibcText(sessionPath), file) && BuildSessionData(file, session);
}

bool ImportSessionFile(const wxString& sessionPath, const std::string& databasePathUtf8)
{
    SessionData session;
    // Inserts only a session that was read in full, through the overload that gives no reason.
    return ReadSessionData(sessionPath, session) && InsertSavedSession(session, databasePathUtf8);
}

wxString ImportSummaryMessage(int imported, int checked)
{
    wxString message = wxString::Format("%d of %d imported successfully", imported, checked);
    // checked above imported means at least one session did not go in.
    if (checked > imported)
        message += "\n\nPlease ensure Chrome is closed before trying to import, "
                   "or locking the SQLite DB may fail!";
    return message;
}

wxString UrlListText(const SessionData& session)
{
    // Window numbers count from 0, so the first header is "[Window0]".
    const bool withHeaders = session.windows.size() > 1;
    wxString text;
    for (std::size_t window = 0; window < session.windows.size(); ++window) {
        if (withHeaders)
            text << "[Window" << window << "]\n";
        for (const TabData& tab : session.windows[window].tabs)
            text << wxString(tab.url.data(), wxConvLibc, tab.url.size()) << "\n";
    }
    return text;
}

wxString UrlListText(const wxString& sessionPath)
{
    SessionData session;
    if (!ReadSessionData(sessionPath, session))
        return kFailedToReadSession;
    return UrlListText(session);
}
