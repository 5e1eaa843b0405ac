#pragma once

#include <wx/intl.h>
#include <wx/string.h>

#include "session/SessionData.h"
#include "run/SessionRun.h"
#include "text/TextConversion.h"

namespace vandrel {

// The URL view of one session, as the main dialog's URL list window and
// vandrel-cli urls show it.

// The text shown in place of a session's addresses when it cannot be read.
inline constexpr char kFailedToReadSession[] = wxTRANSLATE("Failed to read session");

// The addresses of the session's tabs, one line each, window by window; a
// "[Window<i>]" line (i from 0) heads each open window when there is more than
// one window, and a line of its ClosedWindowLabel in brackets, "[Closed tabs
// of window 2]", each closed window and each window of closed tabs. Each
// address is shown as DisplayText shows it (UTF-8, bytes that are not UTF-8
// replaced).
wxString UrlListText(const SessionData& session);

// The same for source, read as a run reads it with options (asking for a
// primary password); when it cannot be read, kFailedToReadSession, ": " and
// the reason (ReadFailureText), without a line end.
wxString UrlListText(const SessionSource& source, const RunOptions& options);

} // namespace vandrel
