#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <utility>

#include "platform/FilePath.h"
#include "platform/InputFile.h"
#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"

namespace vandrel {

// The places a ReadBuffer takes its bytes from.

// A stream's buffer as a ByteSource.
class StreamSource : public ByteSource
{
public:
    // Throws std::runtime_error when the stream is in a failed state.
    explicit StreamSource(std::istream& stream);
    std::size_t Read(char* bytes, std::size_t size) override;

private:
    std::streambuf* m_buffer;
};

// Bytes in memory as a ByteSource; they must outlive it.
class MemorySource : public ByteSource
{
public:
    MemorySource(const char* bytes, std::size_t size) : m_next(bytes), m_end(bytes + size) {}
    std::size_t Read(char* bytes, std::size_t size) override;
    std::uint64_t RemainingBound() const override
    {
        const auto left = static_cast<std::uint64_t>(m_end - m_next);
        return left ? left : 1;
    }

private:
    const char* m_next;
    const char* m_end;
};

// Text in memory as a ByteSource, owned: an older body turned into JSON, or
// a decrypted body.
class TextSource : public ByteSource
{
public:
    explicit TextSource(std::string text) : m_text(std::move(text)) {}
    std::size_t Read(char* bytes, std::size_t size) override;
    std::uint64_t RemainingBound() const override { return m_text.size() - m_read + 1; }

private:
    std::string m_text;
    std::size_t m_read = 0;
};

// The first bytes of a file, already read to tell its kind, then the rest.
class PrefixedSource : public ByteSource
{
public:
    PrefixedSource(const char* prefix, std::size_t size, ByteSource& rest)
        : m_prefix(prefix, size), m_rest(rest)
    {
    }
    std::size_t Read(char* bytes, std::size_t size) override;
    std::uint64_t RemainingBound() const override;

private:
    std::string m_prefix;
    std::size_t m_used = 0;
    ByteSource& m_rest;
};

// A session file opened for reading by its path, but only a regular file (see
// InputFile). Closed with the object.
class SessionFileSource : public ByteSource
{
public:
    // readSize bounds each read, so that a look at the first lines reads
    // little more than those.
    explicit SessionFileSource(std::size_t readSize = ReadBuffer::kWindowSize);
    SessionFileSource(const SessionFileSource&) = delete;
    SessionFileSource& operator=(const SessionFileSource&) = delete;

    // False with the failure when the file cannot be opened or is not a
    // regular file.
    bool Open(const FilePath& path, ReadFailure& failure);
    // Throws FileReadError on a read error.
    std::size_t Read(char* bytes, std::size_t size) override;
    std::uint64_t RemainingBound() const override;
    // The file's size and its modification time (seconds since 1970) when
    // it was opened.
    std::uint64_t Size() const { return m_file.Size(); }
    std::int64_t ModifiedSeconds() const { return m_file.ModifiedSeconds(); }
    long ModifiedNanosecondPart() const { return m_file.ModifiedNanosecondPart(); }
    // The rest of the file, up to its size at open (fewer bytes when it
    // shrank meanwhile); throws FileReadError on a read error.
    std::string ReadRest();
    // True when exactly the size at open was read and the file's size and
    // time of change are still those at open: nothing changed under the read
    // (Firefox rewrites its recovery file every 15 seconds).
    bool ReadWholeUnchanged() const;
    // True when the file's size and time of change are still those at open,
    // however much of it was read.
    bool UnchangedSinceOpen() const { return m_file.UnchangedSinceOpen(); }

private:
    std::size_t m_readSize;
    InputFile m_file;
    std::uint64_t m_read = 0;
};

} // namespace vandrel
