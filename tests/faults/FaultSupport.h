#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include <wx/string.h>

#include "TestSupport.h"
#include "session/SessionData.h"

// Real files, real databases and real second processes for the fault tests.

namespace vandrel::test {

wxString WxPath(const std::filesystem::path& path);

// Imports the files at sessionPaths (as the catalogue gives paths) in order
// as the import run does: each counts as checked, and as imported when it
// went in.
struct ImportCount
{
    int imported = 0;
    int checked = 0;
};
void ImportInto(const std::string& database, const std::vector<std::string>& sessionPaths,
                ImportCount& count);

// Every column but the id of the SavedSessions rows with an id above
// firstNewId - 1, in id order.
Rows SavedRowsFrom(const std::filesystem::path& database, int firstNewId);
// The row InsertSavedSession writes for session, in the same form.
std::vector<std::string> ExpectedRow(const vandrel::SessionData& session);

// Largest id in SavedSessions.
int LastSavedId(const std::filesystem::path& database);

// Schema and contents of every table, SavedSessions only up to lastSavedId,
// SQLite's own sequence table left out: what an insert must not change.
std::string DatabaseSnapshot(const std::filesystem::path& database, int lastSavedId);

std::string IntegrityCheck(const std::filesystem::path& database);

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
