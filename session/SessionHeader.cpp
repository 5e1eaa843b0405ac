#include "session/SessionHeader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <stdexcept>
#include <sys/stat.h>
#ifdef _WIN32
#include <filesystem>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vandrel {

namespace {

constexpr char kFirstLine[] = "[SessionManager v2]";
constexpr char kNamePrefix[] = "name=";
constexpr char kTimestampPrefix[] = "timestamp=";
constexpr char kNotSessionFile[] = "not a Session Manager file: ";
constexpr std::size_t kNameLookReadSize = 4096;

enum class LineRead {
    Line,
    Missing, // the input ended before the line began
    TooLong,
};

// One line up to and consuming the line feed, without it (the ReadBuffer has
// already turned a CR LF pair into its line feed).
LineRead ReadHeaderLine(ReadBuffer& input, std::string& line)
{
    line.clear();
    bool readAny = false;
    while (input.Available()) {
        readAny = true;
        const char* start = input.Cursor();
        const auto size = static_cast<std::size_t>(input.End() - start);
        const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', size));
        const auto length = lineFeed ? static_cast<std::size_t>(lineFeed - start) : size;
        if (line.size() + length > kMaxHeaderLineLength)
            return LineRead::TooLong;
        line.append(start, length);
        input.MoveTo(start + length + (lineFeed ? 1 : 0));
        if (lineFeed)
            return LineRead::Line;
    }
    return readAny ? LineRead::Line : LineRead::Missing;
}

bool StartsWith(const std::string& text, const char* prefix, std::size_t prefixSize)
{
    return text.compare(0, prefixSize, prefix) == 0;
}

// Line number of the header, with the reason when it is absent or too long.
bool ReadLine(ReadBuffer& input, int number, std::string& line, std::string& reason)
{
    switch (ReadHeaderLine(input, line)) {
    case LineRead::Line:
        return true;
    case LineRead::Missing:
        reason = kNotSessionFile + ("line " + std::to_string(number)) + " is missing";
        return false;
    case LineRead::TooLong:
        break;
    }
    reason = kNotSessionFile + ("line " + std::to_string(number)) + " is too long";
    return false;
}

bool IsStreamSpace(char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

} // namespace

SessionFileSource::SessionFileSource(std::size_t readSize) : m_readSize(readSize)
{
}

SessionFileSource::~SessionFileSource()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool SessionFileSource::Open(const std::string& path, std::string& reason)
{
#ifdef _WIN32
    // The path is UTF-8: Windows opens a name outside the ANSI code page only
    // by its UTF-16 form. It has no pipes or devices among a folder's files,
    // so looking first is enough there.
    const std::wstring widePath = std::filesystem::u8path(path).native();
    struct _stat64 status;
    if (_wstat64(widePath.c_str(), &status) != 0) {
        reason = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    if ((status.st_mode & S_IFMT) != S_IFREG) {
        reason = "not a regular file";
        return false;
    }
    m_descriptor = _wopen(widePath.c_str(), O_RDONLY | O_BINARY);
    if (m_descriptor < 0) {
        reason = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
#else
    // The path is the file name's exact bytes. Opened without blocking, so
    // that opening a pipe returns at once and fstat can turn it away.
    m_descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_descriptor < 0) {
        reason = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    struct stat status;
    if (fstat(m_descriptor, &status) != 0 || (status.st_mode & S_IFMT) != S_IFREG) {
        reason = "not a regular file";
        return false;
    }
#endif
    m_size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

std::size_t SessionFileSource::Read(char* bytes, std::size_t size)
{
    const std::size_t wanted = size < m_readSize ? size : m_readSize;
    for (;;) {
        const auto read = ::read(m_descriptor, bytes, static_cast<unsigned>(wanted));
        if (read >= 0) {
            m_read += static_cast<std::uint64_t>(read);
            return static_cast<std::size_t>(read);
        }
        if (errno != EINTR)
            throw std::runtime_error(std::string("cannot read the file: ") + std::strerror(errno));
    }
}

std::uint64_t SessionFileSource::RemainingBound() const
{
    // A file that grows while it is read makes the bound too small; that
    // costs only a reallocation.
    return m_size > m_read ? m_size - m_read : 1;
}

bool ReadSessionNameLines(ReadBuffer& input, std::string& name, std::string& reason)
{
    std::string line;
    if (!ReadLine(input, 1, line, reason))
        return false;
    if (line != kFirstLine) {
        reason = std::string(kNotSessionFile) + "line 1 is not \"" + kFirstLine + "\"";
        return false;
    }
    if (!ReadLine(input, 2, line, reason))
        return false;
    if (!StartsWith(line, kNamePrefix, sizeof kNamePrefix - 1)) {
        reason =
            std::string(kNotSessionFile) + "line 2 does not start with \"" + kNamePrefix + "\"";
        return false;
    }
    name.assign(line, sizeof kNamePrefix - 1, std::string::npos);
    return true;
}

bool ReadSessionHeader(ReadBuffer& input, std::string& name, std::int64_t& milliseconds,
                       std::string& group, std::string& reason)
{
    if (!ReadSessionNameLines(input, name, reason))
        return false;
    std::string line;
    if (!ReadLine(input, 3, line, reason))
        return false;
    if (!StartsWith(line, kTimestampPrefix, sizeof kTimestampPrefix - 1)) {
        reason = std::string(kNotSessionFile) + "line 3 does not start with \"" + kTimestampPrefix
            + "\"";
        return false;
    }
    milliseconds = MillisecondsFromText(line.substr(sizeof kTimestampPrefix - 1));
    if (!ReadLine(input, 4, line, reason))
        return false;
    group = SessionGroupFromSettings(line);
    return true;
}

std::string SessionGroupFromSettings(const std::string& settings)
{
    constexpr char kGroupPrefix[] = "group=";
    for (std::size_t start = 0; start <= settings.size();) {
        std::size_t end = settings.find('\t', start);
        if (end == std::string::npos)
            end = settings.size();
        if (StartsWith(settings.substr(start, end - start), kGroupPrefix, sizeof kGroupPrefix - 1))
            return settings.substr(start + sizeof kGroupPrefix - 1,
                                   end - start - (sizeof kGroupPrefix - 1));
        start = end + 1;
    }
    return {};
}

bool ReadSessionNameFromFile(const std::string& path, std::string& name)
{
    std::string reason;
    SessionFileSource source(kNameLookReadSize);
    try {
        if (!source.Open(path, reason))
            return false;
        ReadBuffer input(source);
        return ReadSessionNameLines(input, name, reason);
    } catch (const std::runtime_error&) {
        // A read error (the file replaced meanwhile, a failing disk) is no header.
        return false;
    }
}

std::int64_t MillisecondsFromText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsStreamSpace(text[i]))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    const std::size_t firstDigit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (magnitude > (limit - digit) / 10)
            return 0;
        magnitude = magnitude * 10 + digit;
    }
    if (i == firstDigit)
        return 0;
    // The most negative value has no positive twin: negate in unsigned.
    return static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude);
}

} // namespace vandrel
