/*
 * Implements the byte sources a ReadBuffer pulls from: a stream's buffer, borrowed memory, owned
 * text, an already read prefix followed by another source, and a session file. Each Read copies at
 * most size bytes and returns how many it gave, zero once nothing is left. SessionFileSource must
 * be opened before it is read; it counts the bytes it hands out, and ReadRest and
 * ReadWholeUnchanged both rely on that count.
 */
#include "session/ByteSources.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vandrel {

StreamSource::StreamSource(std::istream& stream) : m_buffer(stream.rdbuf())
{
    if (!stream || !m_buffer)
        throw std::runtime_error("Failed to create ReadBuffer - stream not open");
}

std::size_t StreamSource::Read(char* bytes, std::size_t size)
{
    // sgetn may give fewer bytes than asked; a zero or negative count is returned as 0, the end.
    const std::streamsize read = m_buffer->sgetn(bytes, static_cast<std::streamsize>(size));
    return read > 0 ? static_cast<std::size_t>(read) : 0;
}

std::size_t MemorySource::Read(char* bytes, std::size_t size)
{
    // With 10 bytes left and size 4096, this copies 10, and every later call returns 0.
    const std::size_t read = std::min(size, static_cast<std::size_t>(m_end - m_next));
    std::memcpy(bytes, m_next, read);
    m_next += read;
    return read;
}

std::size_t TextSource::Read(char* bytes, std::size_t size)
{
    size = std::min(size, m_text.size() - m_read);
    std::memcpy(bytes, m_text.data() + m_read, size);
    m_read += size;
    return size;
}

std::size_t PrefixedSource::Read(char* bytes, std::size_t size)
{
    const std::size_t fromPrefix = std::min(size, m_prefix.size() - m_used);
    // A read never mixes prefix and rest: it returns only prefix bytes until they are used up.
    if (fromPrefix == 0)
        return m_rest.Read(bytes, size);
    std::memcpy(bytes, m_prefix.data() + m_used, fromPrefix);
    m_used += fromPrefix;
    return fromPrefix;
}

std::uint64_t PrefixedSource::RemainingBound() const
{
    const std::uint64_t rest = m_rest.RemainingBound();
    // A zero bound from the rest stays zero instead of becoming the prefix's unused count.
    return rest ? rest + (m_prefix.size() - m_used) : 0;
}

SessionFileSource::SessionFileSource(std::size_t readSize) : m_readSize(readSize)
{
}

bool SessionFileSource::Open(const FilePath& path, ReadFailure& failure)
{
    switch (m_file.Open(path)) {
    case InputFile::Opening::Opened:
        return true;
    case InputFile::Opening::CannotOpen:
        failure.code = ReadError::CannotOpen;
        failure.detail = m_file.SystemWords();
        return false;
    case InputFile::Opening::NotRegularFile:
        failure.code = ReadError::NotRegularFile;
        return false;
    case InputFile::Opening::NameHasZeroByte:
        failure.code = ReadError::NameHasZeroByte;
        return false;
    }
    return false;
}

std::string SessionFileSource::ReadRest()
{
    // Sized from the size at open minus what was read; 0 when more than that was already read.
    std::string bytes(static_cast<std::size_t>(Size() > m_read ? Size() - m_read : 0), '\0');
    std::size_t read = 0;
    // got starts at 1 only to enter the loop; a zero read (the file shrank) ends it early, and the
    // resize drops the unfilled tail.
    for (std::size_t got = 1; got != 0 && read < bytes.size(); read += got)
        got = Read(&bytes[read], bytes.size() - read);
    bytes.resize(read);
    return bytes;
}

bool SessionFileSource::ReadWholeUnchanged() const
{
    return m_read == m_file.Size() && m_file.UnchangedSinceOpen();
}

std::size_t SessionFileSource::Read(char* bytes, std::size_t size)
{
    const std::size_t read = m_file.Read(bytes, size < m_readSize ? size : m_readSize);
    m_read += read;
    return read;
}

std::uint64_t SessionFileSource::RemainingBound() const
{
    // A file that grows while it is read makes the bound too small; that
    // costs only a reallocation.
    return m_file.Size() > m_read ? m_file.Size() - m_read : 1;
}

} // namespace vandrel
