#include "sources/SessionBuddyJsonReader.h"

#include "text/JsonText.h"

namespace vandrel {

namespace {

constexpr char kBackupFormat[] = "\"nxs.json.v";
constexpr char kCollections[] = "collections";
constexpr char kSessions[] = "sessions";

// Whether the member name key, quoted, stands in text followed by ':' and an
// array's '[', outside a string (not after a backslash).
bool HasListMember(std::string_view text, std::string_view key)
{
    const std::string quoted = "\"" + std::string(key) + "\"";
    for (std::size_t at = text.find(quoted); at != std::string_view::npos;
         at = text.find(quoted, at + 1)) {
        if (at > 0 && text[at - 1] == '\\')
            continue;
        std::size_t next = at + quoted.size();
        const auto skipSpace = [&] {
            while (next < text.size() && IsJsonSpace(text[next]))
                ++next;
        };
        skipSpace();
        if (next >= text.size() || text[next] != ':')
            continue;
        ++next;
        skipSpace();
        if (next < text.size() && text[next] == '[')
            return true;
    }
    return false;
}

// A backup keeps its sessions in "collections", an export in "sessions".
bool IsBackup(JsonValue root)
{
    return static_cast<bool>(root.Member(kCollections));
}

// A session's id as Session Buddy writes it: a string (a number is taken as
// its text).
bool ReadId(JsonValue object, JsonSessionFields& fields, std::string& id)
{
    const JsonValue value = object.Member("id");
    if (value.Is(JsonType::Number)) {
        id = std::string(value.Text());
        return true;
    }
    return fields.Plain(object, "id", id);
}

} // namespace

bool LooksLikeSessionBuddyJson(std::string_view start)
{
    std::size_t first = start.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (first < start.size() && IsJsonSpace(start[first]))
        ++first;
    if (first >= start.size() || start[first] != '{')
        return false;
    return start.find(kBackupFormat) != std::string_view::npos || HasListMember(start, kCollections)
        || HasListMember(start, kSessions);
}

bool SessionBuddyJsonReader::SessionList(JsonValue root, JsonValue& list,
                                         ReadFailure& failure) const
{
    const char* const name = IsBackup(root) ? kCollections : kSessions;
    list = root.Member(name);
    if (list.Is(JsonType::Array))
        return true;
    failure.code = ReadError::JsonNoSessionList;
    failure.detail = name;
    failure.offset = list ? list.Offset() : root.Offset();
    return false;
}

// A session of Session Buddy 3 has its time of creation, or, for the current
// one, when it was written out; only its saved sessions are the user's own.
bool SessionBuddyJsonReader::ReadHeader(JsonValue root, JsonValue session,
                                        JsonSessionFields& fields, SessionData& data,
                                        bool& startsChecked) const
{
    if (IsBackup(root))
        return fields.Plain(session, "title", data.name) && ReadId(session, fields, data.id)
            && fields.Time(session, "created", data.milliseconds);
    std::string type;
    const bool read = fields.Plain(session, "type", type)
        && fields.Plain(session, "name", data.name)
        && fields.Time(session, "generated", data.milliseconds)
        && fields.Time(session, "created", data.milliseconds);
    startsChecked = type == "saved";
    return read;
}

// A backup's folders and links, an export's windows and tabs.
bool SessionBuddyJsonReader::ReadWindows(JsonValue root, JsonValue session,
                                         JsonSessionFields& fields, SessionData& data) const
{
    const bool backup = IsBackup(root);
    const char* const windowsName = backup ? "folders" : "windows";
    const char* const tabsName = backup ? "links" : "tabs";
    const JsonValue windows = session.Member(windowsName);
    if (!windows.Is(JsonType::Array))
        return fields.Fail(windows ? windows : session, windowsName);
    data.windows.resize(windows.Size());
    for (std::size_t w = 0; w < windows.Size(); ++w) {
        fields.place = {static_cast<std::uint32_t>(w + 1), 0, false, false};
        const JsonValue window = windows.At(w);
        WindowData& out = data.windows[w];
        if (!window.Is(JsonType::Object))
            return fields.Fail(window, windowsName);
        const JsonValue tabs = window.Member(tabsName);
        if (!ReadApiWindow(window, fields, out))
            return false;
        if (!tabs.Is(JsonType::Array))
            return fields.Fail(tabs ? tabs : window, tabsName);
        out.tabs.resize(tabs.Size());
        for (std::size_t t = 0; t < tabs.Size(); ++t) {
            fields.place.tab = static_cast<std::uint32_t>(t + 1);
            if (!ReadApiTab(tabs.At(t), fields, out.tabs[t]))
                return false;
        }
    }
    return true;
}

bool SessionBuddyJsonReader::Recognizes(std::string_view start, const std::string&) const
{
    return LooksLikeSessionBuddyJson(start);
}

} // namespace vandrel
