#include "export/ExportFile.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vandrel {

namespace {

#ifdef _WIN32
int CreateNewFile(const std::filesystem::path& path)
{
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, std::size_t size)
{
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}
bool SyncFile(int fd)
{
    return _commit(fd) == 0;
}
bool CloseFile(int fd)
{
    return _close(fd) == 0;
}
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
}
#else
int CreateNewFile(const std::filesystem::path& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long WriteSome(int fd, const char* data, std::size_t size)
{
    return static_cast<long>(write(fd, data, size));
}
bool SyncFile(int fd)
{
    return fsync(fd) == 0;
}
bool CloseFile(int fd)
{
    return close(fd) == 0;
}
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}
#endif

// A name in the target's folder that no export of this run or another uses.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target)
{
    static const char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string suffix;
    for (int i = 0; i < 4; ++i) {
        const auto word = static_cast<std::uint32_t>(device());
        for (int shift = 0; shift < 32; shift += 4)
            suffix += kHex[(word >> shift) & 0xF];
    }
    // Built as a path, so that a name outside ASCII survives on Windows too.
    std::filesystem::path name = ".";
    name += target.filename();
    name += ".vandrel-" + suffix + ".tmp";
    return target.parent_path() / name;
}

} // namespace

// Writes straight to a file descriptor, so that Commit can sync it before the
// rename and every failed write shows in the stream's state.
class ExportFile::FileBuffer : public std::streambuf
{
public:
    explicit FileBuffer(int fd) : m_fd(fd), m_buffer(64 * 1024)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }

    ~FileBuffer() override { Close(false); }

    // Writes what is buffered; syncs and closes when asked. True when all
    // went well, every earlier write included.
    bool Close(bool sync)
    {
        if (m_fd < 0)
            return false;
        bool ok = FlushBuffer() && !m_failed && (!sync || SyncFile(m_fd));
        ok = CloseFile(m_fd) && ok;
        m_fd = -1;
        return ok;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!FlushBuffer())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return FlushBuffer() ? 0 : -1; }

private:
    bool FlushBuffer()
    {
        const char* data = pbase();
        std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        while (size > 0 && !m_failed) {
            const long written = WriteSome(m_fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_failed = true;
                break;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return !m_failed;
    }

    int m_fd;
    bool m_failed = false;
    std::vector<char> m_buffer;
};

ExportFile::ExportFile(std::filesystem::path target)
    : m_target(std::move(target)), m_standardOutput(m_target == "-")
{
}

ExportFile::~ExportFile()
{
    m_stream.reset();
    m_buffer.reset();
    if (!m_committed && !m_temporary.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
    }
}

bool ExportFile::Open()
{
    if (m_stream)
        return false;
    if (m_standardOutput) {
#ifdef _WIN32
        // The text's bytes as written: no CR before each LF.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        return true;
    }
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        m_temporary = TemporaryPathBeside(m_target);
        fd = CreateNewFile(m_temporary);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        m_temporary.clear();
        return false;
    }
#ifndef _WIN32
    // A replaced file keeps its permissions.
    struct stat existing;
    if (stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd, existing.st_mode & 07777);
#endif
    m_buffer = std::make_unique<FileBuffer>(fd);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
    return true;
}

std::ostream& ExportFile::Stream()
{
    if (m_standardOutput)
        return std::cout;
    return m_stream ? *m_stream : m_unopened;
}

bool ExportFile::Commit()
{
    if (m_committed)
        return false;
    if (m_standardOutput) {
        std::cout.flush();
        m_committed = std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
        return m_committed;
    }
    if (!m_stream)
        return false;
    const bool written = m_stream->flush().good() && m_buffer->Close(true);
    m_committed = written && RenameOver(m_temporary, m_target);
    if (!m_committed) {
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
        m_temporary.clear();
    }
    return m_committed;
}

} // namespace vandrel
