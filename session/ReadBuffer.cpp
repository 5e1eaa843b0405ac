/*
 * Fills a ReadBuffer's window from its ByteSource and turns each CR LF into a single LF. The
 * window position of every LF that lost its CR is recorded, so SourceOffset can map any window
 * position back to its byte in the source. Refill keeps reading until it has at least one byte or
 * the source is exhausted. A CR that ends a read is held back and placed in front of the next
 * read's bytes.
 */
#include "session/ReadBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vandrel {

ReadBuffer::ReadBuffer(ByteSource& source)
    : m_source(source), m_window(new char[kWindowSize + 1 + kScanPadding])
{
    // The zero after the data and the scan padding are cleared once here; afterwards Refill
    // rewrites only window[size], so the padding stays zero.
    std::fill_n(m_window.get() + kWindowSize, 1 + kScanPadding, '\0');
    // An empty window, so the first Available() call triggers Refill.
    m_window[0] = '\0';
    m_cursor = m_end = m_window.get();
}

bool ReadBuffer::Refill()
{
    char* const window = m_window.get();
    std::size_t size = 0;
    // Loops because one read can leave nothing to deliver: a read of just "\r" with more to come
    // is held back, leaving size 0.
    while (size == 0 && !m_sourceExhausted) {
        // A held CR belongs to the byte before m_sourceRead, so the window starts one byte earlier
        // in the source.
        m_windowOffset = m_sourceRead - (m_carriageReturnHeld ? 1 : 0);
        m_joinedLineFeeds.clear();
        if (m_carriageReturnHeld) {
            window[size++] = '\r';
            m_carriageReturnHeld = false;
        }
        // The held CR occupies slot 0, so one byte less is requested.
        const std::size_t read = m_source.Read(window + size, kWindowSize - size);
        if (read == 0)
            m_sourceExhausted = true;
        m_sourceRead += read;
        size += read;

        // Joins each CR LF pair into its LF, in place.
        char* kept = window;
        for (const char* from = window; from < window + size;) {
            const auto* carriageReturn =
                static_cast<const char*>(std::memchr(from, '\r', window + size - from));
            const char* runEnd = carriageReturn ? carriageReturn : window + size;
            if (kept != from)
                std::memmove(kept, from, static_cast<std::size_t>(runEnd - from));
            kept += runEnd - from;
            from = runEnd;
            if (!carriageReturn)
                break;
            // A CR followed by an LF is dropped; kept is where that LF will land once the next run
            // is copied, and that position is recorded for SourceOffset.
            if (from + 1 < window + size && from[1] == '\n') {
                m_joinedLineFeeds.push_back(static_cast<std::uint32_t>(kept - window));
                ++from; // the line feed is copied with the next run
            } else {
                *kept++ = *from++;
            }
        }
        size = static_cast<std::size_t>(kept - window);
        // A CR at the end of a read that is not the last one may begin a pair split across reads;
        // at the end of the source it is delivered as it stands.
        if (!m_sourceExhausted && size > 0 && window[size - 1] == '\r') {
            m_carriageReturnHeld = true;
            --size;
        }
    }
    window[size] = '\0';
    m_cursor = window;
    m_end = window + size;
    // False only when the source is exhausted and nothing is left to deliver.
    return size > 0;
}

std::uint64_t ReadBuffer::SourceOffset(const char* position) const
{
    // Adds one for each recorded LF at or before position. Example: source "a\r\nb\r\nc" from
    // offset 100 gives the window "a\nb\nc" with recorded [1,3]; 'c' at index 4 counts 2 dropped
    // CRs, giving 100+4+2 = 106, and the LF at index 1 gives 102.
    const auto index = static_cast<std::uint32_t>(position - m_window.get());
    const auto dropped = std::upper_bound(m_joinedLineFeeds.begin(), m_joinedLineFeeds.end(), index)
        - m_joinedLineFeeds.begin();
    return m_windowOffset + index + static_cast<std::uint64_t>(dropped);
}

} // namespace vandrel
