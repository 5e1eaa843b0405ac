#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"

namespace vandrel {

// Firefox's compressed JSON files (sessionstore.jsonlz4, recovery.baklz4,
// upgrade.jsonlz4-<build>, ...), as Firefox's lz4.js writes them: the magic
// "mozLz40\0", the decompressed size as a 32-bit little-endian number, then
// one LZ4 block.
constexpr char kMozLz4Magic[] = {'m', 'o', 'z', 'L', 'z', '4', '0', '\0'};
constexpr std::size_t kMozLz4HeaderSize = sizeof kMozLz4Magic + 4;

// True when bytes begin with the magic.
bool HasMozLz4Magic(const char* bytes, std::size_t size);

// True for the names Firefox gives its containers: ending in "lz4"
// (.jsonlz4, .baklz4) or "upgrade.jsonlz4-" and a build id.
bool IsMozLz4FileName(const std::string& fileName);

// A container's contents, decoded from its LZ4 block as they are read: the
// container is read in bounded pieces, and only LZ4's window of history (a
// match reaches back at most 65,535 bytes) is kept besides, so that memory
// stays the same whatever the size. Read returns 0 at the end of the
// contents and also at the first fault of the container; Failure() then
// tells the two apart.
class MozLz4Source : public ByteSource
{
public:
    // container: the file from its first byte.
    explicit MozLz4Source(ByteSource& container);
    MozLz4Source(const MozLz4Source&) = delete;
    MozLz4Source& operator=(const MozLz4Source&) = delete;

    // Reads the header; false with the failure when the magic is wrong, the
    // header is cut short, or the stated size is more than the rest of the
    // container could ever decode to (containerSize: the whole file's size).
    bool ReadHeader(std::uint64_t containerSize, ReadFailure& failure);

    std::size_t Read(char* bytes, std::size_t size) override;
    // What is left of the stated size, or of what the container's rest can
    // decode to when that is less.
    std::uint64_t RemainingBound() const override;

    // Decodes what is left without delivering it, to find whether the block
    // is sound to its end.
    void DecodeRest();

    // After Read returned 0 or after DecodeRest: why decoding stopped (offsets count in the
    // container), or no failure when the block decoded to exactly the
    // stated size.
    const ReadFailure& Failure() const { return m_failure; }

private:
    enum class Step { Token, Literals, MatchHeader, Match, Ended };

    // Decodes into the output buffer until it is full or the block ends.
    void DecodeMore();
    void ReadToken();
    void CopyLiterals(char*& out, char* outEnd);
    void ReadMatchHeader();
    void CopyMatch(char*& out, char* outEnd);
    // The block's next byte; false when the container has no more.
    bool NextByte(unsigned& byte)
    {
        if (m_next == m_inputEnd && !RefillInput())
            return false;
        byte = static_cast<unsigned char>(*m_next++);
        return true;
    }
    bool RefillInput();
    // A length's extra bytes after its nibble of 15: false when they run
    // past the container's end.
    bool ReadLengthBytes(std::uint64_t& length);
    std::uint64_t InputOffset() const;
    void Fail(ReadError code, std::uint64_t offset, std::uint64_t number = 0,
              std::uint64_t otherNumber = 0);

    ByteSource& m_container;
    std::unique_ptr<char[]> m_input;
    const char* m_next;
    const char* m_inputEnd;
    std::uint64_t m_inputEndOffset = 0; // container offset of m_inputEnd

    // Decoded bytes with the window of history before them:
    // [m_output, m_delivered) is history, [m_delivered, m_decoded) waits to
    // be read.
    std::unique_ptr<char[]> m_output;
    char* m_delivered;
    char* m_decoded;
    std::uint64_t m_decodedTotal = 0;
    std::uint64_t m_statedSize = 0;

    Step m_step = Step::Token;
    std::uint64_t m_tokenOffset = 0; // the current sequence's, for its failures
    unsigned m_matchNibble = 0;
    std::uint64_t m_literalsLeft = 0;
    std::uint64_t m_matchLeft = 0;
    std::size_t m_matchDistance = 0;
    ReadFailure m_failure;
};

} // namespace vandrel
