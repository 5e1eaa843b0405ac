#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LargeBlock.h"
#include "session/ReadFailure.h"
#include "session/SessionData.h"
#include "sources/SnssFormat.h"

// The commands of Chromium's session files that Vandrel reads, the payloads
// both kinds of file share, and the replay of a file's records that both
// builders of windows (ChromeOpenWindows, ChromeClosedEntries) go through.
namespace vandrel::snss {

// The commands of a Session_ file (session_service_commands.cc) that tell
// the windows and tabs; the others are skipped.
constexpr std::uint8_t kCommandSetTabWindow = 0;
constexpr std::uint8_t kCommandSetTabIndexInWindow = 2;
constexpr std::uint8_t kCommandTabNavigationPathPrunedFromBack = 5;
constexpr std::uint8_t kCommandUpdateTabNavigation = 6;
constexpr std::uint8_t kCommandSetSelectedNavigationIndex = 7;
constexpr std::uint8_t kCommandSetSelectedTabInIndex = 8;
constexpr std::uint8_t kCommandSetWindowType = 9;
constexpr std::uint8_t kCommandSetWindowBounds2 = 10;
constexpr std::uint8_t kCommandTabNavigationPathPrunedFromFront = 11;
constexpr std::uint8_t kCommandSetPinnedState = 12;
constexpr std::uint8_t kCommandSetWindowBounds3 = 14;
constexpr std::uint8_t kCommandTabClosed = 16;
constexpr std::uint8_t kCommandWindowClosed = 17;
constexpr std::uint8_t kCommandSetActiveWindow = 20;
constexpr std::uint8_t kCommandTabNavigationPathPruned = 24;
constexpr std::uint8_t kCommandSetTabGroup = 25;
constexpr std::uint8_t kCommandSetTabGroupMetadata2 = 27;

// The commands of a Tabs_ file (tab_restore_service_impl.cc) that tell the
// closed tabs and windows; the others are skipped.
constexpr std::uint8_t kRestoreUpdateTabNavigation = 1;
constexpr std::uint8_t kRestoreRestoredEntry = 2;
constexpr std::uint8_t kRestoreWindowDeprecated = 3;
constexpr std::uint8_t kRestoreSelectedNavigationInTab = 4;
constexpr std::uint8_t kRestorePinnedState = 5;
constexpr std::uint8_t kRestoreWindow = 9;
constexpr std::uint8_t kRestoreSetTabGroupData = 10;
constexpr std::uint8_t kRestoreCreateGroup = 13;

// The sizes of the fixed payloads, C structs with their padding (an int64
// field is 8-byte aligned).
constexpr std::size_t kIdAndIndexSize = 8;           // IDAndIndexPayload, PinnedStatePayload
constexpr std::size_t kWindowBoundsSize = 24;        // WindowBoundsPayload2 and 3
constexpr std::size_t kClosedSize = 16;              // ClosedPayload
constexpr std::size_t kActiveWindowSize = 4;         // ActiveWindowPayload
constexpr std::size_t kPrunedSize = 12;              // TabNavigationPathPrunedPayload
constexpr std::size_t kTabGroupSize = 32;            // TabGroupPayload
constexpr std::size_t kRestoredEntrySize = 4;        // RestoredEntryPayload
constexpr std::size_t kSelectedNavigationSize = 8;   // SelectedNavigationInTabPayload
constexpr std::size_t kSelectedNavigation2Size = 16; // ...Payload2, with a time
constexpr std::size_t kWindowObsoleteSize = 12;      // WindowPayloadObsolete
constexpr std::size_t kWindowObsolete2Size = 24;     // WindowPayloadObsolete2, with a time

// Chromium's SessionID::FromSerializedValue: every value that is not
// positive is the one invalid id.
constexpr std::int32_t kInvalidId = -1;

std::int32_t SessionId(std::int32_t value);

using GroupToken = std::pair<std::uint64_t, std::uint64_t>; // base::Token: high, low

bool ReadToken(PickleReader& pickle, GroupToken& token);

// Keeps texts that a record's payload holds only until the next record, in
// large blocks: a file writes hundreds of thousands of navigations, each
// text an allocation of its own would cost more than reading it.
class KeptTexts
{
public:
    std::string_view Keep(std::string_view text);

private:
    std::vector<LargeBlock> m_blocks;
    char* m_free = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextBlockSize = std::size_t{64} << 10; // doubled up to 8 MiB
};

// Of the many navigations a file writes, only each tab's current one is
// converted, when the windows are built.
struct Navigation
{
    std::int64_t index = 0;
    std::string_view url;
    std::string_view titleUnits; // UTF-16, as PickleReader::ReadString16Units gives it
};

// The navigation's texts in the model's form.
void SetTabTexts(const Navigation& navigation, TabData& tab);

// A kCommandUpdateTabNavigation of either file: the tab's id, then what
// SerializedNavigationEntry::ReadFromPickle requires (index, address,
// title, page state, transition); the fields after them are optional. The
// address and title are kept in texts.
bool ReadNavigation(std::string_view payload, KeptTexts& texts, std::int32_t& tab,
                    Navigation& navigation);

struct Bounds
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Geometry as the model keeps it, text; a negative size is 0, as gfx::Rect
// makes it.
void SetGeometry(const Bounds& bounds, WindowData& window);

// A show state as both files store it (PersistedWindowShowState and
// SerializedWindowShowState agree on these); every other one is normal.
WindowState StateOfShowState(std::int32_t showState);

// The first navigation whose index is index or more (Chromium's
// FindClosestNavigationWithIndex); navigations are ordered by index.
template <typename Navigations>
auto ClosestNavigation(Navigations& navigations, std::int64_t index)
{
    // Most navigations come last: the end is looked at before a search.
    if (navigations.empty() || navigations.back().index < index)
        return navigations.end();
    return std::lower_bound(navigations.begin(), navigations.end(), index,
                            [](const Navigation& navigation, std::int64_t wanted) {
                                return navigation.index < wanted;
                            });
}

// Fails the read at record with code.
bool FailAt(const SnssRecord& record, ReadError code, ReadFailure& failure);

// Applies each record of file, read from just after its checked header, to
// builder, then builds its windows into data, with the notice of where
// reading stopped. Throws what the source throws.
template <typename Builder>
bool Replay(ByteSource& file, Builder& builder, SessionData& data, ReadFailure& failure)
{
    SnssRecords records(file);
    SnssRecord record;
    while (records.Next(record))
        if (!builder.Apply(record, failure))
            return false;
    builder.Build(data);
    data.notice = records.Notice();
    return true;
}

} // namespace vandrel::snss
