#pragma once

#include <sys/types.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run/SessionRun.h"
#include "session/SessionData.h"

// Helpers shared by the test suites, once each: real folders and files,
// scoped changes to the process's environment and locale, Session Manager
// files, and real SQLite databases of Session Buddy's own schema read and
// written through the program's own SQLite wrapper.

namespace vandrel::test {

// A fresh folder under the system's temporary folder, removed with all its
// contents when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Writes bytes to path exactly (binary), creating missing parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The same, giving back path.
std::filesystem::path WrittenFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// Every file below folder with its bytes ("<folder>" for a folder), to show
// that a call changed and created nothing; empty when folder is missing.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

// The folder of real peer samples, empty when it is not there.
std::filesystem::path PeerDataDir();

// Sets (or, given nullopt, unsets) an environment variable while the object
// lives, then puts back the value it had (or unsets it).
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// Switches one category of the C library's locale (which wxConvLibc follows)
// while the object lives; "" takes it from the environment, as the programs
// do at start-up.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* locale, int category = LC_ALL);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool IsSet() const { return m_set; }

private:
    int m_category;
    std::string m_previous;
    bool m_set = false;
};

// A Session Manager v2 file: the four header lines and the body, each line
// ended by lineEnd ("\n", "\r\n" or "\r"); the body gets no line end of its own.
std::string SessionFileText(const std::string& name, const std::string& timestampMs,
                            const std::string& body, const std::string& lineEnd = "\n");

// text with each line feed replaced by lineEnd.
std::string WithLineEnds(const std::string& text, const std::string& lineEnd);

// A session saved at 1338700000 (2012-06-03 05:06:40 UTC) with one window per
// entry of urls, each tab titled "Page" with one history entry, windows of
// 1024x768 at (-8, 0), the last tab of each window selected as the reader
// leaves it.
vandrel::SessionData MakeSession(const std::string& name,
                                 const std::vector<std::vector<std::string>>& urls);

// A known session, "Alpha" (or another name) with one window of two tabs,
// and the SavedSessions row (its id left out) that importing it must write,
// spelled out by hand, so that a fault in the writer fails the tests that
// otherwise compute their expected rows with the writer itself.
vandrel::SessionData KnownSession(const std::string& name = "Alpha");
std::vector<std::string> KnownSessionRow(const std::string& name = "Alpha");

// The body of a Session Manager file that reads back to exactly session
// (quotes in its strings written escaped, everything else byte for byte).
std::string SessionBody(const vandrel::SessionData& session);

// Writes session as a whole Session Manager file at path.
void WriteSessionFile(const std::filesystem::path& path, const vandrel::SessionData& session,
                      const std::string& lineEnd = "\n");

// A Session Buddy database as the extension creates it (session-buddy.sql):
// SavedSessions and its sibling tables, with one seed row in SavedSessions.
void CreateSessionBuddyDatabase(const std::filesystem::path& path);

// What a Session Buddy folder may hold under a database's name: Session
// Buddy's database, an SQLite database without SavedSessions, Session Buddy's
// database whose SavedSessions lacks its last column, or a text file.
enum class DatabaseFile { SessionBuddy, OtherSchema, ThirteenColumns, Text };
void CreateDatabaseFile(const std::filesystem::path& path, DatabaseFile kind);

// Runs sql (several statements allowed) on the database at path, creating it
// when it is missing; throws when SQLite refuses.
void ExecuteSql(const std::filesystem::path& path, const std::string& sql);

// Rows of an SQL query on the database at path, each column's bytes as text
// ("NULL" for NULL); throws when the database cannot be opened or the query
// fails.
using Rows = std::vector<std::vector<std::string>>;
Rows Query(const std::filesystem::path& path, const std::string& sql);

// Every column of the SavedSessions rows whose id is firstId or more, by id.
Rows SavedSessionRows(const std::filesystem::path& path, int firstId = 0);

// Number of rows in SavedSessions, or -1 when the query fails.
int CountSavedSessions(const std::filesystem::path& path);

// A run's counts and failures in one line, "delivered of attempted", each
// failed item with its reason, the items already there and the number not
// attempted, for comparing two runs.
std::string Describe(const vandrel::RunResult& result);

// Reads the session file at path as a run reads a file given by its path
// (its kind told from the file) into data; false with failure.
bool ReadSessionFile(const std::filesystem::path& path, vandrel::SessionData& data,
                     vandrel::ReadFailure& failure, const vandrel::SessionReadOptions& options = {});

// The file at path as a run's source named name, its kind told from the file.
vandrel::SessionSource FileSource(const std::filesystem::path& path, const std::string& name);

// The run's options for reading with options, nobody asked for a password.
vandrel::RunOptions RunReading(const vandrel::SessionReadOptions& options = {});

// Inserts session as one new SavedSessions row, as an import that allows
// duplicates does; false with reason.
bool InsertSavedSession(const vandrel::SessionData& session, const std::filesystem::path& database,
                        std::string& reason);
bool InsertSavedSession(const vandrel::SessionData& session, const std::filesystem::path& database);

// The sqlite3 shell, a second process, holding a transaction on a database
// from construction (once it reports the lock taken) until Commit, or rolling
// it back when the object goes: another program, such as a running Chrome.
class LockHolder
{
public:
    // transaction: the statements that open the transaction and take the lock
    // ("BEGIN IMMEDIATE", "BEGIN; SELECT ...", ...), without the final ';'.
    LockHolder(const std::filesystem::path& database, const std::string& transaction);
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

} // namespace vandrel::test
