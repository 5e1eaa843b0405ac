/*
 * Feeds a container held in memory to the program's mozLz4 decoder at most piece bytes per read,
 * and collects the decoded text readSize bytes at a time. The header is read first. Only when the
 * header is accepted does the loop run, until Read returns zero, and then the source's failure is
 * recorded beside what was delivered.
 */
#include "testing/MozLz4Pieces.h"

#include <algorithm>

#include "session/ByteSources.h"
#include "session/MozLz4File.h"

namespace vandrel::testdata {

namespace {

// Bytes in memory handed out at most piece bytes a read, as a file read in
// small pieces would.
class PiecesSource : public ByteSource
{
public:
    PiecesSource(const std::string& bytes, std::size_t piece)
        : m_memory(bytes.data(), bytes.size()), m_piece(piece)
    {
    }
    std::size_t Read(char* bytes, std::size_t size) override
    {
        // Capping every request at m_piece makes the decoder meet short reads. For example, piece
        // 3 answers a request for 10 bytes with at most 3.
        return m_memory.Read(bytes, std::min(size, m_piece));
    }

private:
    MemorySource m_memory;
    std::size_t m_piece;
};

} // namespace

DecodedContainer DecodeInPieces(const std::string& container, std::size_t piece,
                                std::size_t readSize)
{
    PiecesSource pieces(container, piece);
    MozLz4Source source(pieces);
    DecodedContainer result;
    result.headerRead = source.ReadHeader(container.size(), result.failure);
    if (!result.headerRead)
        return result;
    std::string buffer(readSize, '\0');
    for (std::size_t read; (read = source.Read(&buffer[0], readSize)) != 0;)
        result.contents.append(buffer, 0, read);
    result.failure = source.Failure();
    return result;
}

} // namespace vandrel::testdata
