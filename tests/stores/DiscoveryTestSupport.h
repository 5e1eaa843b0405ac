#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <wx/log.h>
#include <wx/string.h>

// Scoped changes to process state that the discovery tests need, each undone
// when it goes, and the checks that discovery leaves no trace.

// Sets (or, given nullopt, unsets) an environment variable.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// Switches the C library's locale, which wxConvLibc follows.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* locale);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool IsSet() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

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
