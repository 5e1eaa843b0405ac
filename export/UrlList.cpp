/*
 * Renders a session's tab addresses as plain text, one per line and grouped by window, for
 * display. The second overload reads the session from a source first and returns a single error
 * line in place of the list when the read fails.
 */
#include "export/UrlList.h"

#include <string>

#include <wx/intl.h>

#include "run/SessionRun.h"

namespace vandrel {

wxString UrlListText(const SessionData& session)
{
    const bool withHeaders = session.windows.size() > 1;
    wxString text;
    for (std::size_t window = 0; window < session.windows.size(); ++window) {
        const std::string label = ClosedWindowLabel(session.windows[window]);
        // A closed window's label takes precedence over the numbered header, so it appears even
        // when the session has only one window.
        if (!label.empty())
            text << "[" << label << "]\n";
        else if (withHeaders)
            text << "[Window" << window << "]\n";
        for (const TabData& tab : session.windows[window].tabs)
            text << DisplayText(tab.url) << "\n";
    }
    return text;
}

wxString UrlListText(const SessionSource& source, const RunOptions& options)
{
    SessionData session;
    ReadFailure failure;
    if (!ReadSessionAsking(source, options, session, failure))
        return wxString::Format("%s: %s", wxGetTranslation(kFailedToReadSession),
                                wxString::FromUTF8(ReadFailureText(failure)));
    return UrlListText(session);
}

} // namespace vandrel
