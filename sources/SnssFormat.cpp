/*
 * Reads Chromium's SNSS session log in three layers. CheckSnssHeader, or ReadSnssHeader after it
 * reads the 8 header bytes from a source, accepts only versions 1 and 3. SnssRecords then pulls
 * records from the source just past the header, keeping only a sliding window in memory and
 * skipping marker records. Each payload is decoded either as a fixed C struct through Int32At and
 * its kin, or as a pickle through PickleReader. Payloads are views into the window, so a caller
 * must finish with one before asking for the next.
 */
#include "sources/SnssFormat.h"

#include <algorithm>
#include <utility>

#include "text/Utf8.h"

namespace vandrel {

namespace {

constexpr char kSignature[] = {'S', 'N', 'S', 'S'};
constexpr std::uint8_t kInitialStateMarker = 255;
// The window a file is read through: small at first, so that a small file
// takes little; large once the file fills it. The large one holds a
// record's size field and its largest size, with room to read ahead.
constexpr std::size_t kFirstWindowSize = 4096;
constexpr std::size_t kWindowSize = 256 * 1024;
// The large window must hold the 2 size bytes plus the largest size a 16-bit field can give, so
// that Holds(2 + size) can always succeed once the window is large.
static_assert(kWindowSize >= 2 + 0xFFFF);

std::uint64_t LittleEndian(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t value = 0;
    // Builds the value from the last byte down, so bytes {0x34, 0x12} give 0x1234.
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

const unsigned char* Bytes(std::string_view text, std::size_t offset)
{
    return reinterpret_cast<const unsigned char*>(text.data()) + offset;
}

} // namespace

bool HasSnssSignature(std::string_view bytes)
{
    return bytes.size() >= sizeof kSignature
        && bytes.compare(0, sizeof kSignature, kSignature, sizeof kSignature) == 0;
}

bool CheckSnssHeader(std::string_view file, ReadFailure& failure)
{
    if (file.size() < kSnssHeaderSize || !HasSnssSignature(file)) {
        failure.code = ReadError::NotSnss;
        return false;
    }
    const std::int32_t version = Int32At(file, sizeof kSignature);
    switch (version) {
    case 1: // kFileVersion1
    case 3: // kFileVersionWithMarker
        return true;
    case 2: // kEncryptedFileVersion
    case 4: // kEncryptedFileVersionWithMarker
    case 5: // the encrypted files of Sessions_Encrypted/, 32-bit record sizes
        failure.code = ReadError::SnssEncrypted;
        break;
    default:
        failure.code = ReadError::SnssVersionUnsupported;
        break;
    }
    // Both refusing cases carry the version read; NotSnss above leaves number as it was.
    failure.number = static_cast<std::uint32_t>(version);
    return false;
}

bool ReadSnssHeader(ByteSource& file, ReadFailure& failure)
{
    char header[kSnssHeaderSize];
    std::size_t read = 0;
    // Reads until the header is full or the source gives 0 bytes; a file shorter than the header
    // leaves read below 8, which CheckSnssHeader reports as NotSnss.
    for (std::size_t got = 1; got != 0 && read < sizeof header; read += got)
        got = file.Read(header + read, sizeof header - read);
    return CheckSnssHeader(std::string_view(header, read), failure);
}

SnssRecords::SnssRecords(ByteSource& file)
    : m_file(file), m_window(new char[kFirstWindowSize]), m_capacity(kFirstWindowSize)
{
}

bool SnssRecords::Holds(std::size_t wanted)
{
    if (m_end - m_next >= wanted)
        return true;
    if (m_fileEnded)
        return false;
    // What is left of the window moves to its start, into the large window
    // once the file has filled the small one or a record needs it.
    const bool grow = m_capacity < kWindowSize && (m_end == m_capacity || wanted > m_capacity);
    std::unique_ptr<char[]> larger(grow ? new char[kWindowSize] : nullptr);
    char* start = grow ? larger.get() : m_window.get();
    std::copy(m_window.get() + m_next, m_window.get() + m_end, start);
    if (grow) {
        m_window = std::move(larger);
        m_capacity = kWindowSize;
    }
    m_windowOffset += m_next;
    m_end -= m_next;
    m_next = 0;
    // Fills the whole window, not just wanted bytes, so later records come from memory; a read of
    // 0 marks the file's end for good.
    while (m_end < m_capacity) {
        const std::size_t got = m_file.Read(m_window.get() + m_end, m_capacity - m_end);
        if (got == 0) {
            m_fileEnded = true;
            break;
        }
        m_end += got;
    }
    return m_end >= wanted;
}

bool SnssRecords::Next(SnssRecord& record)
{
    // A clean end with no bytes left ends the records without a notice; any other stop sets
    // m_stopped, so every later call is false at once.
    while (!m_stopped && Holds(1)) {
        const bool sized = Holds(2);
        const std::size_t size =
            sized ? LittleEndian(reinterpret_cast<unsigned char*>(m_window.get() + m_next), 2) : 0;
        // The size counts the command byte, so size 5 means an id and 4 payload bytes; a lone last
        // byte, or a size running past the file's end, is a cut end.
        if (!sized || (size != 0 && !Holds(2 + size))) {
            m_notice.code = ReadError::SnssEndCut;
        } else if (size == 0) {
            m_notice.code = ReadError::SnssEmptyRecord;
        } else {
            record.offset = m_windowOffset + m_next;
            record.command = static_cast<std::uint8_t>(m_window[m_next + 2]);
            // The view points into m_window, which the next Holds may move or replace.
            record.payload = std::string_view(m_window.get() + m_next + 3, size - 1);
            m_next += 2 + size;
            // Markers are counted too, so the notice's number includes them.
            ++m_read;
            if (record.command == kInitialStateMarker)
                continue;
            return true;
        }
        m_notice.offset = m_windowOffset + m_next;
        m_notice.number = m_read;
        m_stopped = true;
    }
    return false;
}

std::int32_t Int32At(std::string_view payload, std::size_t offset)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(LittleEndian(Bytes(payload, offset), 4)));
}

std::int64_t Int64At(std::string_view payload, std::size_t offset)
{
    return static_cast<std::int64_t>(UInt64At(payload, offset));
}

std::uint64_t UInt64At(std::string_view payload, std::size_t offset)
{
    return LittleEndian(Bytes(payload, offset), 8);
}

bool BoolAt(std::string_view payload, std::size_t offset)
{
    return payload[offset] != 0;
}

PickleReader::PickleReader(std::string_view command)
{
    // As base::Pickle takes a buffer: the header is what precedes the last
    // payload-size bytes, and must be a whole number of 4-byte units.
    if (command.size() < 4)
        return;
    // Example: a 24-byte command whose first 4 bytes say 16 has an 8-byte header and its payload
    // in its last 16 bytes; a size of 16 in a 22-byte command leaves a 6-byte header, not a
    // multiple of 4, and nothing is read.
    const std::uint64_t payloadSize = LittleEndian(Bytes(command, 0), 4);
    if (payloadSize >= command.size() || (command.size() - payloadSize) % 4 != 0)
        return;
    m_payload = command.substr(command.size() - payloadSize);
}

const unsigned char* PickleReader::Take(std::size_t size)
{
    // Compares with what is left rather than adding to m_read, so a huge size cannot wrap; a
    // failed take moves to the end so later reads fail too.
    if (size > m_payload.size() - m_read) {
        m_read = m_payload.size();
        return nullptr;
    }
    const unsigned char* taken = Bytes(m_payload, m_read);
    // Rounds up to 4-byte units: 1 becomes 4 and 6 becomes 8. Padding that would run past the end
    // still lets this field succeed and leaves the reader at the end.
    const std::size_t padded = size + (4 - size % 4) % 4;
    m_read = padded > m_payload.size() - m_read ? m_payload.size() : m_read + padded;
    return taken;
}

bool PickleReader::ReadInt32(std::int32_t& value)
{
    const unsigned char* bytes = Take(4);
    if (bytes)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(bytes, 4)));
    return bytes != nullptr;
}

bool PickleReader::ReadUInt32(std::uint32_t& value)
{
    const unsigned char* bytes = Take(4);
    if (bytes)
        value = static_cast<std::uint32_t>(LittleEndian(bytes, 4));
    return bytes != nullptr;
}

bool PickleReader::ReadInt64(std::int64_t& value)
{
    std::uint64_t bits = 0;
    if (!ReadUInt64(bits))
        return false;
    value = static_cast<std::int64_t>(bits);
    return true;
}

bool PickleReader::ReadUInt64(std::uint64_t& value)
{
    const unsigned char* bytes = Take(8);
    if (bytes)
        value = LittleEndian(bytes, 8);
    return bytes != nullptr;
}

bool PickleReader::ReadBool(bool& value)
{
    // A bool is written as a 32-bit number; Chromium reads its first byte.
    const unsigned char* bytes = Take(1);
    if (bytes)
        value = *bytes != 0;
    return bytes != nullptr;
}

bool PickleReader::ReadLength(std::size_t& length)
{
    std::int32_t value = 0;
    if (!ReadInt32(value) || value < 0)
        return false;
    length = static_cast<std::size_t>(value);
    return true;
}

bool PickleReader::ReadString(std::string_view& value)
{
    std::size_t length = 0;
    if (!ReadLength(length))
        return false;
    const unsigned char* bytes = Take(length);
    if (bytes)
        value = std::string_view(reinterpret_cast<const char*>(bytes), length);
    return bytes != nullptr;
}

bool PickleReader::ReadString16Units(std::string_view& units)
{
    std::size_t length = 0;
    if (!ReadLength(length))
        return false;
    // The length counts UTF-16 code units, 2 bytes each.
    const unsigned char* bytes = Take(2 * length);
    if (bytes)
        units = std::string_view(reinterpret_cast<const char*>(bytes), 2 * length);
    return bytes != nullptr;
}

bool PickleReader::ReadString16(std::string& value)
{
    std::string_view units;
    if (!ReadString16Units(units))
        return false;
    value = Utf8OfString16(units);
    return true;
}

std::string Utf8OfString16(std::string_view units)
{
    std::string text;
    // Dividing by 2 drops a trailing odd byte.
    AppendUtf16LittleEndian(reinterpret_cast<const unsigned char*>(units.data()), units.size() / 2,
                            text);
    return text;
}

} // namespace vandrel
