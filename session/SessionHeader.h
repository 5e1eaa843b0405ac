#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "session/ReadBuffer.h"

namespace vandrel {

// The Session Manager header lines, shared by the session reader and the
// session catalogue so that both judge a file alike:
//   1  exactly "[SessionManager v2]"
//   2  "name=" and the session's name
//   3  "timestamp=" and the save time in milliseconds since 1970
//   4  Session Manager's other settings, tab-separated key=value pairs, of
//      which only the session's "group" is used
// The body follows on line 5.

constexpr std::size_t kMaxHeaderLineLength = 1 << 20;

// A session file opened for reading by its path (the file name's exact bytes
// on Linux and macOS; on Windows its UTF-16 name written as UTF-8), but only
// a regular file: a folder opens and fails only when
// read, and a pipe or device could block or never end. Closed with the object.
class SessionFileSource : public ByteSource
{
public:
    // readSize bounds each read, so that a look at the first lines reads
    // little more than those.
    explicit SessionFileSource(std::size_t readSize = ReadBuffer::kWindowSize);
    ~SessionFileSource() override;
    SessionFileSource(const SessionFileSource&) = delete;
    SessionFileSource& operator=(const SessionFileSource&) = delete;

    // False with the reason when the file cannot be opened or is not a
    // regular file.
    bool Open(const std::string& path, std::string& reason);
    // Throws std::runtime_error ("cannot read the file: ...") on a read error.
    std::size_t Read(char* bytes, std::size_t size) override;
    std::uint64_t RemainingBound() const override;

private:
    std::size_t m_readSize;
    int m_descriptor = -1;
    std::uint64_t m_size = 0; // when opened
    std::uint64_t m_read = 0;
};

// Reads lines 1 and 2: false with the reason when one is wrong; name
// receives the rest of line 2.
bool ReadSessionNameLines(ReadBuffer& input, std::string& name, std::string& reason);

// Reads lines 1 to 4, leaving input at the body. name is set once line 2 is
// accepted, milliseconds once line 3 is, group (empty when none) once line 4
// is; false with the reason when a line is wrong or missing, or longer than
// kMaxHeaderLineLength.
bool ReadSessionHeader(ReadBuffer& input, std::string& name, std::int64_t& milliseconds,
                       std::string& group, std::string& reason);

// The value of "group=" among the settings line's tab-separated pairs; empty
// when there is none.
std::string SessionGroupFromSettings(const std::string& settings);

// The catalogue's look at a file: true when the file at path starts with
// lines 1 and 2 of a session header; name receives the session's name. Reads
// only as far as those lines, in small reads.
bool ReadSessionNameFromFile(const std::string& path, std::string& name);

// The rest of a "timestamp=" line, milliseconds read as stream extraction
// reads a 64-bit integer (leading white space, an optional sign, digits up
// to the first other byte); 0 when the text does not begin with a number or
// the number does not fit 64 bits.
std::int64_t MillisecondsFromText(const std::string& text);

} // namespace vandrel
