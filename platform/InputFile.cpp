/*
 * Opens a file for reading only when it is a regular file, keeping its descriptor, its size and
 * its modification time at opening, so that a reader can check afterwards with UnchangedSinceOpen
 * that nothing changed under it. Read is where every read happens, and it turns a system failure
 * into FileReadError; ReadSmallFile builds on both to read a whole small file.
 */
#include "platform/InputFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vandrel {

namespace {

// The system's words for the failed open.
std::string ErrnoWords()
{
    return std::strerror(errno);
}

#ifdef _WIN32
long ModifiedNanoseconds(const struct _stat64&)
{
    return 0; // Windows keeps whole seconds here
}
#elif defined(__APPLE__)
long ModifiedNanoseconds(const struct stat& status)
{
    return status.st_mtimespec.tv_nsec;
}
#else
long ModifiedNanoseconds(const struct stat& status)
{
    return status.st_mtim.tv_nsec;
}
#endif

} // namespace

InputFile::~InputFile()
{
    // On Linux and macOS a file turned away as not regular is still open at this point and is
    // closed here.
    if (m_descriptor >= 0)
        close(m_descriptor);
}

InputFile::Opening InputFile::Open(const FilePath& path)
{
#ifdef _WIN32
    // Windows has no pipes or devices among a folder's files, so looking
    // first is enough there.
    struct _stat64 status;
    if (_wstat64(path.c_str(), &status) != 0) {
        m_systemWords = ErrnoWords();
        return Opening::CannotOpen;
    }
    if ((status.st_mode & S_IFMT) != S_IFREG) {
        return Opening::NotRegularFile;
    }
    m_descriptor = _wopen(path.c_str(), O_RDONLY | O_BINARY);
    if (m_descriptor < 0) {
        m_systemWords = ErrnoWords();
        return Opening::CannotOpen;
    }
#else
    // Opened without blocking, so that opening a pipe returns at once and
    // fstat can turn it away. The C library would stop at a zero byte.
    if (path.native().find('\0') != std::string::npos) {
        return Opening::NameHasZeroByte;
    }
    m_descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_descriptor < 0) {
        m_systemWords = ErrnoWords();
        return Opening::CannotOpen;
    }
    struct stat status;
    // fstat looks at the opened descriptor, so the file checked is the one that will be read.
    if (fstat(m_descriptor, &status) != 0 || (status.st_mode & S_IFMT) != S_IFREG) {
        return Opening::NotRegularFile;
    }
#endif
    m_size = static_cast<std::uint64_t>(status.st_size);
    m_modifiedSeconds = static_cast<std::int64_t>(status.st_mtime);
    m_modifiedNanoseconds = ModifiedNanoseconds(status);
    return Opening::Opened;
}

bool InputFile::UnchangedSinceOpen() const
{
#ifdef _WIN32
    struct _stat64 status;
    if (_fstat64(m_descriptor, &status) != 0)
        return false;
#else
    struct stat status;
    if (fstat(m_descriptor, &status) != 0)
        return false;
#endif
    // Any failure of fstat counts as a change; size, seconds and nanoseconds must all match.
    return static_cast<std::uint64_t>(status.st_size) == m_size
        && static_cast<std::int64_t>(status.st_mtime) == m_modifiedSeconds
        && ModifiedNanoseconds(status) == m_modifiedNanoseconds;
}

std::size_t InputFile::Read(char* bytes, std::size_t size)
{
    // One read call takes an unsigned count on Windows.
    const std::size_t wanted = size < UINT_MAX ? size : UINT_MAX;
    for (;;) {
        const auto read = ::read(m_descriptor, bytes, static_cast<unsigned>(wanted));
        // A result of 0 is the file's end; a read interrupted by a signal is simply tried again.
        if (read >= 0)
            return static_cast<std::size_t>(read);
        if (errno != EINTR)
            throw FileReadError(std::strerror(errno));
    }
}

std::string ReadSmallFile(const FilePath& path, std::uint64_t maxSize)
{
    InputFile file;
    // A file that cannot be opened, is not regular or is larger than maxSize gives an empty
    // string, as a read failure does, so the result cannot be told apart from an empty file.
    if (file.Open(path) != InputFile::Opening::Opened || file.Size() > maxSize)
        return std::string();
    std::string text(static_cast<std::size_t>(file.Size()), '\0');
    std::size_t filled = 0;
    try {
        while (filled < text.size()) {
            const std::size_t got = file.Read(&text[filled], text.size() - filled);
            if (got == 0)
                break;
            filled += got;
        }
    } catch (const FileReadError&) {
        return std::string();
    }
    // A file that shrank since opening leaves the text shorter; one that grew gives only its first
    // Size bytes.
    text.resize(filled);
    return text;
}

} // namespace vandrel
