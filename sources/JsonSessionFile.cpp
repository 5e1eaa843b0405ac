/*
 * Reads sessions from a JSON file that lists them, both for listing and for importing one.
 * ParsedJsonFile keeps the last document parsed, shared across threads under a mutex and known
 * again by its path, size and time of change, so listing a file and then reading its entries
 * parses it once. ListParsed reads only each entry's header. ReadParsed reads one entry's header
 * and windows, then leaves one selected window and tab. JsonSessionFields reads members leniently:
 * an absent or null member leaves the out value as it was, and a member of the wrong type fails
 * with the entry number, member name and offset.
 */
#include "sources/JsonSessionFile.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <new>

#include "session/ByteSources.h"
#include "session/ReadGuard.h"
#include "text/JsonText.h"
#include "text/UtcTime.h"

namespace vandrel {

namespace {

// A file changed this shortly before its parse may change again within the
// same tick of the file system's clock, keeping its size and time of change:
// its parse is not kept (git's rule for racily clean files). A few seconds
// cover every file system's tick; a file of sessions is seldom so new.
constexpr std::int64_t kRacyNanoseconds = 3'000'000'000;

// The last file parsed, known again by its path, size and time of change.
struct ParsedFile
{
    FilePath path;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    // Shared, so a document already handed out stays alive when a later parse replaces it.
    std::shared_ptr<const JsonDocument> document;
};

std::mutex gParsedMutex;
ParsedFile gParsed;

bool IsParsed(const SessionFileSource& file, const FilePath& path)
{
    // The document is null until a first parse is kept, so nothing matches before then.
    return gParsed.document && gParsed.path == path && gParsed.size == file.Size()
        && gParsed.modifiedSeconds == file.ModifiedSeconds()
        && gParsed.modifiedNanoseconds == file.ModifiedNanosecondPart();
}

bool ParseFile(SessionFileSource& file, std::shared_ptr<JsonDocument>& document,
               ReadFailure& failure)
{
    std::string text;
    if (!CatchReadFailure(OffsetIn::File, failure, [&] {
            text = file.ReadRest();
            document = std::make_shared<JsonDocument>();
            return true;
        }))
        return false;
    // A file that changed while being read fails before any parse, so no document mixes two
    // versions.
    if (!file.ReadWholeUnchanged()) {
        failure.code = ReadError::ChangedUnderRead;
        return false;
    }
    return document->Parse(text, failure);
}

WindowState WindowStateNamed(std::string_view name)
{
    if (name == "maximized")
        return WindowState::Maximized;
    if (name == "minimized")
        return WindowState::Minimized;
    if (name == "fullscreen")
        return WindowState::Fullscreen;
    // Any other name, an empty one included, gives a normal window.
    return WindowState::Normal;
}

// Firefox's cookie store of a container, "firefox-container-<n>"; 0 for any
// other (the default store, a private window's).
std::uint32_t ContainerOfCookieStore(std::string_view store)
{
    constexpr std::string_view kContainerPrefix = "firefox-container-";
    if (store.substr(0, kContainerPrefix.size()) != kContainerPrefix)
        return 0;
    std::uint32_t id = 0;
    for (const char c : store.substr(kContainerPrefix.size())) {
        // Rejects a non-digit and any step where id*10+9 could pass 32 bits;
        // "firefox-container-12" gives 12, while "firefox-container-" and "firefox-container-1a"
        // give 0.
        if (c < '0' || c > '9' || id > (UINT32_MAX - 9) / 10)
            return 0;
        id = id * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return id;
}

// The session at entry of a file's list, an object; JsonSessionGone past
// the list's end.
bool SessionAt(JsonValue list, std::size_t entry, JsonValue& session, ReadFailure& failure)
{
    // E.g. entry 5 of a list of five sessions fails with number 6 and otherNumber 5.
    if (entry >= list.Size()) {
        failure.code = ReadError::JsonSessionGone;
        failure.number = entry + 1;
        failure.otherNumber = list.Size();
        return false;
    }
    session = list.At(entry);
    if (session.Is(JsonType::Object))
        return true;
    failure.code = ReadError::JsonMemberUnusable;
    failure.number = entry + 1;
    failure.offset = session.Offset();
    return false;
}

// A listed session's name: its own, else its local time to the minute.
std::string ListedSessionName(const std::string& name, std::int64_t milliseconds)
{
    // FloorDivide rounds down for negative times too, so -1500 ms gives -2 s.
    return name.empty() ? LocalMinuteText(FloorDivide(milliseconds, 1000)) : name;
}

// What every reader promises: one selected tab in each window with tabs (the
// first one marked, else the first) and one selected window (likewise).
void SelectOneWindowAndTabs(SessionData& data)
{
    const auto keepFirst = [](auto& items) {
        bool found = false;
        for (auto& item : items) {
            // Keeps only the first marked item: flags {no, yes, yes} become {no, yes, no}, and
            // {no, no} becomes {yes, no}; an empty list stays empty.
            item.selected = item.selected && !found;
            found = found || item.selected;
        }
        if (!found && !items.empty())
            items.front().selected = true;
    };
    for (WindowData& window : data.windows)
        keepFirst(window.tabs);
    keepFirst(data.windows);
}

} // namespace

bool ParsedJsonFile(const FilePath& path, std::shared_ptr<const JsonDocument>& document,
                    ReadFailure& failure)
{
    SessionFileSource file;
    if (!file.Open(path, failure))
        return false;
    if (file.Size() > kMaxJsonDocumentSize) {
        failure.code = ReadError::JsonTooLarge;
        failure.number = kMaxJsonDocumentSize >> 20;
        return false;
    }
    {
        // The lock covers only the lookup and the store, so two threads may parse the same file at
        // once and the later store wins.
        const std::lock_guard<std::mutex> lock(gParsedMutex);
        if (IsParsed(file, path)) {
            document = gParsed.document;
            return true;
        }
    }
    // Taken before the read, so the comparison below errs toward not keeping the parse.
    const std::int64_t parseStart = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
    std::shared_ptr<JsonDocument> parsed;
    if (!ParseFile(file, parsed, failure))
        return false;
    const std::int64_t changed =
        file.ModifiedSeconds() * 1'000'000'000 + file.ModifiedNanosecondPart();
    // The parse is kept only when the file's last change came over 3 s before the parse began: a
    // change at 10.0 s with a parse at 12.0 s is not kept, and one with a parse at 13.5 s is.
    if (changed < parseStart - kRacyNanoseconds) {
        const std::lock_guard<std::mutex> lock(gParsedMutex);
        gParsed = {path, file.Size(), file.ModifiedSeconds(), file.ModifiedNanosecondPart(),
                   parsed};
    }
    document = std::move(parsed);
    return true;
}

bool JsonSessionsReader::Read(const SessionSource& source, const SessionReadOptions&,
                              SessionData& data, ReadFailure& failure) const
{
    std::shared_ptr<const JsonDocument> document;
    data = SessionData();
    if (ParsedJsonFile(source.path, document, failure)
        && ReadParsed(document->Root(), source.entry, data, failure))
        return true;
    // Only the windows are dropped; what ReadHeader already set, such as the name, stays.
    data.windows.clear(); // never half a session
    return false;
}

bool JsonSessionsReader::ListSessions(const FilePath& path, std::vector<ListedSession>& sessions,
                                      ReadFailure& failure) const
{
    std::shared_ptr<const JsonDocument> document;
    return ParsedJsonFile(path, document, failure)
        && ListParsed(document->Root(), sessions, failure);
}

bool JsonSessionsReader::ListParsed(JsonValue root, std::vector<ListedSession>& sessions,
                                    ReadFailure& failure) const
{
    JsonValue list;
    if (!SessionList(root, list, failure))
        return false;
    // Sized first so each entry has its slot. An entry's failure goes to unused, so a damaged
    // entry is still listed under whatever of its header did read, and the list as a whole does
    // not fail.
    sessions.resize(list.Size());
    for (std::size_t entry = 0; entry < list.Size(); ++entry) {
        // What of a damaged session does read names it; its read says why.
        ReadFailure unused;
        JsonSessionFields fields(entry, unused);
        SessionData header;
        ReadHeader(root, list.At(entry), fields, header, sessions[entry].startsChecked);
        sessions[entry].name = ListedSessionName(header.name, header.milliseconds);
    }
    return true;
}

bool JsonSessionsReader::ReadParsed(JsonValue root, std::size_t entry, SessionData& data,
                                    ReadFailure& failure) const
{
    JsonValue list;
    JsonValue session;
    if (!SessionList(root, list, failure) || !SessionAt(list, entry, session, failure))
        return false;
    JsonSessionFields fields(entry, failure);
    bool startsChecked = true;
    // The header comes first; the entry's startsChecked is read and then dropped.
    if (!ReadHeader(root, session, fields, data, startsChecked)
        || !ReadWindows(root, session, fields, data))
        return false;
    SelectOneWindowAndTabs(data);
    return true;
}

bool JsonSessionFields::Fail(JsonValue value, std::string_view name)
{
    // Always returns false, so it can close a chain such as "is fine || Fail(...)".
    m_failure.code = ReadError::JsonMemberUnusable;
    m_failure.number = m_entry + 1;
    m_failure.place = place;
    m_failure.detail = std::string(name);
    m_failure.offset = value.Offset();
    return false;
}

bool JsonSessionFields::TextOf(JsonValue object, std::string_view name, JsonType type,
                               std::string& out)
{
    const JsonValue value = object.Member(name);
    if (value.Is(type))
        out = std::string(value.Text());
    // True for an absent or null member or one of the wanted type, and out changes only for the
    // wanted type. A title of 5 where a string is wanted fails.
    return !value || value.Is(JsonType::Null) || value.Is(type) || Fail(value, name);
}

bool JsonSessionFields::Plain(JsonValue object, std::string_view name, std::string& out)
{
    return TextOf(object, name, JsonType::String, out);
}

bool JsonSessionFields::TabText(JsonValue object, std::string_view name, std::string& out)
{
    std::string plain;
    if (!Plain(object, name, plain))
        return false;
    // Converted only when the member was a string, so an absent or null one leaves out as it was.
    if (object.Member(name).Is(JsonType::String))
        out = ModelTextOfPlain(plain);
    return true;
}

bool JsonSessionFields::Flag(JsonValue object, std::string_view name, bool& out)
{
    const JsonValue value = object.Member(name);
    switch (value.Type()) {
    case JsonType::Absent:
    case JsonType::Null:
        return true;
    case JsonType::True:
    case JsonType::False:
        out = value.Is(JsonType::True);
        return true;
    case JsonType::Number:
        // A number counts as true when it is nonzero: 0 gives false and 2 gives true.
        out = value.Number().value_or(0) != 0;
        return true;
    default:
        return Fail(value, name);
    }
}

bool JsonSessionFields::NumberText(JsonValue object, std::string_view name, std::string& out)
{
    return TextOf(object, name, JsonType::Number, out);
}

bool JsonSessionFields::Time(JsonValue object, std::string_view name, std::int64_t& milliseconds)
{
    const JsonValue value = object.Member(name);
    if (!value || value.Is(JsonType::Null))
        return true;
    // An ISO time text is tried first, then a whole number of milliseconds.
    if (value.Is(JsonType::String) && ReadIsoMilliseconds(value.Text(), milliseconds))
        return true;
    if (const auto whole = value.Integer()) {
        milliseconds = *whole;
        return true;
    }
    // A fraction of a millisecond, as performance.now() adds one; beyond
    // 2^63 no time at all.
    const double number = value.Number().value_or(NAN);
    // 9.2e18 stays below 2^63, so llround cannot overflow; a NaN fails the test and the member is
    // unusable. E.g. 1000.6 gives 1001.
    if (std::fabs(number) < 9.2e18) {
        milliseconds = std::llround(number);
        return true;
    }
    return Fail(value, name);
}

bool ReadApiWindow(JsonValue window, JsonSessionFields& fields, WindowData& out)
{
    std::string state;
    // Sizes and positions are kept as the number's text; the first unusable member stops the read
    // and is the one reported.
    if (!fields.NumberText(window, "left", out.screenX)
        || !fields.NumberText(window, "top", out.screenY)
        || !fields.NumberText(window, "width", out.width)
        || !fields.NumberText(window, "height", out.height) || !fields.Plain(window, "state", state)
        || !fields.Flag(window, "focused", out.selected))
        return false;
    out.state = WindowStateNamed(state);
    return true;
}

bool ReadApiTab(JsonValue tab, JsonSessionFields& fields, TabData& out)
{
    // A tab that is not an object is reported under "tabs", at its own offset.
    if (!tab.Is(JsonType::Object))
        return fields.Fail(tab, "tabs");
    // The url must be a string; the failure points at the member, or at the tab when the member is
    // absent.
    if (!tab.Member("url").Is(JsonType::String))
        return fields.Fail(tab.Member("url") ? tab.Member("url") : tab, "url");
    std::string cookieStore;
    bool selected = false;
    // "active" is read after "selected" into the same flag, so it wins when both are given:
    // selected true with active false gives false.
    if (!fields.TabText(tab, "url", out.url) || !fields.TabText(tab, "title", out.title)
        || !fields.TabText(tab, "favIconUrl", out.favicon)
        || !fields.Flag(tab, "selected", selected) || !fields.Flag(tab, "active", selected)
        || !fields.Flag(tab, "pinned", out.pinned) || !fields.Flag(tab, "hidden", out.hidden)
        || !fields.Plain(tab, "cookieStoreId", cookieStore))
        return false;
    out.selected = selected;
    // Only container stores give a number; the default store and an absent one give 0.
    out.containerId = ContainerOfCookieStore(cookieStore);
    return true;
}

} // namespace vandrel
