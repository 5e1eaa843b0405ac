#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace vandrel::test {

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "vandrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string SessionFileText(const std::string& name, const std::string& timestampMs,
                            const std::string& body, const std::string& lineEnd)
{
    return "[SessionManager v2]" + lineEnd + "name=" + name + lineEnd + "timestamp=" + timestampMs
        + lineEnd + "autosave=false\tcount=1/1\tscreensize=1920x1080" + lineEnd + body;
}

namespace {

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

struct Db
{
    explicit Db(const fs::path& path)
    {
        if (sqlite3_open(path.string().c_str(), &handle) != SQLITE_OK) {
            sqlite3_close(handle);
            throw std::runtime_error("cannot open " + path.string());
        }
    }
    ~Db() { sqlite3_close(handle); }
    sqlite3* handle = nullptr;
};

} // namespace

void CreateSessionBuddyDatabase(const fs::path& path)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    Db db(path);
    Exec(db.handle,
         "CREATE TABLE __WebKitDatabaseInfoTable__ (key TEXT NOT NULL ON CONFLICT FAIL UNIQUE "
         "ON CONFLICT REPLACE,value TEXT NOT NULL ON CONFLICT FAIL);"
         "INSERT INTO __WebKitDatabaseInfoTable__ VALUES('WebKitDatabaseVersionKey','1.0');"
         "CREATE TABLE Settings (key TEXT PRIMARY KEY, value NUMERIC);"
         "INSERT INTO Settings VALUES('dbSetupStatus', 20);"
         "CREATE TABLE UserSettings (key TEXT PRIMARY KEY, value NUMERIC);"
         "CREATE TABLE Undo (id INTEGER PRIMARY KEY AUTOINCREMENT, creationDateTime NUMERIC, "
         "tabIdentifier TEXT, action TEXT, description TEXT, register1 TEXT, register2 TEXT, "
         "register3 TEXT, register4 TEXT, register5 TEXT);"
         "CREATE TABLE SavedSessions (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
         "generationDateTime NUMERIC, creationDateTime NUMERIC, modificationDateTime NUMERIC, "
         "tags TEXT, users TEXT, deleted TEXT, thumbnail TEXT, windows TEXT, "
         "unfilteredWindowCount INTEGER, filteredWindowCount INTEGER, unfilteredTabCount "
         "INTEGER, filteredTabCount INTEGER);"
         "CREATE TABLE PreviousSessions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "recordingDateTime NUMERIC, creationDateTime NUMERIC, users TEXT, deleted TEXT, "
         "thumbnail TEXT, windows TEXT, unfilteredWindowCount INTEGER, filteredWindowCount "
         "INTEGER, unfilteredTabCount INTEGER, filteredTabCount INTEGER);"
         "INSERT INTO SavedSessions VALUES(NULL,'Session Buddy','2021-03-19T02:48:39.620Z',"
         "'2021-03-19T02:48:39.620Z','2021-03-19T02:48:39.620Z','',NULL,'false',"
         "'0123456789abcdef0123456789abcdef','[{\"nx_title\":\"Session Buddy\",\"state\":"
         "\"normal\",\"type\":\"normal\",\"tabs\":[{\"favIconUrl\":\"\",\"pinned\":false,"
         "\"title\":\"Session Buddy\",\"url\":\"https://sessionbuddy.com/\"}]}]',1,0,1,0);");
}

int CountSavedSessions(const fs::path& path)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM SavedSessions", -1, &statement, nullptr)
                == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

fs::path PeerDataDir()
{
    const char* dir = std::getenv("VANDREL_PEER_DATA");
    if (dir && fs::is_directory(dir))
        return dir;
    return {};
}

} // namespace vandrel::test
