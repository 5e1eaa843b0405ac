#include "sources/SessionBuddyDatabaseReader.h"

#include <cstdio>

#include "session/JsonDocument.h"
#include "sqlite/Sqlite.h"
#include "text/JsonText.h"
#include "text/UtcTime.h"

namespace vandrel {

namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// A session's windows text is as large as its session; Session Buddy's own
// are a few hundred KiB at most. Larger is not its data.
constexpr int kMaxWindowsTextSize = 256 << 20;

// The windows text's shape fails at place, at its member named member (empty:
// the window or tab itself is not an object).
bool NotWindows(const ReadPlace& place, const char* member, ReadFailure& failure)
{
    failure = ReadFailure();
    failure.code = ReadError::SessionBuddyWindowsNotWindows;
    failure.place = place;
    failure.detail = member;
    return false;
}

bool IsAbsent(const JsonValue& value)
{
    return !value || value.Is(JsonType::Null);
}

// A member that is true or false when it is there.
bool ReadFlag(const JsonValue& object, const char* name, bool& flag)
{
    const JsonValue value = object.Member(name);
    if (IsAbsent(value))
        return true;
    flag = value.Is(JsonType::True);
    return flag || value.Is(JsonType::False);
}

// A member that is a string when it is there, kept as plain text.
bool ReadText(const JsonValue& object, const char* name, std::string& text)
{
    const JsonValue value = object.Member(name);
    if (value.Is(JsonType::String))
        text = ModelTextOfPlain(value.Text());
    return IsAbsent(value) || value.Is(JsonType::String);
}

// Chrome's windows.WindowState; "locked-fullscreen" is full screen too, and
// the rest ("docked" of old Chrome OS) a normal window.
WindowState StateOf(std::string_view state)
{
    if (state == "maximized")
        return WindowState::Maximized;
    if (state == "minimized")
        return WindowState::Minimized;
    if (state == "fullscreen" || state == "locked-fullscreen")
        return WindowState::Fullscreen;
    return WindowState::Normal;
}

// A window that the import wrote with its ClosedWindowLabel as "nx_title"
// is that closed window (or those closed tabs) again, never the focused
// one; any other title, Session Buddy's own or a person's, leaves it open.
void ReadOrigin(std::string_view title, WindowData& window)
{
    const std::size_t digits = title.find_last_not_of("0123456789") + 1;
    // More digits than a window number has: no label of ours.
    if (title.size() - digits > 9)
        return;
    WindowData labelled;
    for (const char digit : title.substr(digits))
        labelled.originNumber =
            labelled.originNumber * 10 + static_cast<std::uint32_t>(digit - '0');
    for (const WindowOrigin origin : {WindowOrigin::ClosedWindow, WindowOrigin::ClosedTabsOfWindow,
                                      WindowOrigin::ClosedTabsOfClosedWindow}) {
        labelled.origin = origin;
        if (ClosedWindowLabel(labelled) == title) {
            window.origin = origin;
            window.originNumber = labelled.originNumber;
            window.selected = false;
            return;
        }
    }
}

bool ReadTab(const JsonValue& tab, const ReadPlace& place, TabData& data, ReadFailure& failure)
{
    if (!tab.Is(JsonType::Object))
        return NotWindows(place, "", failure);
    const JsonValue url = tab.Member("url");
    if (!url.Is(JsonType::String))
        return NotWindows(place, "url", failure);
    data.url = ModelTextOfPlain(url.Text());
    for (const auto& [name, text] : {std::pair<const char*, std::string*>{"title", &data.title},
                                     {"favIconUrl", &data.favicon}})
        if (!ReadText(tab, name, *text))
            return NotWindows(place, name, failure);
    // "selected" is Chrome's older name of "active", which newer rows keep too.
    const char* const selectedName = IsAbsent(tab.Member("active")) ? "selected" : "active";
    for (const auto& [name, flag] :
         {std::pair<const char*, bool*>{"pinned", &data.pinned}, {selectedName, &data.selected}})
        if (!ReadFlag(tab, name, *flag))
            return NotWindows(place, name, failure);
    return true;
}

bool ReadWindow(const JsonValue& window, ReadPlace place, WindowData& data, ReadFailure& failure)
{
    if (!window.Is(JsonType::Object))
        return NotWindows(place, "", failure);
    for (const auto& [name, geometry] :
         {std::pair<const char*, std::string*>{"left", &data.screenX},
          {"top", &data.screenY},
          {"width", &data.width},
          {"height", &data.height}}) {
        const JsonValue value = window.Member(name);
        if (value.Is(JsonType::Number))
            *geometry = value.Text();
        else if (!IsAbsent(value))
            return NotWindows(place, name, failure);
    }
    if (!ReadFlag(window, "focused", data.selected))
        return NotWindows(place, "focused", failure);
    const JsonValue title = window.Member("nx_title");
    if (title.Is(JsonType::String))
        ReadOrigin(title.Text(), data);
    else if (!IsAbsent(title))
        return NotWindows(place, "nx_title", failure);
    const JsonValue state = window.Member("state");
    if (state.Is(JsonType::String))
        data.state = StateOf(state.Text());
    else if (!IsAbsent(state))
        return NotWindows(place, "state", failure);
    const JsonValue tabs = window.Member("tabs");
    if (!tabs.Is(JsonType::Array))
        return NotWindows(place, "tabs", failure);
    data.tabs.resize(tabs.Size());
    for (std::size_t tab = 0; tab < tabs.Size(); ++tab) {
        place.tab = static_cast<std::uint32_t>(tab + 1);
        if (!ReadTab(tabs.At(tab), place, data.tabs[tab], failure))
            return false;
    }
    return true;
}

// What a kind's rows are read from. A row that Session Buddy shows is one not
// marked deleted (a NULL is not the mark).
struct RowTable
{
    const char* name;
    const char* nameColumn; // the session's name, or NULL for a previous session
};

RowTable TableOf(SourceKind kind)
{
    if (kind == SourceKind::SessionBuddyPreviousSession)
        return {"PreviousSessions", "NULL"};
    return {"SavedSessions", "CAST(name AS TEXT)"};
}

void FailWithDatabase(const SqliteConnection& connection, int result, ReadFailure& failure)
{
    failure = ReadFailure();
    failure.code = ReadError::SessionBuddyUnreadable;
    failure.otherNumber = static_cast<std::uint64_t>(result);
    if (connection.Handle())
        failure.detail = sqlite3_errmsg(connection.Handle());
}

// Whether table has the columns a read takes; a missing table or column is
// the database of another program (or another version).
bool CheckColumns(const SqliteConnection& connection, const std::string& table,
                  const std::string& columns, ReadFailure& failure)
{
    const SqliteStatement probe(connection, "SELECT " + columns + " FROM " + table + " LIMIT 0");
    if (probe.IsPrepared())
        return true;
    const int result = connection.ErrorCode();
    if (result == SQLITE_ERROR) {
        failure = ReadFailure();
        failure.code = ReadError::NotSessionBuddyDatabase;
        failure.detail = table;
    } else {
        FailWithDatabase(connection, result, failure);
    }
    return false;
}

const char* const kRowColumns = "id, creationDateTime, deleted, windows";

// Whether connection opened a database that is Session Buddy's: its
// SavedSessions has the columns every read takes. A value larger than
// kMaxWindowsTextSize then fails its statement with SQLITE_TOOBIG rather than
// being read.
bool CheckDatabase(const SqliteConnection& connection, ReadFailure& failure)
{
    if (!connection.IsOpen()) {
        FailWithDatabase(connection, connection.ErrorCode(), failure);
        return false;
    }
    sqlite3_limit(connection.Handle(), SQLITE_LIMIT_LENGTH, kMaxWindowsTextSize);
    return CheckColumns(connection, "SavedSessions", std::string(kRowColumns) + ", name", failure);
}

// Whether the database has a table of that name.
bool HasTable(const SqliteConnection& connection, const char* table, bool& has,
              ReadFailure& failure)
{
    SqliteStatement query(connection,
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    const int result = query.BindText(1, table) ? query.Step() : connection.ErrorCode();
    has = result == SQLITE_ROW;
    if (has || result == SQLITE_DONE)
        return true;
    FailWithDatabase(connection, result, failure);
    return false;
}

bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t end = pos + count; pos < end; ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}

bool ReadSeparator(std::string_view text, std::size_t& pos, char separator)
{
    if (pos >= text.size() || text[pos] != separator)
        return false;
    ++pos;
    return true;
}

// "YYYY-MM-DDThh:mm:ss[.fff]Z", or with dashes for the T and colons and the
// month from 0, without fraction nor Z.
bool ParseDateText(std::string_view text, std::int64_t& milliseconds)
{
    const bool iso = text.size() > 10 && text[10] == 'T';
    const char timeSeparator = iso ? ':' : '-';
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::size_t pos = 0;
    if (!(ReadDigits(text, pos, 4, year) && ReadSeparator(text, pos, '-')
          && ReadDigits(text, pos, 2, month) && ReadSeparator(text, pos, '-')
          && ReadDigits(text, pos, 2, day) && ReadSeparator(text, pos, iso ? 'T' : '-')
          && ReadDigits(text, pos, 2, hour) && ReadSeparator(text, pos, timeSeparator)
          && ReadDigits(text, pos, 2, minute) && ReadSeparator(text, pos, timeSeparator)
          && ReadDigits(text, pos, 2, second)))
        return false;
    int fraction = 0;
    if (iso) {
        if (ReadSeparator(text, pos, '.') && !ReadDigits(text, pos, 3, fraction))
            return false;
        if (!ReadSeparator(text, pos, 'Z'))
            return false;
    } else {
        ++month;
    }
    if (pos != text.size() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23
        || minute > 59 || second > 60)
        return false;
    milliseconds = SecondsOfUtc({year, month, day, hour, minute, second}) * 1000 + fraction;
    return true;
}

// Up to 15 digits: every millisecond count of years 0 to 9999.
bool ParseMillisecondCount(std::string_view text, std::int64_t& milliseconds)
{
    if (text.empty() || text.size() > 15)
        return false;
    std::int64_t count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        count = count * 10 + (c - '0');
    }
    milliseconds = count;
    return true;
}

std::string PreviousSessionName(std::int64_t id, bool timed, std::int64_t milliseconds)
{
    if (!timed)
        return "Previous session #" + std::to_string(id);
    const UtcTime time = BreakDownUtc(FloorDivide(milliseconds, 1000));
    char text[48];
    std::snprintf(text, sizeof text, "Previous session %04lld-%02d-%02d %02d:%02d:%02d UTC",
                  static_cast<long long>(time.year), time.month, time.day, time.hour, time.minute,
                  time.second);
    return text;
}

// The row's name and time from the listing's or the read's columns: name
// (NULL for a previous session) and creationDateTime as text.
SessionBuddyRow RowOf(std::int64_t id, const SqliteStatement& statement, int nameColumn,
                      int timeColumn)
{
    SessionBuddyRow row;
    row.id = id;
    const bool timed = statement.ColumnType(timeColumn) != SQLITE_NULL
        && ParseSessionBuddyTime(statement.ColumnText(timeColumn), row.milliseconds);
    if (statement.ColumnType(nameColumn) == SQLITE_NULL)
        row.name = PreviousSessionName(id, timed, row.milliseconds);
    else
        row.name = statement.ColumnText(nameColumn);
    return row;
}

// The id of the first row shown, for entry 0; false (found false) when
// there is none.
bool FirstShownRow(const SqliteConnection& connection, const RowTable& table, std::int64_t& id,
                   bool& found, ReadFailure& failure)
{
    SqliteStatement query(connection,
                          std::string("SELECT id FROM ") + table.name
                              + " WHERE deleted IS NOT 'true' ORDER BY id LIMIT 1");
    const int result = query.IsPrepared() ? query.Step() : connection.ErrorCode();
    found = result == SQLITE_ROW;
    if (found)
        id = query.ColumnInt64(0);
    if (found || result == SQLITE_DONE)
        return true;
    FailWithDatabase(connection, result, failure);
    return false;
}

} // namespace

bool ReadSessionBuddyWindows(std::string_view text, SessionData& data, ReadFailure& failure)
{
    JsonDocument document;
    ReadFailure syntax;
    if (!document.Parse(text, syntax)) {
        failure = ReadFailure();
        failure.code = ReadError::SessionBuddyWindowsDamaged;
        failure.offset = syntax.offset;
        failure.otherNumber = static_cast<std::uint64_t>(syntax.code);
        return false;
    }
    const JsonValue windows = document.Root();
    if (!windows.Is(JsonType::Array))
        return NotWindows(ReadPlace(), "", failure);
    data.windows.resize(windows.Size());
    for (std::size_t window = 0; window < windows.Size(); ++window) {
        ReadPlace place;
        place.window = static_cast<std::uint32_t>(window + 1);
        if (!ReadWindow(windows.At(window), place, data.windows[window], failure))
            return false;
    }
    return true;
}

bool ParseSessionBuddyTime(std::string_view text, std::int64_t& milliseconds)
{
    return ParseDateText(text, milliseconds) || ParseMillisecondCount(text, milliseconds);
}

bool ListSessionBuddyRows(const FilePath& path, SourceKind kind, std::vector<SessionBuddyRow>& rows,
                          ReadFailure& failure)
{
    rows.clear();
    SqliteConnection connection(NarrowPath(path), SQLITE_OPEN_READONLY);
    if (!CheckDatabase(connection, failure))
        return false;
    const RowTable table = TableOf(kind);
    bool hasTable = true;
    if (kind == SourceKind::SessionBuddyPreviousSession
        && !(HasTable(connection, table.name, hasTable, failure)
             && (!hasTable || CheckColumns(connection, table.name, kRowColumns, failure))))
        return false;
    if (!hasTable)
        return true;
    SqliteStatement query(connection,
                          std::string("SELECT id, ") + table.nameColumn
                              + ", CAST(creationDateTime AS TEXT) FROM " + table.name
                              + " WHERE deleted IS NOT 'true' ORDER BY id");
    int result = query.IsPrepared() ? SQLITE_ROW : connection.ErrorCode();
    while (result == SQLITE_ROW && (result = query.Step()) == SQLITE_ROW)
        rows.push_back(RowOf(query.ColumnInt64(0), query, 1, 2));
    if (result == SQLITE_DONE)
        return true;
    FailWithDatabase(connection, result, failure);
    return false;
}

bool SessionBuddyDatabaseReader::Recognizes(std::string_view start, const std::string&) const
{
    return m_kind == SourceKind::SessionBuddySavedSession
        && start.substr(0, kSqliteMagic.size()) == kSqliteMagic;
}

bool SessionBuddyDatabaseReader::Read(const SessionSource& source, const SessionReadOptions&,
                                      SessionData& data, ReadFailure& failure) const
{
    data = SessionData();
    SqliteConnection connection(NarrowPath(source.path), SQLITE_OPEN_READONLY);
    const RowTable table = TableOf(m_kind);
    if (!CheckDatabase(connection, failure)
        || (m_kind == SourceKind::SessionBuddyPreviousSession
            && !CheckColumns(connection, table.name, kRowColumns, failure)))
        return false;
    // The look-up of the first row and the read of it see the same rows.
    if (!connection.Execute("BEGIN")) {
        FailWithDatabase(connection, connection.ErrorCode(), failure);
        return false;
    }
    std::int64_t id = static_cast<std::int64_t>(source.entry);
    bool found = true;
    if (source.entry == 0 && !FirstShownRow(connection, table, id, found, failure))
        return false;
    SqliteStatement query(connection,
                          std::string("SELECT ") + table.nameColumn
                              + ", CAST(creationDateTime AS TEXT), windows FROM " + table.name
                              + " WHERE id = ?");
    int result = SQLITE_DONE;
    if (found)
        result = query.BindInt64(1, id) ? query.Step() : connection.ErrorCode();
    failure = ReadFailure();
    failure.number = static_cast<std::uint64_t>(id);
    if (result == SQLITE_DONE) {
        failure.code = ReadError::SessionBuddyRowGone;
        return false;
    }
    if (result == SQLITE_TOOBIG) {
        failure.code = ReadError::SessionBuddyWindowsTooLarge;
        failure.otherNumber = kMaxWindowsTextSize >> 20;
        return false;
    }
    if (result != SQLITE_ROW) {
        FailWithDatabase(connection, result, failure);
        return false;
    }
    // A NULL is no windows text: it fails as an empty one.
    const std::string windows = query.ColumnType(2) == SQLITE_NULL ? "" : query.ColumnText(2);
    if (!ReadSessionBuddyWindows(windows, data, failure)) {
        failure.number = static_cast<std::uint64_t>(id);
        return false;
    }
    const SessionBuddyRow row = RowOf(id, query, 0, 1);
    data.name = row.name;
    data.milliseconds = row.milliseconds;
    return true;
}

} // namespace vandrel
