#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <wx/log.h>
#include <wx/string.h>

// The checks that discovery leaves no trace, and a log target that counts
// what the library logs.

// Counts every wxLog record while it is the active log target.
class LogCapture : public wxLog
{
public:
    LogCapture();
    ~LogCapture() override;

    int Count() const { return m_count; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous = nullptr;
    int m_count = 0;
};

// Every entry below folder with its size (folders as -1), to see whether
// anything was created, removed or rewritten.
std::map<std::string, long long> FolderSnapshot(const std::filesystem::path& folder);

// Number of file descriptors open in this process.
int OpenFileDescriptorCount();

// A path as the discovery functions take it.
wxString Wide(const std::filesystem::path& path);

// The body of a session with no windows: a session file to be listed.
constexpr char kEmptySessionBody[] = "({\"windows\":[],\"selectedWindow\":0})";
