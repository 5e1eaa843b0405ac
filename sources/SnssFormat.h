#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "session/ReadBuffer.h"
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

// Reads the header from the start of file and checks it as CheckSnssHeader
// does. Throws what the source throws.
bool ReadSnssHeader(ByteSource& file, ReadFailure& failure);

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
// marker, read from the file as they come: only a window of the file is in
// memory, never the whole (a Session_ file grows to hundreds of megabytes).
// Reading stops at the end of the file, or before a record that the file
// ends inside or one of size 0: Notice() then says so, as Chromium restores
// what came before such an end. Throws what the source throws.
class SnssRecords
{
public:
    // file is read from just after its header.
    explicit SnssRecords(ByteSource& file);
    // The next record, its payload valid until the next call; false when
    // there is none.
    bool Next(SnssRecord& record);
    // ReadError::None, SnssEndCut or SnssEmptyRecord, once Next was false.
    const ReadFailure& Notice() const { return m_notice; }

private:
    // Whether wanted bytes from m_next are in the window, reading on when
    // they are not yet; false when the file ends before.
    bool Holds(std::size_t wanted);

    ByteSource& m_file;
    std::unique_ptr<char[]> m_window;
    std::size_t m_capacity;
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::uint64_t m_windowOffset = kSnssHeaderSize; // the file offset of the window's start
    bool m_fileEnded = false;
    bool m_stopped = false;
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

// Units as ReadString16Units gives them, as UTF-8; an unpaired surrogate
// becomes U+FFFD.
std::string Utf8OfString16(std::string_view units);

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
    // The UTF-16 code units as the payload holds them, 2 bytes each, for
    // a text converted later (Utf8OfString16) or never.
    bool ReadString16Units(std::string_view& units);

private:
    // The next size bytes, then past them and their padding; nullptr (and at
    // the end) when they do not fit.
    const unsigned char* Take(std::size_t size);
    bool ReadLength(std::size_t& length);

    std::string_view m_payload;
    std::size_t m_read = 0;
};

} // namespace vandrel
