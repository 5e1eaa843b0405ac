#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sources/JsonSessionFile.h"

namespace vandrel {

// Session Buddy's JSON files, each session an entry (SessionSource::entry):
// - the backup of Session Buddy 4 ("nxs.json.v2", "Back up", and its export
//   of one collection, which has the same shape): each collection a session
//   (title, created, id), each folder a window (top, left, width, height),
//   each link a tab (url, title, favIconUrl, active, pinned);
// - the JSON export of Session Buddy 3: a list "sessions" of the current,
//   previous and saved sessions, each with the browser's windows and tabs
//   (name, created, windows of tabs). Only the saved ones start checked.
// A session without a name is listed by its time.

// Whether start, a file's first bytes, begins one of them.
bool LooksLikeSessionBuddyJson(std::string_view start);

class SessionBuddyJsonReader : public JsonSessionsReader
{
public:
    bool Recognizes(std::string_view start, const std::string& fileName) const override;

protected:
    bool SessionList(JsonValue root, JsonValue& list, ReadFailure& failure) const override;
    bool ReadHeader(JsonValue root, JsonValue session, JsonSessionFields& fields, SessionData& data,
                    bool& startsChecked) const override;
    bool ReadWindows(JsonValue root, JsonValue session, JsonSessionFields& fields,
                     SessionData& data) const override;
};

} // namespace vandrel
