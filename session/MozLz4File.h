#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// A container's decompressed contents.
struct MozLz4Contents
{
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

// Decompresses a whole container (magic included) into contents: false with
// the failure when the magic is wrong, the stated size is more than the block
// could ever decode to, or the block does not decode to exactly that size.
bool DecompressMozLz4(const char* file, std::size_t size, MozLz4Contents& contents,
                      ReadFailure& failure);

} // namespace vandrel
