#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/ReadFailure.h"

namespace vandrel {

// Chromium's session command log (components/sessions/core/
// command_storage_backend.cc): "SNSS", a 32-bit version, then records of a
// 16-bit size, an 8-bit command id and the command's payload, the size
// counting the id and the payload. All numbers little-endian, as every
// platform Chromium writes on has them.

constexpr std::size_t kSnssHeaderSize = 8;

// Whether bytes begin with "SNSS".
bool HasSnssSignature(std::string_view bytes);

// Checks the header of file: false with NotSnss, SnssEncrypted (versions 2,
// 4 and 5: records sealed with a key only the browser holds) or
// SnssVersionUnsupported. Versions 1 and 3 are read; 3 adds a marker record
// (command 255) after the initial state, which the records skip.
bool CheckSnssHeader(std::string_view file, ReadFailure& failure);

struct SnssRecord
{
    std::uint8_t command = 0;
    std::string_view payload;
    std::uint64_t offset = 0; // of the record's size field in the file
};

// The records of a file whose header was checked, in order, without the
// marker. Reading stops at the end of the file, or before a record that the
// file ends inside or one of size 0: Notice() then says so, as Chromium
// restores what came before such an end.
class SnssRecords
{
public:
    explicit SnssRecords(std::string_view file) : m_file(file), m_next(kSnssHeaderSize) {}
    // The next record; false when there is none.
    bool Next(SnssRecord& record);
    // ReadError::None, SnssEndCut or SnssEmptyRecord, once Next was false.
    const ReadFailure& Notice() const { return m_notice; }

private:
    std::string_view m_file;
    std::size_t m_next;
    std::uint64_t m_read = 0;
    ReadFailure m_notice;
};

// A fixed-size payload, a C struct written as memory holds it: its numbers
// at their offsets, with the padding between them. Used only once the size
// matched the struct's exactly.
std::int32_t Int32At(std::string_view payload, std::size_t offset);
std::int64_t Int64At(std::string_view payload, std::size_t offset);
std::uint64_t UInt64At(std::string_view payload, std::size_t offset);
bool BoolAt(std::string_view payload, std::size_t offset);

// A payload read as base::PickleIterator reads a base::Pickle: a 32-bit
// payload size, then fields each padded to 4 bytes; strings as a 32-bit
// length and the bytes, UTF-16 strings as a length in code units. Each Read
// is false once a field does not fit, and so is every later one.
class PickleReader
{
public:
    // A payload whose size field does not fit it reads nothing.
    explicit PickleReader(std::string_view command);

    bool ReadInt32(std::int32_t& value);
    bool ReadUInt32(std::uint32_t& value);
    bool ReadInt64(std::int64_t& value);
    bool ReadUInt64(std::uint64_t& value);
    bool ReadBool(bool& value);
    bool ReadString(std::string_view& value);
    // As UTF-8; an unpaired surrogate becomes U+FFFD.
    bool ReadString16(std::string& value);

private:
    // The next size bytes, then past them and their padding; nullptr (and at
    // the end) when they do not fit.
    const unsigned char* Take(std::size_t size);
    bool ReadLength(std::size_t& length);

    std::string_view m_payload;
    std::size_t m_read = 0;
};

} // namespace vandrel
