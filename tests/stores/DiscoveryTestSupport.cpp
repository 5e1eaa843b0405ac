#include "DiscoveryTestSupport.h"

#include <clocale>
#include <cstdlib>

namespace fs = std::filesystem;

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value)
    : m_name(name)
{
    if (const char* previous = std::getenv(name))
        m_previous = previous;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_previous)
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

ScopedLocale::ScopedLocale(const char* locale)
    : m_previous(std::setlocale(LC_ALL, nullptr))
{
    m_set = std::setlocale(LC_ALL, locale) != nullptr;
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
}

LogCapture::LogCapture()
{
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
        entries[fs::relative(entry.path(), folder).string()]
            = isFile ? static_cast<long long>(entry.file_size()) : -1;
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
