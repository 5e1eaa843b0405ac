/*
 * Helpers for the discovery tests: a wxLog target that counts records, a map of a folder's entries
 * and sizes, a count of this process's open descriptors, and a path converted for wx calls.
 */
#include "DiscoveryTestSupport.h"

namespace fs = std::filesystem;

LogCapture::LogCapture()
{
    // Installs itself and keeps the old target; the destructor puts that one back.
    m_previous = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
}

void LogCapture::DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&)
{
    ++m_count;
}

std::map<std::string, long long> FolderSnapshot(const fs::path& folder)
{
    std::map<std::string, long long> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const bool isFile = entry.is_regular_file();
        entries[fs::relative(entry.path(), folder).string()] =
            isFile ? static_cast<long long>(entry.file_size()) : -1;
    }
    return entries;
}

int OpenFileDescriptorCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

wxString Wide(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}
