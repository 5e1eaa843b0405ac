#include "session/ReadBuffer.h"

#include <stdexcept>

namespace {

// Turns each CR LF pair in bytes[0, size) into LF, in place; returns the new size.
std::size_t JoinLineEnds(char* bytes, std::size_t size)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            continue;
        bytes[kept++] = bytes[i];
    }
    return kept;
}

} // namespace

ReadBuffer::ReadBuffer(std::istream& stream) : m_source(stream.rdbuf())
{
    if (!stream || !m_source)
        throw std::runtime_error("Failed to create ReadBuffer - stream not open");
    m_window = std::make_unique<char[]>(kWindowSize);
}

bool ReadBuffer::Refill()
{
    m_cursor = 0;
    m_end = 0;
    while (m_end == 0 && !m_sourceExhausted) {
        std::size_t filled = 0;
        if (m_carriageReturnHeld) {
            m_window[filled++] = '\r';
            m_carriageReturnHeld = false;
        }
        const std::streamsize read = m_source->sgetn(
            m_window.get() + filled, static_cast<std::streamsize>(kWindowSize - filled));
        if (read <= 0)
            m_sourceExhausted = true;
        else
            filled += static_cast<std::size_t>(read);
        m_end = JoinLineEnds(m_window.get(), filled);
        if (!m_sourceExhausted && m_end > 0 && m_window[m_end - 1] == '\r') {
            m_carriageReturnHeld = true;
            --m_end;
        }
    }
    return m_end > 0;
}
