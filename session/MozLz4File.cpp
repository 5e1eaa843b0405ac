#include "session/MozLz4File.h"

#include <algorithm>
#include <cstring>

namespace vandrel {

namespace {

// A match reaches back at most 65,535 bytes: the output keeps that much
// history before the bytes it decodes next.
constexpr std::size_t kHistorySize = std::size_t{1} << 16;
// Room for three windows of history decoded between two moves of the
// history to the front, so that the move costs a third of the bytes.
constexpr std::size_t kOutputSize = 4 * kHistorySize;
// The container is read in the pieces a session file is read in.
constexpr std::size_t kInputSize = ReadBuffer::kWindowSize;

// An LZ4 block decodes to at most about 255 bytes per byte: a match's length
// grows by 255 for each length byte.
constexpr std::uint64_t kMaxExpansion = 255;
constexpr std::uint64_t kExpansionSlack = 64;

// A sequence's token holds two lengths of 4 bits each; 15 says that bytes
// follow, each added, up to the first one below 255.
constexpr unsigned kLengthMore = 15;
// A match copies at least this many bytes.
constexpr std::uint64_t kMinMatch = 4;

} // namespace

bool HasMozLz4Magic(const char* bytes, std::size_t size)
{
    return size >= sizeof kMozLz4Magic
        && std::memcmp(bytes, kMozLz4Magic, sizeof kMozLz4Magic) == 0;
}

bool IsMozLz4FileName(const std::string& fileName)
{
    constexpr char kEnd[] = "lz4";
    constexpr std::size_t kEndSize = sizeof kEnd - 1;
    return (fileName.size() > kEndSize
            && fileName.compare(fileName.size() - kEndSize, kEndSize, kEnd) == 0)
        || fileName.find(".jsonlz4-") != std::string::npos;
}

MozLz4Source::MozLz4Source(ByteSource& container)
    : m_container(container), m_input(new char[kInputSize]), m_next(m_input.get()),
      m_inputEnd(m_input.get()), m_output(new char[kOutputSize]), m_delivered(m_output.get()),
      m_decoded(m_output.get())
{
}

bool MozLz4Source::ReadHeader(std::uint64_t containerSize, ReadFailure& failure)
{
    unsigned char header[kMozLz4HeaderSize];
    std::size_t size = 0;
    for (unsigned byte = 0; size < kMozLz4HeaderSize && NextByte(byte); ++size)
        header[size] = static_cast<unsigned char>(byte);
    failure = ReadFailure();
    if (!HasMozLz4Magic(reinterpret_cast<const char*>(header), size)) {
        failure.code = ReadError::NotMozLz4;
        return false;
    }
    if (size < kMozLz4HeaderSize) {
        failure.code = ReadError::MozLz4HeaderCut;
        return false;
    }
    const unsigned char* sizeField = header + sizeof kMozLz4Magic;
    m_statedSize = std::uint64_t{sizeField[0]} | std::uint64_t{sizeField[1]} << 8
        | std::uint64_t{sizeField[2]} << 16 | std::uint64_t{sizeField[3]} << 24;
    const std::uint64_t block = containerSize > size ? containerSize - size : 0;
    if (m_statedSize > block * kMaxExpansion + kExpansionSlack) {
        failure.code = ReadError::MozLz4SizeImplausible;
        failure.number = m_statedSize;
        failure.otherNumber = block;
        return false;
    }
    return true;
}

std::size_t MozLz4Source::Read(char* bytes, std::size_t size)
{
    if (m_delivered == m_decoded)
        DecodeMore();
    size = std::min(size, static_cast<std::size_t>(m_decoded - m_delivered));
    std::memcpy(bytes, m_delivered, size);
    m_delivered += size;
    return size;
}

std::uint64_t MozLz4Source::RemainingBound() const
{
    const std::uint64_t left =
        m_statedSize - m_decodedTotal + static_cast<std::uint64_t>(m_decoded - m_delivered);
    return left ? left : 1;
}

void MozLz4Source::DecodeRest()
{
    while (m_step != Step::Ended) {
        m_delivered = m_decoded;
        DecodeMore();
    }
    m_delivered = m_decoded;
}

void MozLz4Source::DecodeMore()
{
    if (m_step == Step::Ended)
        return;
    char* const outEnd = m_output.get() + kOutputSize;
    if (m_decoded == outEnd) {
        std::memmove(m_output.get(), m_decoded - kHistorySize, kHistorySize);
        m_decoded = m_delivered = m_output.get() + kHistorySize;
    }
    char* out = m_decoded;
    while (out != outEnd && m_step != Step::Ended) {
        switch (m_step) {
        case Step::Token:
            ReadToken();
            break;
        case Step::Literals:
            CopyLiterals(out, outEnd);
            break;
        case Step::MatchHeader:
            ReadMatchHeader();
            break;
        case Step::Match:
            CopyMatch(out, outEnd);
            break;
        case Step::Ended:
            break;
        }
    }
    m_decoded = out;
}

void MozLz4Source::ReadToken()
{
    m_tokenOffset = InputOffset();
    unsigned token = 0;
    // The last sequence ends with its literals: a block that ends before a
    // token is cut short after a match.
    if (!NextByte(token))
        return Fail(ReadError::MozLz4BlockCut, InputOffset());
    m_literalsLeft = token >> 4;
    m_matchNibble = token & 0x0F;
    if (m_literalsLeft == kLengthMore && !ReadLengthBytes(m_literalsLeft))
        return;
    if (m_literalsLeft > m_statedSize - m_decodedTotal)
        return Fail(ReadError::MozLz4BeyondStatedSize, m_tokenOffset, m_statedSize);
    m_step = Step::Literals;
}

void MozLz4Source::CopyLiterals(char*& out, char* outEnd)
{
    while (m_literalsLeft > 0) {
        if (out == outEnd)
            return;
        if (m_next == m_inputEnd && !RefillInput())
            return Fail(ReadError::MozLz4BlockCut, InputOffset());
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(
            {m_literalsLeft, static_cast<std::uint64_t>(m_inputEnd - m_next),
             static_cast<std::uint64_t>(outEnd - out)}));
        std::memcpy(out, m_next, size);
        out += size;
        m_next += size;
        m_literalsLeft -= size;
        m_decodedTotal += size;
    }
    if (m_next != m_inputEnd || RefillInput()) {
        m_step = Step::MatchHeader;
        return;
    }
    // The block's last sequence: literals only.
    if (m_decodedTotal != m_statedSize)
        return Fail(ReadError::MozLz4SizeMismatch, InputOffset(), m_decodedTotal, m_statedSize);
    m_step = Step::Ended;
}

void MozLz4Source::ReadMatchHeader()
{
    unsigned low = 0;
    unsigned high = 0;
    if (!NextByte(low) || !NextByte(high))
        return Fail(ReadError::MozLz4BlockCut, InputOffset());
    m_matchDistance = low | high << 8;
    m_matchLeft = m_matchNibble + kMinMatch;
    if (m_matchNibble == kLengthMore && !ReadLengthBytes(m_matchLeft))
        return;
    if (m_matchDistance == 0 || m_matchDistance > m_decodedTotal)
        return Fail(ReadError::MozLz4BadMatchOffset, m_tokenOffset, m_matchDistance,
                    m_decodedTotal);
    if (m_matchLeft > m_statedSize - m_decodedTotal)
        return Fail(ReadError::MozLz4BeyondStatedSize, m_tokenOffset, m_statedSize);
    m_step = Step::Match;
}

void MozLz4Source::CopyMatch(char*& out, char* outEnd)
{
    const auto size = static_cast<std::size_t>(
        std::min<std::uint64_t>(m_matchLeft, static_cast<std::uint64_t>(outEnd - out)));
    const char* from = out - m_matchDistance;
    if (m_matchDistance >= size) {
        std::memcpy(out, from, size);
    } else {
        // The match overlaps its own output: it repeats the last distance
        // bytes. Copied in pieces no longer than the gap between source and
        // destination, which doubles with each piece and stays a whole
        // number of repeats.
        char* to = out;
        for (std::size_t left = size; left > 0;) {
            const std::size_t piece = std::min(left, static_cast<std::size_t>(to - from));
            std::memcpy(to, from, piece);
            to += piece;
            left -= piece;
        }
    }
    out += size;
    m_matchLeft -= size;
    m_decodedTotal += size;
    if (m_matchLeft == 0)
        m_step = Step::Token;
}

bool MozLz4Source::ReadLengthBytes(std::uint64_t& length)
{
    for (unsigned byte = 255; byte == 255;) {
        if (!NextByte(byte)) {
            Fail(ReadError::MozLz4BlockCut, InputOffset());
            return false;
        }
        length += byte;
    }
    return true;
}

bool MozLz4Source::RefillInput()
{
    const std::size_t read = m_container.Read(m_input.get(), kInputSize);
    m_next = m_input.get();
    m_inputEnd = m_next + read;
    m_inputEndOffset += read;
    return read > 0;
}

std::uint64_t MozLz4Source::InputOffset() const
{
    return m_inputEndOffset - static_cast<std::uint64_t>(m_inputEnd - m_next);
}

void MozLz4Source::Fail(ReadError code, std::uint64_t offset, std::uint64_t number,
                        std::uint64_t otherNumber)
{
    m_failure.code = code;
    m_failure.offset = offset;
    m_failure.offsetIn = OffsetIn::File;
    m_failure.number = number;
    m_failure.otherNumber = otherNumber;
    m_step = Step::Ended;
}

} // namespace vandrel
