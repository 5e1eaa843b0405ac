#include "testing/MozLz4Writer.h"

#include <stdexcept>

#include <lz4.h>

namespace vandrel::testdata {

std::string MozLz4Container(const std::string& text)
{
    const int size = static_cast<int>(text.size());
    std::string file("mozLz40\0", 8);
    for (int shift = 0; shift < 32; shift += 8)
        file += static_cast<char>((static_cast<unsigned>(size) >> shift) & 0xFF);
    const std::size_t header = file.size();
    file.resize(header + static_cast<std::size_t>(LZ4_compressBound(size)));
    const int block =
        LZ4_compress_default(text.data(), &file[header], size, LZ4_compressBound(size));
    if (block <= 0)
        throw std::runtime_error("LZ4 could not compress the text");
    file.resize(header + static_cast<std::size_t>(block));
    return file;
}

} // namespace vandrel::testdata
