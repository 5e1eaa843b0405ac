#include "platform/OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/ResolvedPath.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vandrel {

namespace {

// Tries before giving up on names that are taken.
constexpr int kNameAttempts = 8;

// A hidden name of a few bytes and a random part: short whatever the
// target's name, so that a name near the file system's limit still works.
std::string TemporaryName()
{
    static const char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string name = ".vandrel-";
    for (int word = 0; word < 3; ++word) {
        const auto bits = static_cast<std::uint32_t>(device());
        for (int shift = 0; shift < 16; shift += 4)
            name += kHex[(bits >> shift) & 0xF];
    }
    return name;
}

#ifdef _WIN32

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int written = _write(fd, data, chunk);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

class ReplacementFile : public OutputFile
{
public:
    explicit ReplacementFile(std::filesystem::path target) : m_target(std::move(target)) {}
    ~ReplacementFile() override
    {
        if (m_fd >= 0)
            _close(m_fd);
        if (!m_temporary.empty()) {
            std::error_code ignored;
            std::filesystem::remove(m_temporary, ignored);
        }
    }

    bool Open()
    {
        for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
            m_temporary = m_target.parent_path() / TemporaryName();
            m_fd = _wopen(m_temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            m_temporary.clear();
        return m_fd >= 0;
    }

    bool Write(const char* data, std::size_t size) override { return WriteAll(m_fd, data, size); }

    bool Finish() override
    {
        if (m_fd < 0)
            return false;
        const bool synced = _commit(m_fd) == 0;
        const bool closed = _close(m_fd) == 0;
        m_fd = -1;
        if (!synced || !closed
            || !MoveFileExW(m_temporary.c_str(), m_target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return false;
        m_temporary.clear();
        return true;
    }

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
};

class StreamFile : public OutputFile
{
public:
    explicit StreamFile(const std::filesystem::path& path)
        : m_fd(_wopen(path.c_str(), _O_WRONLY | _O_BINARY))
    {
    }
    ~StreamFile() override
    {
        if (m_fd >= 0)
            _close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const char* data, std::size_t size) override { return WriteAll(m_fd, data, size); }
    bool Finish() override
    {
        const bool closed = m_fd >= 0 && _close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd;
};

#else

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The signals after which a named temporary file must not stay behind.
const int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr std::size_t kSignalCount = sizeof kCleanedSignals / sizeof kCleanedSignals[0];

// The temporary file that a signal removes: its folder's descriptor and its
// name, where the handler reaches them without allocating. One at a time.
struct PendingName
{
    volatile sig_atomic_t set = 0;
    int folder = -1;
    char name[32] = {};
    bool installed[kSignalCount] = {};
    struct sigaction previous[kSignalCount];
};
PendingName g_pending;

extern "C" void RemovePendingName(int signal)
{
    if (g_pending.set)
        unlinkat(g_pending.folder, g_pending.name, 0);
    // The action went back to the default on entry (SA_RESETHAND): raised
    // again, the signal ends the program as it would have without us.
    raise(signal);
}

// Keeps the cleaned signals waiting while a name is created and registered,
// so that none comes between the two.
class BlockedSignals
{
public:
    BlockedSignals()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kCleanedSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    }
    ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t m_previous;
};

// False when another file's name is registered already: one at a time.
bool RegisterPendingName(int folder, const std::string& name)
{
    if (g_pending.set || name.size() >= sizeof g_pending.name)
        return false;
    g_pending.folder = folder;
    std::memcpy(g_pending.name, name.c_str(), name.size() + 1);
    g_pending.set = 1;
    struct sigaction action = {};
    action.sa_handler = RemovePendingName;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction current;
        // A signal the user chose to ignore (nohup) stays ignored.
        g_pending.installed[i] = sigaction(kCleanedSignals[i], nullptr, &current) == 0
            && current.sa_handler != SIG_IGN
            && sigaction(kCleanedSignals[i], &action, &g_pending.previous[i]) == 0;
    }
    return true;
}

void UnregisterPendingName()
{
    g_pending.set = 0;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (g_pending.installed[i])
            sigaction(kCleanedSignals[i], &g_pending.previous[i], nullptr);
        g_pending.installed[i] = false;
    }
}

// Linux's unnamed files: made with O_TMPFILE and named through /proc.
bool CanMakeUnnamedFiles()
{
#ifdef O_TMPFILE
    return access("/proc/self/fd", X_OK) == 0;
#else
    return false;
#endif
}

class ReplacementFile : public OutputFile
{
public:
    explicit ReplacementFile(std::filesystem::path target) : m_target(std::move(target)) {}
    ~ReplacementFile() override
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_name.empty())
            unlinkat(m_folder, m_name.c_str(), 0);
        if (m_registered)
            UnregisterPendingName();
        if (m_folder >= 0)
            close(m_folder);
    }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool Open()
    {
        const std::filesystem::path folder =
            m_target.has_parent_path() ? m_target.parent_path() : ".";
        m_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folder < 0)
            return false;
#ifdef O_TMPFILE
        if (CanMakeUnnamedFiles())
            m_fd = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
        if (m_fd < 0 && !Name([this](const char* name) {
                m_fd = openat(m_folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                return m_fd >= 0;
            }))
            return false;
        return KeepOwnerAndPermissions();
    }

    bool Write(const char* data, std::size_t size) override
    {
        return WriteAll(m_fd, data, size);
    }

    bool Finish() override
    {
        if (m_fd < 0 || fsync(m_fd) != 0)
            return false;
        if (m_name.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
            if (!Name([&](const char* name) {
                    return linkat(AT_FDCWD, self.c_str(), m_folder, name, AT_SYMLINK_FOLLOW) == 0;
                }))
                return false;
        }
        const int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0
            || renameat(m_folder, m_name.c_str(), m_folder, m_target.filename().c_str()) != 0)
            return false;
        m_name.clear();
        if (m_registered)
            UnregisterPendingName();
        m_registered = false;
        // The new name survives a crash only once the folder is on the disk;
        // a file system that cannot sync a folder says EINVAL.
        return fsync(m_folder) == 0 || errno == EINVAL;
    }

private:
    // Gives the file a new short name with create, registered for removal on
    // a signal; tries again while the name is taken.
    template <typename Create>
    bool Name(Create create)
    {
        const BlockedSignals blocked;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const std::string name = TemporaryName();
            if (create(name.c_str())) {
                m_name = name;
                m_registered = RegisterPendingName(m_folder, m_name);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    // An older file's permission bits and, as root, its owner and group.
    bool KeepOwnerAndPermissions()
    {
        struct stat existing;
        if (stat(m_target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode))
            return true;
        // The owner first: a change of owner clears the set-user-ID bits.
        if (geteuid() == 0 && fchown(m_fd, existing.st_uid, existing.st_gid) != 0)
            return false;
        return fchmod(m_fd, existing.st_mode & 07777) == 0;
    }

    std::filesystem::path m_target;
    int m_folder = -1;
    int m_fd = -1;
    std::string m_name;        // the temporary file's name while it has one
    bool m_registered = false; // the signal handler removes m_name
};

class StreamFile : public OutputFile
{
public:
    explicit StreamFile(const std::filesystem::path& path)
        : m_fd(open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC))
    {
    }
    ~StreamFile() override
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const char* data, std::size_t size) override { return WriteAll(m_fd, data, size); }
    bool Finish() override
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && close(fd) == 0;
    }

private:
    int m_fd;
};

#endif

// The kernel follows at most this many links in one name.
constexpr int kMaxLinks = 40;

#ifdef _WIN32
const wchar_t kOpenFilesFolder[] = L"/proc/";
#else
const char kOpenFilesFolder[] = "/proc/";
#endif

// The real file behind name, links followed also where they dangle, so that
// a new file is made where the last link points. False when a step leads
// into /proc/<pid>/fd, whose links name open files: their text is no path to
// make a file beside (it may end in "(deleted)").
bool FollowLinks(std::filesystem::path& path)
{
    std::error_code error;
    for (int link = 0; link <= kMaxLinks; ++link) {
        path = ResolvedPath(path.has_parent_path() ? path.parent_path() : ".") / path.filename();
        if (path.native().rfind(kOpenFilesFolder, 0) == 0)
            return false;
        if (!std::filesystem::is_symlink(path, error))
            break;
        const std::filesystem::path to = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return true;
}

} // namespace

OutputTarget ResolveOutputTarget(const std::filesystem::path& name)
{
#ifndef _WIN32
    struct stat target;
    if (stat(name.c_str(), &target) == 0) {
        struct stat output;
        if (fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == target.st_dev
            && output.st_ino == target.st_ino)
            return {OutputTarget::Kind::StandardOutput, name};
        if (S_ISDIR(target.st_mode))
            return {OutputTarget::Kind::Folder, name};
        if (!S_ISREG(target.st_mode))
            return {OutputTarget::Kind::Stream, name};
    }
#else
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (std::filesystem::is_directory(status))
        return {OutputTarget::Kind::Folder, name};
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return {OutputTarget::Kind::Stream, name};
#endif
    std::filesystem::path real = name;
    if (!FollowLinks(real))
        return {OutputTarget::Kind::Stream, name};
    return {OutputTarget::Kind::File, real};
}

std::unique_ptr<OutputFile> OpenOutputFile(const OutputTarget& target)
{
    std::unique_ptr<OutputFile> opened;
    if (target.kind == OutputTarget::Kind::Stream) {
        auto stream = std::make_unique<StreamFile>(target.path);
        if (stream->IsOpen())
            opened = std::move(stream);
    } else {
        auto file = std::make_unique<ReplacementFile>(target.path);
        const bool open = file->Open();
        // The reason of the failed call, not of the clean-up after it.
        const int reason = errno;
        if (open)
            opened = std::move(file);
        file.reset();
        errno = reason;
    }
    return opened;
}

void SetStandardOutputBinary()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

} // namespace vandrel
