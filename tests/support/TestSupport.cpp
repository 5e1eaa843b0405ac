/*
 * Helpers shared by the tests: temporary folders, file reading and writing, and scoped changes to
 * environment variables and the locale. The file also builds session file text from SessionData
 * and offers SQLite helpers for a database made from the schema at VANDREL_SESSION_BUDDY_SCHEMA,
 * plus thin wrappers over session reading and inserting. MakeSession and KnownSession build
 * models, and SessionBody and SessionFileText turn a model into a file. KnownSessionRow is the row
 * expected once KnownSession has been inserted.
 */
#include "TestSupport.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <set>

#include "import/SavedSessionInsert.h"
#include "sources/SourceKinds.h"
#include "sqlite/Sqlite.h"

using namespace vandrel;

namespace fs = std::filesystem;

namespace vandrel::test {

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "vandrel-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the unique name is
    // read back from pattern.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Every step uses the error_code overloads, so the destructor never throws; a failure only
    // leaves files behind.
    std::error_code ignored;
    // Tests may take permissions away; give them back so the folder goes.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    // Binary and truncating, so the bytes land unchanged and replace any earlier content. A failed
    // open or write throws.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

fs::path WrittenFile(const fs::path& path, const std::string& bytes)
{
    // Returns path so that a file can be written where a path argument is needed.
    WriteFile(path, bytes);
    return path;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields no characters, so it reads as an empty string.
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> FolderContents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    if (!fs::exists(folder))
        return contents;
    // Keys are full paths and folders show as "<folder>". The map's sorted order lets two trees be
    // compared whole, and a missing folder gives an empty map.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        contents[entry.path().string()] =
            entry.is_regular_file() ? ReadFile(entry.path()) : "<folder>";
    return contents;
}

fs::path PeerDataDir()
{
    const char* dir = std::getenv("VANDREL_PEER_DATA");
    // Returns an empty path when the variable is unset or names no folder, so tests can skip on
    // it.
    if (dir && fs::is_directory(dir))
        return dir;
    return {};
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name,
                                                     const std::optional<std::string>& value)
    : m_name(name)
{
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. It
    // is restored or unset on destruction, so instances for the same name must end in reverse
    // order.
    if (const char* previous = std::getenv(name))
        m_previous = previous;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_previous)
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

ScopedLocale::ScopedLocale(const char* locale, int category)
    : m_category(category), m_previous(std::setlocale(category, nullptr))
{
    m_set = std::setlocale(category, locale) != nullptr;
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(m_category, m_previous.c_str());
}

std::string SessionFileText(const std::string& name, const std::string& timestampMs,
                            const std::string& body, const std::string& lineEnd)
{
    // For example, name "Work", timestamp "1338700000000" and lineEnd "\n" give four header lines,
    // each ended by "\n", followed by body with nothing after it.
    return "[SessionManager v2]" + lineEnd + "name=" + name + lineEnd + "timestamp=" + timestampMs
        + lineEnd + "autosave=false\tcount=1/1\tscreensize=1920x1080" + lineEnd + body;
}

std::string WithLineEnds(const std::string& text, const std::string& lineEnd)
{
    std::string result;
    // Every '\n' is replaced, so text must use bare '\n': "\r\n" would become "\r\r\n" for a
    // lineEnd of "\r\n".
    for (const char byte : text)
        result += byte == '\n' ? lineEnd : std::string(1, byte);
    return result;
}

SessionData MakeSession(const std::string& name, const std::vector<std::vector<std::string>>& urls)
{
    SessionData session;
    session.name = name;
    // The last tab of each window and the last window become selected. A window without tabs, or
    // an empty session, selects nothing.
    session.milliseconds = 1338700000000;
    for (const auto& windowUrls : urls) {
        WindowData& window = session.windows.emplace_back();
        window.screenX = "-8";
        window.screenY = "0";
        window.width = "1024";
        window.height = "768";
        for (const std::string& url : windowUrls) {
            TabData& tab = window.tabs.emplace_back();
            tab.title = "Page";
            tab.url = url;
        }
        if (!window.tabs.empty())
            window.tabs.back().selected = true;
    }
    if (!session.windows.empty())
        session.windows.back().selected = true;
    return session;
}

SessionData KnownSession(const std::string& name)
{
    return MakeSession(name, {{"https://a.example/", "https://b.example/"}});
}

std::vector<std::string> KnownSessionRow(const std::string& name)
{
    // The window has id 20 and its tabs ids 21 and 22, with MakeSession's geometry and the second
    // tab selected.
    const std::string time = "2012-05-03-05-06-40"; // months counted from 0
    return {
        name,
        time,
        time,
        time,
        "",
        "",
        "false",
        "",
        R"([{"focused":true,"height":768,"id":20,"incognito":false,"left":-8,"tabs":[)"
        R"({"favIconUrl":"","id":21,"incognito":false,"index":0,"pinned":false,"selected":false,)"
        R"("status":"complete","title":"Page","url":"https://a.example/","windowId":20},)"
        R"({"favIconUrl":"","id":22,"incognito":false,"index":1,"pinned":false,"selected":true,)"
        R"("status":"complete","title":"Page","url":"https://b.example/","windowId":20}],)"
        R"("top":0,"type":"normal","width":1024}])",
        "1",
        "0",
        "2",
        "0"};
}

namespace {

// The file spelling of a model string: the reader turns an escaped quote into
// a plain one and keeps every other byte.
std::string FileString(const std::string& text)
{
    // Only quotes get a backslash: a"b becomes "a\"b", and a backslash passes through on its own.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string SessionBody(const SessionData& session)
{
    std::string body = "{\"windows\":[";
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        const WindowData& window = session.windows[w];
        body += w ? ",{\"tabs\":[" : "{\"tabs\":[";
        // The selected tab is written 1-based. It is 0 when no tab is selected, and the last
        // selected one wins when several are.
        std::size_t selectedTab = 0;
        for (std::size_t t = 0; t < window.tabs.size(); ++t) {
            const TabData& tab = window.tabs[t];
            body += t ? "," : "";
            body += "{\"entries\":[{\"url\":" + FileString(tab.url)
                + ",\"title\":" + FileString(tab.title) + "}],\"index\":1,\"attributes\":{";
            if (!tab.favicon.empty())
                body += "\"image\":" + FileString(tab.favicon);
            body += tab.pinned ? "},\"pinned\":true}" : "}}";
            selectedTab = tab.selected ? t + 1 : selectedTab;
        }
        // The size mode is picked by the numeric value of window.state.
        static const char* const kSizemodes[] = {"normal", "maximized", "minimized", "fullscreen"};
        body += "],\"selected\":" + std::to_string(selectedTab) + ",\"sizemode\":\""
            + kSizemodes[static_cast<int>(window.state)] + "\",\"width\":" + window.width
            + ",\"height\":" + window.height + ",\"screenX\":" + window.screenX
            + ",\"screenY\":" + window.screenY + "}";
    }
    // Defaults to the window count, which is the last window 1-based, when no window is marked,
    // and is 0 when there are no windows.
    std::size_t selectedWindow = session.windows.size();
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        if (session.windows[w].selected)
            selectedWindow = w + 1;
    }
    // One window with a tab at u titled "Page" gives
    // {"windows":[{"tabs":[{"entries":[{"url":"u","title":"Page"}],"index":1,"attributes":{}}],"selected":1,...}],"selectedWindow":1}.
    return body + "],\"selectedWindow\":" + std::to_string(selectedWindow) + "}";
}

void WriteSessionFile(const fs::path& path, const SessionData& session, const std::string& lineEnd)
{
    WriteFile(path,
              SessionFileText(session.name, std::to_string(session.milliseconds),
                              SessionBody(session), lineEnd));
}

void CreateSessionBuddyDatabase(const fs::path& path)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    ExecuteSql(path, ReadFile(VANDREL_SESSION_BUDDY_SCHEMA));
}

void CreateDatabaseFile(const fs::path& path, DatabaseFile kind)
{
    switch (kind) {
    // SessionBuddy is the full schema and OtherSchema a database without SavedSessions.
    // ThirteenColumns is the schema without filteredTabCount, and Text is a plain file that is not
    // SQLite.
    case DatabaseFile::SessionBuddy:
        CreateSessionBuddyDatabase(path);
        break;
    case DatabaseFile::OtherSchema:
        fs::create_directories(path.parent_path());
        ExecuteSql(path, "CREATE TABLE Other (id INTEGER PRIMARY KEY)");
        break;
    case DatabaseFile::ThirteenColumns:
        CreateSessionBuddyDatabase(path);
        ExecuteSql(path, "ALTER TABLE SavedSessions DROP COLUMN filteredTabCount");
        break;
    case DatabaseFile::Text:
        WriteFile(path, "SQLite format 3? SavedSessions? not at all\n");
        break;
    }
}

void ExecuteSql(const fs::path& path, const std::string& sql)
{
    // The database is opened read-write and created if missing. On failure the message carries at
    // most the first 200 characters of sql.
    SqliteConnection connection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!connection.Execute(sql))
        throw std::runtime_error("sqlite: " + DatabaseFailureReason(connection.ErrorCode()) + " in "
                                 + sql.substr(0, 200));
}

Rows Query(const fs::path& path, const std::string& sql)
{
    // Opened read-only, so a query cannot alter what the test checks. Every column comes back as
    // text, and a failure to open, prepare or step throws.
    const SqliteConnection connection(path.string(), SQLITE_OPEN_READONLY);
    if (!connection.IsOpen())
        throw std::runtime_error("cannot open " + path.string());
    SqliteStatement statement(connection, sql);
    if (!statement.IsPrepared())
        throw std::runtime_error("cannot prepare " + sql);
    Rows rows;
    int result = SQLITE_ROW;
    // Stepping stops at the first result other than SQLITE_ROW, which must be SQLITE_DONE.
    while ((result = statement.Step()) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int column = 0; column < statement.ColumnCount(); ++column)
            row.push_back(statement.ColumnText(column));
    }
    if (result != SQLITE_DONE)
        throw std::runtime_error("query failed: " + sql);
    return rows;
}

Rows SavedSessionRows(const fs::path& path, int firstId)
{
    return Query(path,
                 "SELECT * FROM SavedSessions WHERE id >= " + std::to_string(firstId)
                     + " ORDER BY id");
}

int CountSavedSessions(const fs::path& path)
{
    try {
        // Returns -1 when the file cannot be opened or has no SavedSessions table, so a test can
        // tell an unusable database from an empty one.
        return std::stoi(Query(path, "SELECT COUNT(*) FROM SavedSessions").at(0).at(0));
    } catch (const std::exception&) {
        return -1;
    }
}

std::string Describe(const RunResult& result)
{
    // For example, "2 of 3; 1: <failure text>; 0 already there".
    std::string text =
        std::to_string(result.delivered) + " of " + std::to_string(result.attempted);
    for (const FailedSession& failure : result.failures)
        text += "; " + std::to_string(failure.item) + ": " + FailureText(failure);
    for (const std::size_t item : result.alreadyThere)
        text += "; " + std::to_string(item) + " already there";
    if (result.notAttempted > 0)
        text += "; " + std::to_string(result.notAttempted) + " not attempted";
    return text;
}

bool ReadSessionFile(const fs::path& path, SessionData& data, ReadFailure& failure,
                     const SessionReadOptions& options)
{
    return ReadSession(SourceOfFile(path), options, data, failure);
}

SessionSource FileSource(const fs::path& path, const std::string& name)
{
    SessionSource source = SourceOfFile(path);
    // wxString::FromUTF8 keeps non-ASCII names intact.
    source.displayName = wxString::FromUTF8(name);
    return source;
}

RunOptions RunReading(const SessionReadOptions& options)
{
    RunOptions run;
    run.read = options;
    return run;
}

bool InsertSavedSession(const SessionData& session, const fs::path& database, std::string& reason)
{
    SavedSessionsRun unused;
    // The session is passed as a copy. Any outcome other than Inserted counts as false, and reason
    // keeps whatever AddSavedSession left in it.
    return AddSavedSession(SessionData(session), database, false, false, unused, reason)
        == SavedSessionOutcome::Inserted;
}

bool InsertSavedSession(const SessionData& session, const fs::path& database)
{
    std::string reason;
    return InsertSavedSession(session, database, reason);
}

} // namespace vandrel::test
