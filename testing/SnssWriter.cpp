/*
 * Lays out Chromium SNSS records byte by byte for tests, with every number passing through Le
 * little-endian. Fixed-layout payloads join its output with explicit padding. PickleWriter appends
 * 4-byte-aligned fields and puts the total size in front only when Bytes is called. Each command
 * builder returns an id and a payload, and SnssFile appends each one as a 2-byte size, the id byte
 * and the payload after the "SNSS" magic and version.
 */
#include "testing/SnssWriter.h"

#include <stdexcept>

namespace vandrel::testdata {

namespace {

// Little-endian bytes of value, size of them.
std::string Le(std::uint64_t value, std::size_t size)
{
    std::string bytes;
    // Byte i holds bits 8i to 8i+7, lowest first, so Le(0x1234, 2) gives 34 12; bits beyond size
    // bytes are dropped.
    for (std::size_t i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string I32(std::int32_t value)
{
    // The cast to unsigned keeps the two's-complement bits, so I32(-1) gives FF FF FF FF.
    return Le(static_cast<std::uint32_t>(value), 4);
}

std::string I64(std::int64_t value)
{
    return Le(static_cast<std::uint64_t>(value), 8);
}

// Four zero bytes that stand between a 32-bit id and a following 64-bit field aligned to 8.
const std::string kPad4(4, '\0');

// The many structs of two 32-bit numbers (IDAndIndexPayload and others).
SnssCommand IdAndIndex(std::uint8_t id, std::int32_t first, std::int32_t second)
{
    return {id, I32(first) + I32(second)};
}

// A bool field and the padding after it to the struct's 4-byte end.
std::string BoolField(bool value)
{
    return std::string(1, value ? '\1' : '\0') + std::string(3, '\0');
}

PickleWriter Navigation(std::int32_t tab, std::int32_t index, std::string_view url,
                        std::u16string_view title)
{
    PickleWriter pickle;
    // The tab, index, URL and title come first, and every later field is a fixed value, so two
    // navigations differ only in these four.
    pickle.Int32(tab).Int32(index).String(url).String16(title);
    pickle.String("").Int32(0);                             // page state, transition (link)
    pickle.Int32(0).String("").Int32(2);                    // type mask, referrer, obsolete policy
    pickle.String("").Bool(false).Int64(13380000000000000); // original URL, UA, time
    pickle.String16(u"").Int32(200).Int32(0).Int32(0);      // search terms, status, policy, map
    pickle.Int64(-1).Int64(-1).Int64(-1).Int32(0);          // task ids, children
    return pickle;
}

} // namespace

PickleWriter& PickleWriter::Raw(std::string_view bytes)
{
    m_payload += bytes;
    // Pads the field to a multiple of 4: 5 bytes get 3 zeros, and 8 bytes get none because (4 - 0)
    // % 4 is 0.
    m_payload.append((4 - bytes.size() % 4) % 4, '\0');
    return *this;
}

PickleWriter& PickleWriter::Int32(std::int32_t value)
{
    return Raw(I32(value));
}

PickleWriter& PickleWriter::UInt32(std::uint32_t value)
{
    return Raw(Le(value, 4));
}

PickleWriter& PickleWriter::Int64(std::int64_t value)
{
    return Raw(I64(value));
}

PickleWriter& PickleWriter::UInt64(std::uint64_t value)
{
    return Raw(Le(value, 8));
}

PickleWriter& PickleWriter::Bool(bool value)
{
    return Int32(value ? 1 : 0);
}

PickleWriter& PickleWriter::String(std::string_view value)
{
    // The length counts bytes and comes before the text, with the padding after the text, so
    // "abcde" takes 4 + 5 + 3 = 12 bytes.
    Int32(static_cast<std::int32_t>(value.size()));
    return Raw(value);
}

PickleWriter& PickleWriter::String16(std::u16string_view value)
{
    // Here the length counts UTF-16 units, not bytes: u"ab" writes 2, then 4 bytes of text.
    Int32(static_cast<std::int32_t>(value.size()));
    std::string bytes;
    for (const char16_t unit : value)
        bytes += Le(unit, 2);
    return Raw(bytes);
}

std::string PickleWriter::Bytes() const
{
    // The 4-byte size counts the payload alone and is made afresh on each call, so fields can
    // still be appended after Bytes.
    return Le(m_payload.size(), 4) + m_payload;
}

SnssFile::SnssFile(std::int32_t version) : m_bytes("SNSS" + I32(version))
{
}

SnssFile& SnssFile::Add(const SnssCommand& command)
{
    // The 16-bit size includes the id byte, so a payload holds at most 65534 bytes; a larger one
    // throws before anything is appended, leaving the file as it was.
    const std::size_t size = command.payload.size() + 1;
    if (size > 0xFFFF)
        throw std::length_error("an SNSS record holds at most 65535 bytes");
    m_bytes += Le(size, 2);
    m_bytes += static_cast<char>(command.id);
    m_bytes += command.payload;
    return *this;
}

SnssFile& SnssFile::Marker()
{
    // A record of size 1: the id byte and no payload.
    return Add({255, ""});
}

SnssCommand SetTabWindow(std::int32_t window, std::int32_t tab)
{
    return IdAndIndex(0, window, tab);
}

SnssCommand SetTabIndexInWindow(std::int32_t tab, std::int32_t index)
{
    return IdAndIndex(2, tab, index);
}

SnssCommand TabNavigationPathPrunedFromBack(std::int32_t tab, std::int32_t index)
{
    return IdAndIndex(5, tab, index);
}

SnssCommand UpdateTabNavigation(std::int32_t tab, std::int32_t index, std::string_view url,
                                std::u16string_view title)
{
    return {6, Navigation(tab, index, url, title).Bytes()};
}

SnssCommand SetSelectedNavigationIndex(std::int32_t tab, std::int32_t index)
{
    return IdAndIndex(7, tab, index);
}

SnssCommand SetSelectedTabInIndex(std::int32_t window, std::int32_t index)
{
    return IdAndIndex(8, window, index);
}

SnssCommand SetWindowType(std::int32_t window, std::int32_t type)
{
    return IdAndIndex(9, window, type);
}

SnssCommand SetWindowBounds2(std::int32_t window, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height, bool maximized)
{
    // Five int32 fields and the padded bool make a 24-byte payload.
    return {10, I32(window) + I32(x) + I32(y) + I32(width) + I32(height) + BoolField(maximized)};
}

SnssCommand TabNavigationPathPrunedFromFront(std::int32_t tab, std::int32_t count)
{
    return IdAndIndex(11, tab, count);
}

SnssCommand SetPinnedState(std::int32_t tab, bool pinned)
{
    return {12, I32(tab) + BoolField(pinned)};
}

SnssCommand SetWindowBounds3(std::int32_t window, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height, std::int32_t showState)
{
    return {14, I32(window) + I32(x) + I32(y) + I32(width) + I32(height) + I32(showState)};
}

// ClosedPayload: the id, padding to the int64 close time.
SnssCommand TabClosed(std::int32_t tab)
{
    return {16, I32(tab) + kPad4 + I64(13380000000000000)};
}

SnssCommand WindowClosed(std::int32_t window)
{
    return {17, I32(window) + kPad4 + I64(13380000000000000)};
}

SnssCommand SetActiveWindow(std::int32_t window)
{
    return {20, I32(window)};
}

SnssCommand TabNavigationPathPruned(std::int32_t tab, std::int32_t index, std::int32_t count)
{
    return {24, I32(tab) + I32(index) + I32(count)};
}

// TabGroupPayload: the tab id, padding to the 8-byte token, the has_group
// bool and padding to the struct's 8-byte end.
SnssCommand SetTabGroup(std::int32_t tab, std::optional<Token> group)
{
    // An absent group writes a zero token and a 0 has_group byte, so the payload is 4 + 4 + 16 + 1
    // + 7 = 32 bytes either way.
    const Token token = group.value_or(Token{0, 0});
    return {25,
            I32(tab) + kPad4 + Le(token.first, 8) + Le(token.second, 8)
                + std::string(1, group ? '\1' : '\0') + std::string(7, '\0')};
}

SnssCommand SetTabGroupMetadata2(Token group, std::u16string_view title, std::uint32_t colour,
                                 bool collapsed)
{
    PickleWriter pickle;
    pickle.UInt64(group.first).UInt64(group.second).String16(title).UInt32(colour);
    pickle.Bool(collapsed).Bool(false); // not a saved group
    return {27, pickle.Bytes()};
}

SnssCommand RestoreUpdateTabNavigation(std::int32_t tab, std::int32_t index, std::string_view url,
                                       std::u16string_view title)
{
    // The same navigation pickle as UpdateTabNavigation, under id 1 of the tab-restore commands.
    return {1, Navigation(tab, index, url, title).Bytes()};
}

SnssCommand RestoredEntry(std::int32_t id)
{
    return {2, I32(id)};
}

SnssCommand RestoreWindow(std::int32_t window, std::int32_t selectedTab, std::int32_t tabCount,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          std::int32_t showState)
{
    PickleWriter pickle;
    pickle.Int32(window).Int32(selectedTab).Int32(tabCount).Int64(13380000000000000);
    pickle.Int32(x).Int32(y).Int32(width).Int32(height).Int32(showState);
    pickle.String("").Int32(0); // workspace, type normal
    return {9, pickle.Bytes()};
}

// SelectedNavigationInTabPayload2: id, index, the int64 time.
SnssCommand SelectedNavigationInTab(std::int32_t tab, std::int32_t index)
{
    // Two int32 fields and then the int64 with no padding, since the id and index already end on 8
    // bytes: 16 bytes in all.
    return {4, I32(tab) + I32(index) + I64(13380000000000000)};
}

SnssCommand RestorePinnedState()
{
    // One byte 1 with no padding, unlike BoolField.
    return {5, std::string(1, '\1')};
}

SnssCommand CreateGroup(Token group, std::int32_t id, std::int32_t tabCount,
                        std::u16string_view title)
{
    PickleWriter pickle;
    pickle.UInt64(group.first).UInt64(group.second).Int32(id).Int32(tabCount).Int32(1);
    pickle.String16(title).UInt32(0).Bool(false);
    // This id 13, like SetTabGroupData's 10, belongs to the tab-restore commands, separate from
    // the session commands that use the same numbers.
    return {13, pickle.Bytes()};
}

SnssCommand SetTabGroupData(Token group, std::u16string_view title)
{
    PickleWriter pickle;
    pickle.UInt64(group.first).UInt64(group.second).String16(title).UInt32(0).Bool(false);
    return {10, pickle.Bytes()};
}

} // namespace vandrel::testdata
