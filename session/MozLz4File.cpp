#include "session/MozLz4File.h"

#include <climits>
#include <cstring>
#include <new>

#include <lz4.h>

namespace vandrel {

namespace {

// An LZ4 block decodes to at most about 255 bytes per byte: a match's length
// grows by 255 for each length byte.
constexpr std::uint64_t kMaxExpansion = 255;
constexpr std::uint64_t kExpansionSlack = 64;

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

bool DecompressMozLz4(const char* file, std::size_t size, MozLz4Contents& contents,
                      ReadFailure& failure)
{
    if (!HasMozLz4Magic(file, size)) {
        failure.code = ReadError::NotMozLz4;
        return false;
    }
    if (size < kMozLz4HeaderSize) {
        failure.code = ReadError::MozLz4HeaderCut;
        return false;
    }
    const auto* sizeField = reinterpret_cast<const unsigned char*>(file + sizeof kMozLz4Magic);
    const std::uint64_t stated = std::uint64_t{sizeField[0]} | std::uint64_t{sizeField[1]} << 8
        | std::uint64_t{sizeField[2]} << 16 | std::uint64_t{sizeField[3]} << 24;
    const std::uint64_t block = size - kMozLz4HeaderSize;
    if (block > INT_MAX || stated >= INT_MAX || stated > block * kMaxExpansion + kExpansionSlack) {
        failure.code = ReadError::MozLz4SizeImplausible;
        failure.number = stated;
        failure.otherNumber = block;
        return false;
    }
    contents.bytes.reset(new (std::nothrow) char[stated + 1]);
    if (!contents.bytes) {
        failure.code = ReadError::MozLz4NoMemory;
        failure.number = stated;
        return false;
    }
    // One byte more room than stated, so that a block that decodes to more
    // is told apart from one that decodes to exactly the size.
    const int decoded = LZ4_decompress_safe(file + kMozLz4HeaderSize, contents.bytes.get(),
                                            static_cast<int>(block), static_cast<int>(stated + 1));
    if (decoded < 0 || static_cast<std::uint64_t>(decoded) != stated) {
        contents.bytes.reset();
        failure.code = decoded < 0 ? ReadError::MozLz4Damaged : ReadError::MozLz4SizeMismatch;
        failure.number = decoded < 0 ? 0 : static_cast<std::uint64_t>(decoded);
        failure.otherNumber = stated;
        return false;
    }
    contents.size = static_cast<std::size_t>(stated);
    return true;
}

} // namespace vandrel
