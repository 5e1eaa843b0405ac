#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vandrel {

// Where a ReadBuffer takes its bytes from.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into bytes; 0 at the end of the input. Throws
    // std::runtime_error when the input cannot be read.
    virtual std::size_t Read(char* bytes, std::size_t size) = 0;
    // At most how many bytes are left to read, when that is known; 0 otherwise.
    virtual std::uint64_t RemainingBound() const { return 0; }
};

// The reader's window onto a session file: a 32 KiB block refilled from the
// source whenever the cursor reaches the end of its data, so the grammar never
// sees where one read ends and the next begins. A carriage return directly
// followed by a line feed is delivered as the line feed alone, also when the
// pair is split between two reads. One zero byte always follows the data, so
// a scan may stop at a zero byte and then ask whether it is the end; after it
// kScanPadding more bytes may be read (not used), so a scan may look at 16
// bytes at once.
class ReadBuffer
{
public:
    static constexpr std::size_t kWindowSize = 32768;
    static constexpr std::size_t kScanPadding = 16;

    explicit ReadBuffer(ByteSource& source);

    // The data not yet consumed: [Cursor(), End()); *End() is a zero byte.
    const char* Cursor() const { return m_cursor; }
    const char* End() const { return m_end; }
    void MoveTo(const char* position) { m_cursor = position; }

    // When the window is used up, replaces it with the next data; false at
    // the end of the input.
    bool Available() { return m_cursor != m_end || Refill(); }
    // The byte under the cursor; a zero byte at the end of the input.
    char Peek() { return Available() ? *m_cursor : '\0'; }
    // Moves past the byte under the cursor; nothing at the end of the input.
    void Advance()
    {
        if (Available())
            ++m_cursor;
    }

    // The offset in the source of the byte at position, a pointer into the
    // window (End() for the byte after the data), counting each carriage
    // return that was dropped before a line feed.
    std::uint64_t SourceOffset(const char* position) const;

    // At most how many bytes follow the cursor (the window's rest and what
    // the source has left), when the source knows; 0 otherwise.
    std::uint64_t RemainingBound() const
    {
        const std::uint64_t sourceLeft = m_source.RemainingBound();
        return sourceLeft ? sourceLeft + static_cast<std::uint64_t>(m_end - m_cursor) + 1 : 0;
    }

private:
    bool Refill();

    ByteSource& m_source;
    std::unique_ptr<char[]> m_window;
    const char* m_cursor;
    const char* m_end;
    // Source offset of the window's first byte, and the window positions of
    // the line feeds whose carriage return was dropped.
    std::uint64_t m_windowOffset = 0;
    std::uint64_t m_sourceRead = 0;
    std::vector<std::uint32_t> m_joinedLineFeeds;
    // A carriage return that ended the last read, held until the next byte
    // shows whether it begins a CR LF pair.
    bool m_carriageReturnHeld = false;
    bool m_sourceExhausted = false;
};

} // namespace vandrel
