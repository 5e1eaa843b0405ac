/*
 * Reads Tab Session Manager's JSON export as a JsonSessionsReader whose root must be an array of
 * sessions. ReadHeader takes each session's name, id, date and tags. The add-on's automatic-save
 * tags make startsChecked false; the remaining tags, other than the retired ones, go to
 * data.group. ReadWindows walks the "windows" object, whose member names are window ids that also
 * key "windowsInfo" and narrow the "tabGroups" lookup. The tabs of a window are put in their
 * "index" order before ReadApiTab reads each one.
 */
#include "sources/TabSessionManagerReader.h"

#include <algorithm>
#include <optional>

#include "text/JsonText.h"

namespace vandrel {

namespace {

// The add-on's own tags: those of its automatic saves, then the two it
// dropped itself when it gave sessions ids.
constexpr std::string_view kAutomaticSaveTags[] = {"regular", "winClose", "browserExit", "temp"};
constexpr std::string_view kRetiredTags[] = {"user", "auto"};

// The members a session of the add-on has, any of which may come first.
constexpr std::string_view kSessionMembers[] = {
    "windows",        "windowsNumber", "windowsInfo",      "tabsNumber", "name",     "date",
    "lastEditedTime", "tag",           "sessionStartTime", "id",         "tabGroups"};

template <std::size_t N>
bool IsOneOf(std::string_view text, const std::string_view (&list)[N])
{
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

bool TagsOf(JsonValue session, JsonSessionFields& fields, std::vector<std::string>& tags)
{
    const JsonValue tag = session.Member("tag");
    if (tag.Is(JsonType::String)) {
        // Before version 1.9.3: one text of words.
        const std::string_view words = tag.Text();
        // Splits on single spaces and skips empty words, so "regular  work" gives "regular" and
        // "work"; npos past the last word is clamped to the end.
        for (std::size_t start = 0; start < words.size();) {
            const std::size_t end = std::min(words.find(' ', start), words.size());
            if (end > start)
                tags.emplace_back(words.substr(start, end - start));
            start = end + 1;
        }
        return true;
    }
    // A missing or null tag means no tags, not a failure.
    if (!tag || tag.Is(JsonType::Null))
        return true;
    if (!tag.Is(JsonType::Array))
        return fields.Fail(tag, "tag");
    for (std::size_t i = 0; i < tag.Size(); ++i) {
        if (!tag.At(i).Is(JsonType::String))
            return fields.Fail(tag.At(i), "tag");
        tags.emplace_back(tag.At(i).Text());
    }
    return true;
}

bool ReadTags(JsonValue session, JsonSessionFields& fields, SessionData& data, bool& automatic)
{
    std::vector<std::string> tags;
    if (!TagsOf(session, fields, tags))
        return false;
    automatic = false;
    for (const std::string& tag : tags) {
        // Example: tags "regular", "work" and "home" make automatic true and append "work home" to
        // data.group, which is not cleared first.
        automatic = automatic || IsOneOf(tag, kAutomaticSaveTags);
        if (IsOneOf(tag, kAutomaticSaveTags) || IsOneOf(tag, kRetiredTags))
            continue;
        data.group += (data.group.empty() ? "" : " ") + tag;
    }
    return true;
}

// The title of the tab group groupId of the window windowId (browsers
// before groups, and a tab outside any, give -1).
bool GroupTitle(JsonValue groups, JsonValue groupId, std::string_view windowId,
                JsonSessionFields& fields, std::string& title)
{
    // A missing, null or -1 id leaves title empty.
    if (!groupId || groupId.Is(JsonType::Null) || groupId.Integer() == -1)
        return true;
    if (!groupId.Is(JsonType::Number))
        return fields.Fail(groupId, "groupId");
    for (std::size_t i = 0; i < groups.Size(); ++i) {
        const JsonValue group = groups.At(i);
        const JsonValue groupWindow = group.Member("windowId");
        // Ids are compared as their JSON text; a group without a numeric windowId matches any
        // window, and the first match wins. No match leaves the title empty.
        if (group.Member("id").Text() == groupId.Text()
            && (!groupWindow.Is(JsonType::Number) || groupWindow.Text() == windowId))
            return fields.Plain(group, "title", title);
    }
    return true;
}

// The tabs of a window in the order of their "index" when every one has a
// whole number there, else in the file's order.
std::vector<std::size_t> TabOrder(JsonValue tabs)
{
    std::vector<std::size_t> order(tabs.Size());
    std::vector<std::int64_t> indexes(tabs.Size());
    bool indexed = true;
    for (std::size_t t = 0; t < tabs.Size(); ++t) {
        order[t] = t;
        const std::optional<std::int64_t> index = tabs.At(t).Member("index").Integer();
        indexed = indexed && index.has_value();
        indexes[t] = index.value_or(0);
    }
    // Example: indexes 2, 0, 1 give the order 1, 2, 0; one tab without a whole-number index keeps
    // the file's order. Equal indexes stay in file order.
    if (indexed)
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return indexes[a] < indexes[b]; });
    return order;
}

bool ReadWindow(JsonValue session, std::size_t w, JsonSessionFields& fields, WindowData& out)
{
    const JsonValue windows = session.Member("windows");
    // The window's member name is its id, used again for windowsInfo and tab groups.
    const std::string_view windowId = windows.NameAt(w);
    const JsonValue tabs = windows.At(w);
    if (!tabs.Is(JsonType::Object))
        return fields.Fail(tabs, "windows");
    const JsonValue info = session.Member("windowsInfo").Member(windowId);
    if (info && !info.Is(JsonType::Object))
        return fields.Fail(info, "windowsInfo");
    // An entry in windowsInfo is optional, but must be an object when present.
    if (info && !ReadApiWindow(info, fields, out))
        return false;
    const JsonValue groups = session.Member("tabGroups");
    const std::vector<std::size_t> order = TabOrder(tabs);
    out.tabs.resize(order.size());
    for (std::size_t t = 0; t < order.size(); ++t) {
        // Tabs are numbered from 1 in sorted order, not the file's.
        fields.place.tab = static_cast<std::uint32_t>(t + 1);
        const JsonValue tab = tabs.At(order[t]);
        if (!ReadApiTab(tab, fields, out.tabs[t])
            || !GroupTitle(groups, tab.Member("groupId"), windowId, fields, out.tabs[t].group))
            return false;
    }
    return true;
}

} // namespace

bool LooksLikeTabSessionManagerJson(std::string_view start)
{
    std::size_t at = start.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const auto next = [&](char expected) {
        while (at < start.size() && IsJsonSpace(start[at]))
            ++at;
        return at < start.size() && start[at++] == expected;
    };
    // Only an array whose first object's first member is a known session member is recognized;
    // white space may sit between them.
    if (!next('[') || !next('{') || !next('"'))
        return false;
    const std::size_t end = start.find('"', at);
    // A member name that the end of start cuts off has no closing quote and is not recognized.
    return end != std::string_view::npos && IsOneOf(start.substr(at, end - at), kSessionMembers);
}

bool TabSessionManagerReader::Recognizes(std::string_view start, const std::string&) const
{
    return LooksLikeTabSessionManagerJson(start);
}

bool TabSessionManagerReader::SessionList(JsonValue root, JsonValue& list,
                                          ReadFailure& failure) const
{
    list = root;
    if (root.Is(JsonType::Array))
        return true;
    failure.code = ReadError::JsonNoSessionList;
    failure.offset = root.Offset();
    return false;
}

bool TabSessionManagerReader::ReadHeader(JsonValue, JsonValue session, JsonSessionFields& fields,
                                         SessionData& data, bool& startsChecked) const
{
    bool automatic = false;
    // The chain stops at the first failing field, leaving later ones unread; startsChecked is
    // still set from what was read.
    const bool read = fields.Plain(session, "name", data.name)
        && fields.Plain(session, "id", data.id) && fields.Time(session, "date", data.milliseconds)
        && ReadTags(session, fields, data, automatic);
    startsChecked = !automatic;
    return read;
}

bool TabSessionManagerReader::ReadWindows(JsonValue, JsonValue session, JsonSessionFields& fields,
                                          SessionData& data) const
{
    const JsonValue windows = session.Member("windows");
    // A missing windows member is reported at the session, as there is no value to point at.
    if (!windows.Is(JsonType::Object))
        return fields.Fail(windows ? windows : session, "windows");
    data.windows.resize(windows.Size());
    for (std::size_t w = 0; w < windows.Size(); ++w) {
        // Resets the whole place for each window, so a failure names window w + 1; ReadWindow sets
        // the tab.
        fields.place = {static_cast<std::uint32_t>(w + 1), 0, false, false};
        if (!ReadWindow(session, w, fields, data.windows[w]))
            return false;
    }
    return true;
}

} // namespace vandrel
