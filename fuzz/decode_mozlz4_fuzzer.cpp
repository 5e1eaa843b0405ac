// The decoder of Firefox's compressed container over arbitrary bytes, taken
// as a whole container and as the LZ4 block of one: every input decodes or
// fails with a code of its header or its block, at a byte inside the
// container, never having delivered more than the stated size; the answer is
// the same whatever the pieces the container is read in and the decoded
// bytes are asked for in; a block that ends short of the stated size decodes
// whole under a header that states what it held; and a block that liblz4's
// LZ4_decompress_safe decodes decodes to the same bytes, unless it holds a
// match distance of 0, which liblz4 takes and the decoder refuses. (liblz4
// also refuses blocks whose last 12 bytes break its rules for a block's end,
// which the decoder reads.)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <lz4.h>

#include "FuzzSupport.h"
#include "session/MozLz4File.h"
#include "testing/MozLz4Pieces.h"
#include "testing/MozLz4Writer.h"

using namespace vandrel;
using vandrel::testdata::DecodedContainer;
using vandrel::testdata::DecodeInPieces;
using vandrel::testdata::MozLz4ContainerAround;

namespace {

// liblz4 is asked for at most this much.
constexpr std::size_t kMaxCompared = std::size_t{16} << 20;

bool IsHeaderFailure(ReadError code)
{
    return code == ReadError::NotMozLz4 || code == ReadError::MozLz4HeaderCut
        || code == ReadError::MozLz4SizeImplausible;
}

bool IsBlockFailure(ReadError code)
{
    return code == ReadError::MozLz4BlockCut || code == ReadError::MozLz4BadMatchOffset
        || code == ReadError::MozLz4BeyondStatedSize || code == ReadError::MozLz4SizeMismatch;
}

bool SameFailure(const ReadFailure& left, const ReadFailure& right)
{
    return left.code == right.code && left.offset == right.offset && left.number == right.number
        && left.otherNumber == right.otherNumber;
}

// Decodes container in pieces chosen by choice and once more in large ones:
// the same answer both times, and what every answer promises.
DecodedContainer CheckedDecode(const std::string& container, std::uint8_t choice)
{
    const DecodedContainer decoded = DecodeInPieces(container, 1 + choice % 13, 1 + choice * 131);
    const DecodedContainer large = DecodeInPieces(container, 65536, 32768);
    FUZZ_CHECK(decoded.headerRead == large.headerRead);
    FUZZ_CHECK(SameFailure(decoded.failure, large.failure));
    FUZZ_CHECK(decoded.contents == large.contents);
    FUZZ_CHECK(!decoded.failure || !ReadFailureText(decoded.failure).empty());
    if (!decoded.headerRead) {
        FUZZ_CHECK(IsHeaderFailure(decoded.failure.code) && decoded.contents.empty());
        return decoded;
    }
    std::uint64_t stated = 0;
    for (int i = 0; i < 4; ++i)
        stated |= std::uint64_t{static_cast<std::uint8_t>(container[8 + i])} << (8 * i);
    FUZZ_CHECK(decoded.contents.size() <= stated);
    if (!decoded.failure) {
        FUZZ_CHECK(decoded.contents.size() == stated);
    } else {
        FUZZ_CHECK(IsBlockFailure(decoded.failure.code));
        FUZZ_CHECK(decoded.failure.offsetIn == OffsetIn::File);
        FUZZ_CHECK(decoded.failure.offset >= kMozLz4HeaderSize
                   && decoded.failure.offset <= container.size());
    }
    return decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::uint8_t choice = size ? data[size - 1] : 0;
    CheckedDecode(bytes, choice);

    // The bytes as a block under a header stating the most a block of their
    // size can hold: the block ends short of it, or fails on its own.
    const std::uint64_t most = std::min<std::uint64_t>(size * 255 + 64, 0xFFFFFFFF);
    const DecodedContainer whole =
        CheckedDecode(MozLz4ContainerAround(static_cast<std::uint32_t>(most), bytes), choice);
    const ReadFailure& failure = whole.failure;
    if (failure.code == ReadError::MozLz4SizeMismatch) {
        FUZZ_CHECK(failure.number == whole.contents.size() && failure.otherNumber == most);
        const DecodedContainer exact = CheckedDecode(
            MozLz4ContainerAround(static_cast<std::uint32_t>(failure.number), bytes), choice);
        FUZZ_CHECK(!exact.failure && exact.contents == whole.contents);
    }

    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(most, kMaxCompared));
    std::string expected(room, '\0');
    const int decoded = LZ4_decompress_safe(bytes.data(), &expected[0], static_cast<int>(size),
                                            static_cast<int>(room));
    // liblz4 takes a distance of 0 for the bytes at the output's end, not
    // yet written, which the decoder refuses.
    const bool distanceZero =
        failure.code == ReadError::MozLz4BadMatchOffset && failure.number == 0;
    if (decoded >= 0 && !distanceZero) {
        expected.resize(static_cast<std::size_t>(decoded));
        FUZZ_CHECK(whole.contents == expected);
        FUZZ_CHECK(failure.code == ReadError::MozLz4SizeMismatch
                   || (!failure && expected.size() == most));
    }
    return 0;
}
