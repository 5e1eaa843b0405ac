/*
 * Helpers for the fault tests that import session files through RunSessions into a SavedSessions
 * database and count the results, read rows back and build the row expected for a session,
 * snapshot a database as text so a test can compare it before and after an insert, and fork a
 * child process that drops root so file permissions take effect. ImportInto adds to an ImportCount
 * the caller passes in, so one count can gather several batches. LastSavedId, DatabaseSnapshot and
 * SavedRowsFrom work together: the id taken before an import splits the old rows, which must not
 * change, from the new ones.
 */
#include "FaultSupport.h"

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "import/ImportRun.h"
#include "import/SavedSessionInsert.h"
#include "import/WindowsJson.h"

using namespace vandrel;

namespace fs = std::filesystem;

namespace vandrel::test {

namespace {

// Each byte becomes two uppercase hex digits, so "\n" becomes "0A"; the snapshot's '|' separators
// and line ends can then never appear inside a value.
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

wxString WxPath(const fs::path& path)
{
    // The path's bytes are converted with the C library's locale conversion.
    return wxString(path.string().c_str(), wxConvLibc);
}

void ImportInto(const std::string& database, const std::vector<std::string>& sessionPaths,
                ImportCount& count)
{
    std::vector<SessionSource> items;
    for (const std::string& path : sessionPaths)
        items.push_back(FileSource(path, path));
    const RunResult result =
        RunSessions(items, RunReading(), SavedSessionsDestination(database, ImportMode::Write));
    // Attempted sessions count as checked and delivered ones as imported, added to whatever the
    // count already holds.
    count.checked += result.attempted;
    count.imported += result.delivered;
}

Rows SavedRowsFrom(const fs::path& database, int firstNewId)
{
    Rows rows = SavedSessionRows(database, firstNewId);
    // The first column, the id, is dropped because ids depend on how many seed rows the database
    // had.
    for (auto& row : rows)
        row.erase(row.begin());
    return rows;
}

std::vector<std::string> ExpectedRow(const SessionData& session)
{
    std::string time;
    if (!FormatTimestamp(session.Seconds(), time))
        throw std::runtime_error("test session time cannot be formatted");
    std::string windows;
    // Tab count is summed over all windows, so windows of 2 and 1 tabs give "3".
    BuildWindowsJson(session, windows);
    std::size_t tabs = 0;
    for (const WindowData& window : session.windows)
        tabs += window.tabs.size();
    return {session.name, time,
            time,         time,
            "",           "",
            "false",      "",
            windows,      std::to_string(session.windows.size()),
            "0",          std::to_string(tabs),
            "0"};
}

int LastSavedId(const fs::path& database)
{
    // ifnull turns the max of an empty table into 0.
    return std::stoi(Query(database, "SELECT ifnull(max(id), 0) FROM SavedSessions").at(0).at(0));
}

std::string DatabaseSnapshot(const fs::path& database, int lastSavedId)
{
    std::string snapshot;
    // The SQL of every schema entry is recorded; rows are dumped only for entries whose SQL starts
    // with CREATE TABLE, skipping sqlite_sequence, which an autoincrement insert changes, and
    // entries whose SQL reads as NULL.
    const auto tables = Query(database, "SELECT name, sql FROM sqlite_master ORDER BY name");
    for (const auto& table : tables) {
        snapshot += table[1] + "\n";
        if (table[0] == "sqlite_sequence" || table[1] == "NULL"
            || table[1].rfind("CREATE TABLE", 0) != 0)
            continue;
        std::string select = "SELECT * FROM \"" + table[0] + "\"";
        // Rows above lastSavedId are the import's own and are left out.
        if (table[0] == "SavedSessions")
            select += " WHERE id <= " + std::to_string(lastSavedId);
        // Ordering by rowid makes two snapshots of the same data equal.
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

std::optional<Account> UnprivilegedAccount()
{
    // A process that is not root is already bound by file permissions.
    if (geteuid() != 0)
        return std::nullopt;
    const passwd* nobody = getpwnam("nobody");
    // Without a "nobody" entry, uid and gid 65534 are used.
    return nobody ? Account{nobody->pw_uid, nobody->pw_gid} : Account{65534, 65534};
}

std::optional<bool> RunInChildProcess(const std::function<bool()>& work)
{
    // Exit codes of the child; anything else (a sanitizer report, a crash)
    // fails the test.
    enum { kTrue = 10, kFalse = 11, kCannotDropRoot = 77 };
    const std::optional<Account> account = UnprivilegedAccount();
    // Flushing stdio first keeps buffered output from being written by both parent and child.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Groups, then gid, then uid: once setuid drops root, the child could no longer change its
        // groups.
        if (account
            && (setgroups(0, nullptr) != 0 || setgid(account->gid) != 0
                || setuid(account->uid) != 0))
            _exit(kCannotDropRoot);
        // _exit skips the atexit handlers and static destructors of the child's copy of the test
        // process.
        _exit(work() ? kTrue : kFalse);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Only a failed drop of root gives no result.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot)
        return std::nullopt;
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != kTrue && WEXITSTATUS(status) != kFalse))
        throw std::runtime_error("child process ended with status " + std::to_string(status));
    return WEXITSTATUS(status) == kTrue;
}

} // namespace vandrel::test
