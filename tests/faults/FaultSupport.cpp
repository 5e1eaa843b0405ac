#include "FaultSupport.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "export/SavedSessionInsert.h"
#include "export/SessionImport.h"
#include "export/WindowsJson.h"
#include "stores/Sqlite.h"

extern char** environ;

namespace fs = std::filesystem;

namespace vandrel::test {

SessionData MakeSession(const std::string& name, const std::vector<std::vector<std::string>>& titles)
{
    SessionData session;
    session.name = name;
    session.timestamp = 1338700000;
    int tabNumber = 0;
    for (const auto& windowTitles : titles) {
        WindowData& window = session.windows.emplace_back();
        window.screenX = "-8";
        window.screenY = "0";
        window.width = "1024";
        window.height = "768";
        for (const std::string& title : windowTitles) {
            TabData& tab = window.tabs.emplace_back();
            tab.title = title;
            tab.url = "http://example.com/" + std::to_string(++tabNumber);
        }
        if (!window.tabs.empty())
            window.tabs.back().selected = true;
    }
    return session;
}

namespace {

// The file spelling of a model string: the reader turns an escaped quote into
// a plain one and keeps every other byte.
std::string FileString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

} // namespace

void WriteSessionFile(const fs::path& path, const SessionData& session)
{
    std::string body = "{\"windows\":[";
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        const WindowData& window = session.windows[w];
        body += w ? ",{\"tabs\":[" : "{\"tabs\":[";
        for (std::size_t t = 0; t < window.tabs.size(); ++t) {
            const TabData& tab = window.tabs[t];
            body += t ? "," : "";
            body += "{\"entries\":[{\"url\":" + FileString(tab.url) + ",\"title\":"
                + FileString(tab.title) + "}],\"index\":1,\"attributes\":{";
            if (!tab.favicon.empty())
                body += "\"image\":" + FileString(tab.favicon);
            body += "}}";
        }
        body += "],\"width\":" + window.width + ",\"height\":" + window.height + ",\"screenX\":"
            + window.screenX + ",\"screenY\":" + window.screenY + "}";
    }
    body += "],\"selectedWindow\":1}";
    WriteFile(path, SessionFileText(session.name, std::to_string(session.timestamp) + "000", body));
}

wxString WxPath(const fs::path& path)
{
    return wxString(path.string().c_str(), wxConvLibc);
}

void ImportInto(const std::string& database, const std::vector<wxString>& sessionPaths,
                ImportCount& count)
{
    for (const wxString& path : sessionPaths) {
        ++count.checked;
        if (ImportSessionFile(path, database))
            ++count.imported;
    }
}

namespace {

int CollectRow(void* rows, int columns, char** values, char**)
{
    auto& row = static_cast<std::vector<std::vector<std::string>>*>(rows)->emplace_back();
    for (int i = 0; i < columns; ++i)
        row.emplace_back(values[i] ? values[i] : "NULL");
    return 0;
}

} // namespace

std::vector<std::vector<std::string>> Query(const fs::path& database, const std::string& sql)
{
    SqliteConnection connection(database.string(), SQLITE_OPEN_READONLY);
    if (!connection.IsOpen())
        throw std::runtime_error("cannot open " + database.string());
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_exec(connection.Handle(), sql.c_str(), CollectRow, &rows, nullptr) != SQLITE_OK)
        throw std::runtime_error("query failed: " + sql);
    return rows;
}

std::vector<std::vector<std::string>> SavedRowsFrom(const fs::path& database, int firstNewId)
{
    return Query(database,
                 "SELECT hex(name), generationDateTime, creationDateTime, modificationDateTime, "
                 "tags, users, deleted, thumbnail, hex(windows), unfilteredWindowCount, "
                 "filteredWindowCount, unfilteredTabCount, filteredTabCount FROM SavedSessions "
                 "WHERE id >= " + std::to_string(firstNewId) + " ORDER BY id");
}

std::vector<std::string> ExpectedRow(const SessionData& session)
{
    std::string time;
    if (!FormatTimestamp(session.timestamp, time))
        throw std::runtime_error("test session time cannot be formatted");
    std::string windows;
    BuildWindowsJson(session, windows);
    std::size_t tabs = 0;
    for (const WindowData& window : session.windows)
        tabs += window.tabs.size();
    return {Hex(session.name), time, time, time, "", "", "false", "", Hex(windows),
            std::to_string(session.windows.size()), "0", std::to_string(tabs), "0"};
}

int LastSavedId(const fs::path& database)
{
    return std::stoi(Query(database, "SELECT ifnull(max(id), 0) FROM SavedSessions").at(0).at(0));
}

std::string DatabaseSnapshot(const fs::path& database, int lastSavedId)
{
    std::string snapshot;
    const auto tables = Query(database, "SELECT name, sql FROM sqlite_master ORDER BY name");
    for (const auto& table : tables) {
        snapshot += table[1] + "\n";
        if (table[0] == "sqlite_sequence" || table[1] == "NULL" || table[1].rfind("CREATE TABLE", 0) != 0)
            continue;
        std::string select = "SELECT * FROM \"" + table[0] + "\"";
        if (table[0] == "SavedSessions")
            select += " WHERE id <= " + std::to_string(lastSavedId);
        for (const auto& row : Query(database, select + " ORDER BY rowid")) {
            for (const std::string& value : row)
                snapshot += Hex(value) + "|";
            snapshot += "\n";
        }
    }
    return snapshot;
}

std::string IntegrityCheck(const fs::path& database)
{
    return Query(database, "PRAGMA integrity_check").at(0).at(0);
}

namespace {

class Pipe
{
public:
    Pipe()
    {
        if (pipe2(m_ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        for (int end : m_ends) {
            if (end >= 0)
                close(end);
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int End(int which) const { return m_ends[which]; }
    // Hands one end over to the caller, who closes it.
    int Release(int which)
    {
        const int end = m_ends[which];
        m_ends[which] = -1;
        return end;
    }

private:
    int m_ends[2] = {-1, -1};
};

class SpawnActions
{
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

} // namespace

LockHolder::LockHolder(const fs::path& database, const std::string& begin)
{
    // A shell that died early must fail the test, not kill it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe input;
    Pipe output;
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), input.End(0), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), output.End(1), STDOUT_FILENO);
    const std::string path = database.string();
    const char* argv[] = {"sqlite3", "-batch", "-bail", path.c_str(), nullptr};
    if (posix_spawnp(&m_pid, "sqlite3", actions.Get(), nullptr, const_cast<char**>(argv), environ) != 0)
        throw std::runtime_error("cannot start the sqlite3 shell");
    m_input = input.Release(1);
    m_output = output.Release(0);

    Send(begin + ";\nINSERT INTO Settings VALUES('lockHolder', 1);\nSELECT 'holding';\n");
    std::string reply;
    char buffer[256];
    while (reply.find("holding\n") == std::string::npos) {
        const ssize_t got = read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            throw std::runtime_error("the sqlite3 shell did not take the lock: " + reply);
        reply.append(buffer, static_cast<std::size_t>(got));
    }
}

void LockHolder::Send(const std::string& text)
{
    if (write(m_input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot talk to the sqlite3 shell");
}

void LockHolder::Commit()
{
    Send("COMMIT;\n");
    close(m_input);
    m_input = -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "sqlite3 shell status " << status;
}

LockHolder::~LockHolder()
{
    if (m_input >= 0)
        close(m_input); // end of input: the shell rolls back and ends
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
    if (m_output >= 0)
        close(m_output);
}

std::optional<Account> UnprivilegedAccount()
{
    if (geteuid() != 0)
        return std::nullopt;
    const passwd* nobody = getpwnam("nobody");
    return nobody ? Account{nobody->pw_uid, nobody->pw_gid} : Account{65534, 65534};
}

std::optional<bool> RunInChildProcess(const std::function<bool()>& work)
{
    // Exit codes of the child; anything else (a sanitizer report, a crash)
    // fails the test.
    enum { kTrue = 10, kFalse = 11, kCannotDropRoot = 77 };
    const std::optional<Account> account = UnprivilegedAccount();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (account
            && (setgroups(0, nullptr) != 0 || setgid(account->gid) != 0 || setuid(account->uid) != 0))
            _exit(kCannotDropRoot);
        _exit(work() ? kTrue : kFalse);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot)
        return std::nullopt;
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != kTrue && WEXITSTATUS(status) != kFalse))
        throw std::runtime_error("child process ended with status " + std::to_string(status));
    return WEXITSTATUS(status) == kTrue;
}

} // namespace vandrel::test
