#include "session/SessionHeader.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <filesystem>
#endif

namespace {

constexpr char kFirstLine[] = "[SessionManager v2]";
constexpr char kNamePrefix[] = "name=";

} // namespace

bool OpenSessionFile(const std::string& path, std::ifstream& file)
{
#ifdef _WIN32
    // The path is UTF-8; Windows opens any name by its UTF-16 form only.
    const std::wstring widePath = std::filesystem::u8path(path).native();
    struct _stat64 status;
    if (_wstat64(widePath.c_str(), &status) != 0 || (status.st_mode & S_IFMT) != S_IFREG)
        return false;
    file.open(widePath.c_str(), std::ios::binary);
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & S_IFMT) != S_IFREG)
        return false;
    file.open(path, std::ios::binary);
#endif
    return file.is_open();
}

bool ReadHeaderLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!in || !buffer)
        return false;
    bool readAny = false;
    for (;;) {
        const auto next = buffer->sbumpc();
        if (next == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return readAny;
        }
        readAny = true;
        const char byte = std::char_traits<char>::to_char_type(next);
        if (byte == '\n')
            break;
        if (line.size() >= kMaxHeaderLineLength) {
            in.setstate(std::ios::failbit);
            return false;
        }
        line.push_back(byte);
    }
    // Text mode on Windows reads a CR LF pair as one line feed; do the same.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool ReadSessionHeader(std::istream& in, std::string& name)
{
    std::string line;
    if (!ReadHeaderLine(in, line) || line != kFirstLine)
        return false;
    if (!ReadHeaderLine(in, line) || line.compare(0, sizeof kNamePrefix - 1, kNamePrefix) != 0)
        return false;
    name = line.substr(sizeof kNamePrefix - 1);
    return true;
}
