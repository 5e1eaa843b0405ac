#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vandrel::test {

// The first executable file called name in a folder of PATH; empty when none.
std::filesystem::path FindOnPath(const std::string& name);

// A program running beside the test as a real second process, started at
// construction: its standard input from /dev/null, its standard output and
// error into files of a scratch folder. Waited for when the object goes.
class ChildProgram
{
public:
    struct Options
    {
        // The largest file the program may write (RLIMIT_FSIZE); unlimited when unset.
        std::optional<off_t> fileSizeLimit;
        // Where standard output goes instead of the scratch folder's file.
        std::filesystem::path output;
        // The program and every process it starts in a process group of their
        // own, which Signal reaches as a whole: a browser's helper processes.
        bool ownProcessGroup = false;
    };

    ChildProgram(const std::vector<std::string>& command, const std::filesystem::path& scratch,
                 const Options& options);
    ChildProgram(const std::vector<std::string>& command, const std::filesystem::path& scratch)
        : ChildProgram(command, scratch, Options())
    {
    }
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Signals the program, or its whole group; a group whose processes have
    // all ended is no error.
    void Signal(int signal) const;
    // Whether the program has ended, without waiting; Wait then gives its status.
    bool HasEnded();
    // Waits for the end: the exit status, or 128 plus the signal that ended it.
    int Wait();
    std::string Output() const;
    std::string Errors() const;

private:
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_ownProcessGroup = false;
    std::filesystem::path m_output;
    std::filesystem::path m_errors;
};

} // namespace vandrel::test
