#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sources/JsonSessionFile.h"

namespace vandrel {

// Tab Session Manager's export: a JSON list of sessions, each an entry
// (SessionSource::entry). A session has its windows keyed by window id, each
// its tabs keyed by tab id (tabs of the browser's API, in the order of their
// "index"), its windows' geometry and state in "windowsInfo", its name, date,
// id and tags, and the titles of its tab groups in "tabGroups". The add-on's
// older files are read too: tags as one text of words, no id, the date as a
// text, no windowsInfo. The user's tags become the session's group, joined
// by spaces; the add-on's own tags are left out, and the sessions it saved by
// itself (tagged "regular", "winClose", "browserExit" or "temp") start
// unchecked.

// Whether start, a file's first bytes, begins such a list: '[' and a
// session whose first member is one of a session's.
bool LooksLikeTabSessionManagerJson(std::string_view start);

class TabSessionManagerReader : public JsonSessionsReader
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
