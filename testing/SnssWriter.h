#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Chromium's session command logs (SNSS) as Chromium writes them, for the
// tests and the fuzz seeds: each command's payload laid out by hand as its
// C struct (padding included) or its base::Pickle, with Chromium's ids.
namespace vandrel::testdata {

// A base::Pickle: the payload's size, then 4-byte aligned fields (zero
// padding), strings with a 32-bit length, UTF-16 strings little-endian.
class PickleWriter
{
public:
    PickleWriter& Int32(std::int32_t value);
    PickleWriter& UInt32(std::uint32_t value);
    PickleWriter& Int64(std::int64_t value);
    PickleWriter& UInt64(std::uint64_t value);
    PickleWriter& Bool(bool value); // written as an int, as WriteBool does
    PickleWriter& String(std::string_view value);
    PickleWriter& String16(std::u16string_view value);
    std::string Bytes() const;

private:
    PickleWriter& Raw(std::string_view bytes);
    std::string m_payload;
};

struct SnssCommand
{
    std::uint8_t id;
    std::string payload;
};

// A whole file: "SNSS", the version, then each record as a 16-bit size
// (the id's byte and the payload), the id and the payload.
class SnssFile
{
public:
    explicit SnssFile(std::int32_t version = 3);
    SnssFile& Add(const SnssCommand& command);
    // The marker command (255) that ends the initial state of version 3.
    SnssFile& Marker();
    const std::string& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

using Token = std::pair<std::uint64_t, std::uint64_t>; // base::Token: high, low

// Session_ files' commands (session_service_commands.cc).
SnssCommand SetTabWindow(std::int32_t window, std::int32_t tab);
SnssCommand SetTabIndexInWindow(std::int32_t tab, std::int32_t index);
SnssCommand TabNavigationPathPrunedFromBack(std::int32_t tab, std::int32_t index);
// A navigation as SerializedNavigationEntry::WriteToPickle writes it.
SnssCommand UpdateTabNavigation(std::int32_t tab, std::int32_t index, std::string_view url,
                                std::u16string_view title);
SnssCommand SetSelectedNavigationIndex(std::int32_t tab, std::int32_t index);
SnssCommand SetSelectedTabInIndex(std::int32_t window, std::int32_t index);
SnssCommand SetWindowType(std::int32_t window, std::int32_t type = 0);
SnssCommand SetWindowBounds2(std::int32_t window, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height, bool maximized);
SnssCommand TabNavigationPathPrunedFromFront(std::int32_t tab, std::int32_t count);
SnssCommand SetPinnedState(std::int32_t tab, bool pinned);
// showState as persisted: 1 normal, 2 minimized, 3 maximized, 5 fullscreen.
SnssCommand SetWindowBounds3(std::int32_t window, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height, std::int32_t showState);
SnssCommand TabClosed(std::int32_t tab);
SnssCommand WindowClosed(std::int32_t window);
SnssCommand SetActiveWindow(std::int32_t window);
SnssCommand TabNavigationPathPruned(std::int32_t tab, std::int32_t index, std::int32_t count);
SnssCommand SetTabGroup(std::int32_t tab, std::optional<Token> group);
SnssCommand SetTabGroupMetadata2(Token group, std::u16string_view title, std::uint32_t colour,
                                 bool collapsed);

// Tabs_ files' commands (tab_restore_service_impl.cc).
SnssCommand RestoreUpdateTabNavigation(std::int32_t tab, std::int32_t index, std::string_view url,
                                       std::u16string_view title);
SnssCommand RestoredEntry(std::int32_t id);
// showState as serialized: 0 default, 1 normal, 2 minimized, 3 maximized,
// 4 inactive, 5 fullscreen.
SnssCommand RestoreWindow(std::int32_t window, std::int32_t selectedTab, std::int32_t tabCount,
                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          std::int32_t showState);
SnssCommand SelectedNavigationInTab(std::int32_t tab, std::int32_t index);
SnssCommand RestorePinnedState();
SnssCommand CreateGroup(Token group, std::int32_t id, std::int32_t tabCount,
                        std::u16string_view title);
SnssCommand SetTabGroupData(Token group, std::u16string_view title);

} // namespace vandrel::testdata
