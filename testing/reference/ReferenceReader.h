#pragma once

#include <string>

#include "session/SessionData.h"

// A second, deliberately plain reading of session files, for the
// differential test and the fuzz targets only: the same reading rules as the
// reader (session/SessionFile.cpp), written out one by one on nlohmann-json
// instead of the reader's single pass. It does not decrypt, nor read the
// add-on's files older than v2 (the test compares those as the v2 file of
// their converted body). The rules are stated in the source file.
namespace vandrel::reference {

// Reads the Session Manager v2 file or Firefox session file (plain or
// mozLz4) at path into data, with the closed windows and tabs after the open
// windows when asked. False when the file is not one the reference reads.
bool ReadSessionFile(const std::string& path, bool closedWindowsAndTabs, SessionData& data);

// Reads body as a v2 file's body after its header: name empty, time 0.
bool ReadSessionBody(const std::string& body, bool closedWindowsAndTabs, SessionData& data);

// True when body is one JSON object under the reading rules' grammar,
// whatever its members.
bool AcceptsBody(const std::string& body);

// The catalogue's look at a file: lines 1 and 2 of a Session Manager header
// of either generation; name receives the rest of line 2.
bool ReadSessionName(const std::string& path, std::string& name);

} // namespace vandrel::reference
