/*
 * Runs a command as a forked second process whose standard input reads /dev/null and whose
 * standard output and error go into numbered files, and tracks it by pid until it is reaped.
 * HasEnded polls without blocking and Wait blocks; both store the decoded status in m_status, so
 * the child is reaped once and later calls return the stored value, and the destructor waits only
 * when neither has done so. Signal reaches the pid alone, or the whole group through a negative
 * pid when the program has its own group.
 */
#include "ChildProgram.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace vandrel::test {

// Splits PATH at each ':' and skips empty fields: for "/a::/b" it tries /a/name and then /b/name.
// The condition start <= size lets the field after the last ':' be tried, and start = size + 1
// ends the loop.
fs::path FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // find gives npos after the last ':', and min clamps that to the end of the string.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        std::error_code ignored;
        if (end > start && fs::is_regular_file(candidate, ignored)
            && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

namespace {

// In the forked child, before exec: only async-signal-safe calls.
void RedirectOrExit(const char* path, int flags, int fd)
{
    const int opened = open(path, flags, 0600);
    // 126 marks a failure to set up, kept apart from 127, which marks an exec that returned.
    if (opened < 0 || dup2(opened, fd) < 0)
        _exit(126);
    close(opened);
}

// waitpid's status as Wait gives it.
int StatusOf(int waitStatus)
{
    // For example, an exit with 3 gives 3, and death by SIGKILL (9) gives 137.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

} // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& command, const fs::path& scratch,
                           const Options& options)
    : m_ownProcessGroup(options.ownProcessGroup)
{
    // Each child of the test its own pair of files.
    static int children = 0;
    // The counter is shared by every ChildProgram of the process, so the files run child-1,
    // child-2 and so on, and no two children share a file.
    const std::string number = std::to_string(++children);
    m_output = options.output.empty() ? scratch / ("child-" + number + ".out") : options.output;
    m_errors = scratch / ("child-" + number + ".err");
    // The argument array and the path strings are built before fork, so the child only reads
    // memory that is already there.
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string output = m_output.string();
    const std::string errors = m_errors.string();
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        RedirectOrExit("/dev/null", O_RDONLY, STDIN_FILENO);
        RedirectOrExit(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
        RedirectOrExit(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
        // A signal that dumps core (SIGXFSZ) leaves no core file behind.
        const rlimit noCoreFile = {0, 0};
        setrlimit(RLIMIT_CORE, &noCoreFile);
        if (options.fileSizeLimit) {
            // The soft and the hard limit are set alike, so the program cannot raise its own
            // limit.
            const rlimit limit = {static_cast<rlim_t>(*options.fileSizeLimit),
                                  static_cast<rlim_t>(*options.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(126);
        }
        // The test may ignore signals (SIGPIPE) that the program must feel.
        signal(SIGPIPE, SIG_DFL);
        // setpgid(0, 0) makes the child the leader of a new group whose id is its pid, the id
        // Signal negates.
        if (options.ownProcessGroup && setpgid(0, 0) != 0)
            _exit(126);
        // execv does not search PATH, so command[0] must be a path, such as one from FindOnPath.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Also here, so that the group exists before the first Signal whichever
    // process runs first.
    if (options.ownProcessGroup)
        setpgid(m_pid, m_pid);
}

ChildProgram::~ChildProgram()
{
    // Reaps a child that nobody waited for.
    if (m_status < 0 && m_pid > 0)
        Wait();
}

void ChildProgram::Signal(int signal) const
{
    if (m_ownProcessGroup) {
        // ESRCH is allowed only for the group; the single-pid form throws on any failure.
        if (kill(-m_pid, signal) != 0 && errno != ESRCH)
            throw std::runtime_error("cannot signal the child's process group");
    } else if (kill(m_pid, signal) != 0) {
        throw std::runtime_error("cannot signal the child process");
    }
}

bool ChildProgram::HasEnded()
{
    if (m_status >= 0)
        return true;
    int status = 0;
    const pid_t ended = waitpid(m_pid, &status, WNOHANG);
    if (ended < 0)
        throw std::runtime_error("cannot look at the child process");
    if (ended == 0)
        return false;
    // The status is stored because a second waitpid on a reaped child would fail.
    m_status = StatusOf(status);
    return true;
}

int ChildProgram::Wait()
{
    if (m_status < 0) {
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid)
            throw std::runtime_error("cannot wait for the child process");
        m_status = StatusOf(status);
    }
    return m_status;
}

std::string ChildProgram::Output() const
{
    return ReadFile(m_output);
}

std::string ChildProgram::Errors() const
{
    return ReadFile(m_errors);
}

} // namespace vandrel::test
