#pragma once

#include <ostream>
#include <string>

#include "session/SessionData.h"

namespace vandrel {

// The windows-and-tabs JSON text that Session Buddy keeps for a saved
// session: Chrome-style window objects, keys in alphabetical order, ids drawn
// from one counter starting at 20; a window that is not an open one of the
// session carries its ClosedWindowLabel as "nx_title", Session Buddy's title
// of a window. Replaces the whole content of json, which
// is sized to the text exactly.
void BuildWindowsJson(const SessionData& session, std::string& json);

// The same text written to out as it is made, through a 16 KiB buffer, so
// that the whole text is never held at once.
void WriteWindowsJson(const SessionData& session, std::ostream& out);

} // namespace vandrel
