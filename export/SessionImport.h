#pragma once

#include <string>

#include <wx/string.h>

#include "session/SessionData.h"

// One session file at a time, as the main dialog's import run and URL view
// and the command-line tool handle it: shared so that all of them read,
// insert and report alike.

// The text shown in place of a session's addresses when it cannot be read.
inline constexpr char kFailedToReadSession[] = "Failed to read session";

// Reads the session file at sessionPath (converted to 8-bit text with
// wxConvLibc; a path that does not convert fails to read) through a fresh
// SessionFile with ReadSessionFile and BuildSessionData. True when both
// succeeded; session is then complete, otherwise unusable.
bool ReadSessionData(const wxString& sessionPath, SessionData& session);

// Reads the session file at sessionPath as ReadSessionData does and inserts it
// into the Session Buddy database at databasePathUtf8. True only when reading
// and inserting all succeeded.
bool ImportSessionFile(const wxString& sessionPath, const std::string& databasePathUtf8);

// The report of an import run: "<imported> of <checked> imported
// successfully", followed by a blank line and the advice to close Chrome when
// some checked session did not go in.
wxString ImportSummaryMessage(int imported, int checked);

// The addresses of the session's tabs, one line each, window by window; a
// "[Window<i>]" line heads each window when there is more than one. An address
// that wxConvLibc cannot convert gives an empty line.
wxString UrlListText(const SessionData& session);

// The same for the session file at sessionPath, or kFailedToReadSession
// (without a line end) when it cannot be read.
wxString UrlListText(const wxString& sessionPath);
