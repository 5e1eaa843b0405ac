/*
 * Builds Firefox's mozLz4 containers for tests: the text is compressed as one LZ4 block, and the
 * 8-byte magic and the stated size are put in front of it.
 */
#include "testing/MozLz4Writer.h"

#include <stdexcept>

#include <lz4.h>

namespace vandrel::testdata {

std::string MozLz4Container(const std::string& text)
{
    const int size = static_cast<int>(text.size());
    std::string block(static_cast<std::size_t>(LZ4_compressBound(size)), '\0');
    const int blockSize =
        LZ4_compress_default(text.data(), &block[0], size, LZ4_compressBound(size));
    if (blockSize <= 0)
        throw std::runtime_error("LZ4 could not compress the text");
    block.resize(static_cast<std::size_t>(blockSize));
    return MozLz4ContainerAround(static_cast<std::uint32_t>(size), block);
}

std::string MozLz4ContainerAround(std::uint32_t statedSize, const std::string& block)
{
    std::string file("mozLz40\0", 8);
    // The size is written lowest byte first, so 0x01020304 becomes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        file += static_cast<char>((statedSize >> shift) & 0xFF);
    return file + block;
}

} // namespace vandrel::testdata
