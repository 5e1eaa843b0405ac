#include "session/SessionHeader.h"

#include <sys/stat.h>

namespace {

constexpr char kFirstLine[] = "[SessionManager v2]";
constexpr char kNamePrefix[] = "name=";

} // namespace

bool OpenSessionFile(const std::string& path, std::ifstream& file)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & S_IFMT) != S_IFREG)
        return false;
    file.open(path, std::ios::binary);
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
