#pragma once

#include <filesystem>
#include <string>

// Helpers shared by the test suites: real folders, real files, real SQLite
// databases of Session Buddy's own schema.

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
std::string ReadFile(const std::filesystem::path& path);

// A Session Manager v2 file: the four header lines and the body, each line
// ended by lineEnd ("\n" or "\r\n"); the body gets no line end of its own.
std::string SessionFileText(const std::string& name, const std::string& timestampMs,
                            const std::string& body, const std::string& lineEnd = "\n");

// A Session Buddy database as the extension creates it: SavedSessions and
// its sibling tables, with one seed row in SavedSessions.
void CreateSessionBuddyDatabase(const std::filesystem::path& path);

// Number of rows in SavedSessions, or -1 when the query fails.
int CountSavedSessions(const std::filesystem::path& path);

// The folder of real peer samples, empty when it is not there.
std::filesystem::path PeerDataDir();

} // namespace vandrel::test
