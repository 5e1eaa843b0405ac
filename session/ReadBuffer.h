#pragma once

#include <cstddef>
#include <istream>
#include <memory>

// The parser's window onto a session body: a 32 KiB block refilled from the
// stream whenever the cursor reaches the end of its data, so the grammar never
// sees where one read ends and the next begins. The stream is read in binary
// mode; a carriage return directly followed by a line feed is delivered as the
// line feed alone, also when the pair is split between two reads.
class ReadBuffer
{
public:
    static constexpr std::size_t kWindowSize = 32768;

    // Throws std::runtime_error when the stream is in a failed state.
    explicit ReadBuffer(std::istream& stream);

    bool AtEnd() { return m_cursor == m_end && !Refill(); }
    // The byte under the cursor; a zero byte at the end of the input.
    char Peek() { return AtEnd() ? '\0' : m_window[m_cursor]; }
    // Moves past the byte under the cursor; nothing at the end of the input.
    void Advance()
    {
        if (!AtEnd())
            ++m_cursor;
    }
    char Take()
    {
        const char byte = Peek();
        Advance();
        return byte;
    }

private:
    // Replaces the consumed window with the next data; false at end of input.
    bool Refill();

    std::streambuf* m_source;
    std::unique_ptr<char[]> m_window;
    std::size_t m_cursor = 0;
    std::size_t m_end = 0;
    // A carriage return that ended the last read, held until the next byte
    // shows whether it begins a CR LF pair.
    bool m_carriageReturnHeld = false;
    bool m_sourceExhausted = false;
};
