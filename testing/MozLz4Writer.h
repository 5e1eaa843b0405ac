#pragma once

#include <cstdint>
#include <string>

// Firefox's compressed JSON container as its lz4.js writes it, for the tests
// and the benchmark: "mozLz40\0", the size of text as a 32-bit little-endian
// number, then text as one LZ4 block.
namespace vandrel::testdata {

std::string MozLz4Container(const std::string& text);

// The container's header stating statedSize, then block as it is: a block
// written by hand, or a size that lies.
std::string MozLz4ContainerAround(std::uint32_t statedSize, const std::string& block);

} // namespace vandrel::testdata
