#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include <wx/string.h>

#include "session/SessionData.h"

// Real files, real databases and real second processes for the fault tests.

namespace vandrel::test {

// A session of windows with the given tab titles, urls derived from them; the
// last tab of each window selected, as the reader leaves it.
SessionData MakeSession(const std::string& name, const std::vector<std::vector<std::string>>& titles);

// Writes session as a Session Manager file that reads back to exactly it
// (quotes in its strings written escaped, everything else byte for byte).
void WriteSessionFile(const std::filesystem::path& path, const SessionData& session);

wxString WxPath(const std::filesystem::path& path);

// Imports the files in order as the import run does: each counts as checked,
// and as imported when it went in.
struct ImportCount
{
    int imported = 0;
    int checked = 0;
};
void ImportInto(const std::string& database, const std::vector<wxString>& sessionPaths,
                ImportCount& count);

// Every column of the SavedSessions rows with an id above firstNewId - 1, in
// id order; name and windows as hex, so that every byte shows.
std::vector<std::vector<std::string>> SavedRowsFrom(const std::filesystem::path& database,
                                                    int firstNewId);
// The row InsertSavedSession writes for session, in the same form.
std::vector<std::string> ExpectedRow(const SessionData& session);

// Largest id in SavedSessions.
int LastSavedId(const std::filesystem::path& database);

// Schema and contents of every table, SavedSessions only up to lastSavedId,
// SQLite's own sequence table left out: what an insert must not change.
std::string DatabaseSnapshot(const std::filesystem::path& database, int lastSavedId);

std::string IntegrityCheck(const std::filesystem::path& database);

// Rows of an SQL query, each column as text ("NULL" for NULL).
std::vector<std::vector<std::string>> Query(const std::filesystem::path& database, const std::string& sql);

// The sqlite3 shell, a second process, holding a write transaction on a
// database from construction (once it reports the lock taken) until Commit.
class LockHolder
{
public:
    // begin: the statement that opens the transaction ("BEGIN IMMEDIATE", ...).
    LockHolder(const std::filesystem::path& database, const std::string& begin);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Commits the other process's own write and waits for it to end.
    void Commit();

private:
    void Send(const std::string& text);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

// The account a forked child runs as when this process is root, whom file
// permissions bind; nothing when this process is not root.
struct Account
{
    uid_t uid;
    gid_t gid;
};
std::optional<Account> UnprivilegedAccount();

// Runs work in a forked child process, as UnprivilegedAccount() when there is
// one, and returns its result; nothing when the child could not drop root.
std::optional<bool> RunInChildProcess(const std::function<bool()>& work);

} // namespace vandrel::test
