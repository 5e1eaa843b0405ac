#pragma once

#include <cstddef>
#include <string>

#include "session/ReadFailure.h"

// Firefox's compressed container decoded by the program's decoder, read in
// pieces of a chosen size: for the tests and the fuzz targets, which move the
// pieces' ends through tokens, lengths and distances.
namespace vandrel::testdata {

struct DecodedContainer
{
    bool headerRead = false;
    std::string contents; // what was delivered, up to a failure
    ReadFailure failure;  // the header's, or the block's after the last read
};

// Decodes container, reading it piece bytes at a time and asking for
// readSize decoded bytes at a time.
DecodedContainer DecodeInPieces(const std::string& container, std::size_t piece,
                                std::size_t readSize);

} // namespace vandrel::testdata
