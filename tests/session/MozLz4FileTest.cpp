// Firefox's compressed container decoded as it is read: blocks that liblz4
// wrote for inputs of every shape, read through pieces so small and odd that
// the pieces end inside tokens, lengths and offsets; blocks written by hand
// for the edges (a match 65,535 bytes back, overlapping matches); and the
// damaged blocks the decoder refuses, each with its code and place.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "SessionReading.h"
#include "session/MozLz4File.h"
#include "testing/MozLz4Pieces.h"
#include "testing/MozLz4Writer.h"

using namespace vandrel;

using vandrel::test::Fields;
using vandrel::testdata::DecodedContainer;
using vandrel::testdata::DecodeInPieces;
using vandrel::testdata::MozLz4Container;
using vandrel::testdata::MozLz4ContainerAround;

namespace {

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string Repeated(const std::string& pattern, std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += pattern;
    text.resize(size);
    return text;
}

// Firefox's state of many tabs: text with matches near and far.
std::string StateText(std::size_t size)
{
    std::string text = R"({"windows":[{"tabs":[)";
    for (int tab = 0; text.size() < size; ++tab)
        text += R"({"entries":[{"url":"https://site)" + std::to_string(tab % 97) + ".example/page/"
            + std::to_string(tab) + R"(","title":"Page )" + std::to_string(tab * 7919 % 10007)
            + R"("}],"index":1},)";
    text.back() = ']';
    return text + "}]}";
}

// The sizes the container is read in and the decoded bytes asked for: single
// bytes, odd sizes that end pieces inside every field, and the usual ones.
const std::pair<std::size_t, std::size_t> kPieceAndReadSizes[] = {
    {1, 1}, {2, 7}, {3, 32768}, {5, 100003}, {13, 4099}, {4097, 1}, {65536, 32768},
};

// Decodes container in each of kPieceAndReadSizes: it delivers contents, then
// ends with failure (none: the block decoded to exactly the stated size).
void ExpectDecoded(const std::string& container, const std::string& contents,
                   const ReadFailure& failure = ReadFailure())
{
    for (const auto& [piece, readSize] : kPieceAndReadSizes) {
        SCOPED_TRACE("pieces of " + std::to_string(piece) + ", reads of "
                     + std::to_string(readSize));
        const DecodedContainer decoded = DecodeInPieces(container, piece, readSize);
        EXPECT_TRUE(decoded.headerRead);
        EXPECT_EQ(Fields(decoded.failure), Fields(failure));
        ASSERT_EQ(decoded.contents.size(), contents.size());
        EXPECT_TRUE(decoded.contents == contents);
    }
}

TEST(MozLz4Source, DecodesWhatLiblz4WroteReadInAnyPieces)
{
    const std::string random = RandomBytes(65000, 7);
    const struct
    {
        const char* label;
        std::string text;
        // At most this many bytes in the block: the block holds the matches
        // the case is about (a long run, a repeat from far back).
        std::size_t blockAtMost;
    } cases[] = {
        {"empty", "", 1},
        {"one byte", "{", 2},
        {"a long run: overlapping matches 1 byte back", std::string(1 << 20, 'a'), 5000},
        {"2 bytes back", Repeated("ab", 300000), 1500},
        {"3 bytes back", Repeated("abc", 300001), 1500},
        {"4 bytes back", Repeated("abcd", 300002), 1500},
        {"a repeat 65,000 bytes back", random + random, 65000 + 800},
        {"incompressible", RandomBytes(300000, 11), 302000},
        {"Firefox's state over many windows of history", StateText(1500000), 600000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string container = MozLz4Container(c.text);
        EXPECT_LE(container.size() - kMozLz4HeaderSize, c.blockAtMost);
        ExpectDecoded(container, c.text);
    }
}

// One byte of a block: a token (literals' length << 4 | match length - 4) or
// a length's extra byte.
std::string Byte(unsigned value)
{
    return std::string(1, static_cast<char>(value));
}

// A sequence's two bytes of match distance, least significant first.
std::string Distance(unsigned distance)
{
    return Byte(distance & 0xFF) + Byte(distance >> 8);
}

TEST(MozLz4Source, DecodesHandWrittenSequences)
{
    const std::string far = RandomBytes(65535, 3);
    const struct
    {
        const char* label;
        std::string container;
        std::string contents;
    } cases[] = {
        {"literals only", MozLz4ContainerAround(5, Byte(0x50) + "hello"), "hello"},
        // 4 literals, then 5 bytes from 4 back (one byte of them its own
        // output), then the last literal.
        {"a match overlapping itself",
         MozLz4ContainerAround(10, Byte(0x41) + "abcd" + Distance(4) + Byte(0x10) + "!"),
         "abcdabcda!"},
        // 15 + 255 + 10 literals, a match of 15 + 4 + 255 + 1 bytes 1 back.
        {"lengths in extra bytes",
         MozLz4ContainerAround(280 + 275,
                               Byte(0xFF) + Byte(255) + Byte(10) + std::string(280, 'x')
                                   + Distance(1) + Byte(255) + Byte(1) + Byte(0x00)),
         std::string(280 + 275, 'x')},
        // 65,535 literals (15 + 256 * 255 + 240), then 65,535 bytes (4 + 15
        // + 256 * 255 + 236) from as far back as a match reaches, then the
        // last literals.
        {"a match 65,535 bytes back",
         MozLz4ContainerAround(2 * 65535 + 3,
                               Byte(0xFF) + std::string(256, '\xFF') + Byte(240) + far
                                   + Distance(65535) + std::string(256, '\xFF') + Byte(236)
                                   + Byte(0x30) + "end"),
         far + far + "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectDecoded(c.container, c.contents);
    }
}

// A failure of the block: code, the byte in the container, numbers.
ReadFailure BlockFailure(ReadError code, std::uint64_t offset, std::uint64_t number = 0,
                         std::uint64_t otherNumber = 0)
{
    ReadFailure failure;
    failure.code = code;
    failure.offset = offset;
    failure.number = number;
    failure.otherNumber = otherNumber;
    return failure;
}

TEST(MozLz4Source, RefusesADamagedBlockWithItsPlace)
{
    // The block begins at byte 12, after the header.
    const struct
    {
        const char* label;
        std::string container;
        std::string delivered; // before the failure
        ReadFailure failure;
    } cases[] = {
        {"no block", MozLz4ContainerAround(0, ""), "", BlockFailure(ReadError::MozLz4BlockCut, 12)},
        {"literals past the end", MozLz4ContainerAround(5, Byte(0x50) + "abc"), "abc",
         BlockFailure(ReadError::MozLz4BlockCut, 16)},
        {"a length's bytes past the end", MozLz4ContainerAround(300, Byte(0xF0) + Byte(255)), "",
         BlockFailure(ReadError::MozLz4BlockCut, 14)},
        {"the distance cut", MozLz4ContainerAround(8, Byte(0x40) + "abcd" + Byte(4)), "abcd",
         BlockFailure(ReadError::MozLz4BlockCut, 18)},
        {"the block ends after a match",
         MozLz4ContainerAround(8, Byte(0x40) + "abcd" + Distance(4)), "abcdabcd",
         BlockFailure(ReadError::MozLz4BlockCut, 19)},
        {"a distance of 0",
         MozLz4ContainerAround(9, Byte(0x40) + "abcd" + Distance(0) + Byte(0x10) + "!"), "abcd",
         BlockFailure(ReadError::MozLz4BadMatchOffset, 12, 0, 4)},
        // "ab" and 4 bytes from 2 back; then "cdef" and a match from 11 back
        // where 10 bytes are decoded.
        {"a distance before the start",
         MozLz4ContainerAround(14,
                               Byte(0x20) + "ab" + Distance(2) + Byte(0x40) + "cdef" + Distance(11)
                                   + Byte(0x10) + "!"),
         "abababcdef", BlockFailure(ReadError::MozLz4BadMatchOffset, 17, 11, 10)},
        {"literals beyond the stated size", MozLz4ContainerAround(3, Byte(0x40) + "abcd"), "",
         BlockFailure(ReadError::MozLz4BeyondStatedSize, 12, 3)},
        {"a match beyond the stated size",
         MozLz4ContainerAround(6, Byte(0x40) + "abcd" + Distance(4) + Byte(0x10) + "!"), "abcd",
         BlockFailure(ReadError::MozLz4BeyondStatedSize, 12, 6)},
        {"less than the stated size", MozLz4ContainerAround(5, Byte(0x40) + "abcd"), "abcd",
         BlockFailure(ReadError::MozLz4SizeMismatch, 17, 4, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectDecoded(c.container, c.delivered, c.failure);
    }
}

TEST(MozLz4Source, RefusesAHeaderWithItsReason)
{
    const std::string hello = Byte(0x50) + "hello";
    const struct
    {
        const char* label;
        std::string container;
        ReadFailure failure;
    } cases[] = {
        {"wrong magic", "mozLz41" + MozLz4ContainerAround(5, hello).substr(7),
         BlockFailure(ReadError::NotMozLz4, 0)},
        {"shorter than the magic", "mozLz", BlockFailure(ReadError::NotMozLz4, 0)},
        {"header cut", MozLz4ContainerAround(5, "").substr(0, 10),
         BlockFailure(ReadError::MozLz4HeaderCut, 0)},
        // 6 bytes of block decode to at most 6 * 255 + 64.
        {"a size no block of its size holds", MozLz4ContainerAround(1595, hello),
         BlockFailure(ReadError::MozLz4SizeImplausible, 0, 1595, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedContainer decoded = DecodeInPieces(c.container, 3, 7);
        EXPECT_FALSE(decoded.headerRead);
        EXPECT_EQ(Fields(decoded.failure), Fields(c.failure));
    }
    // The largest size those 6 bytes can hold is taken.
    EXPECT_TRUE(DecodeInPieces(MozLz4ContainerAround(1594, hello), 3, 7).headerRead);
}

} // namespace
