#include "sources/ChromeSessionReader.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "session/ByteSources.h"
#include "session/ReadGuard.h"
#include "sources/SnssFormat.h"

namespace vandrel {

namespace {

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

std::int32_t SessionId(std::int32_t value)
{
    return value > 0 ? value : kInvalidId;
}

using GroupToken = std::pair<std::uint64_t, std::uint64_t>; // base::Token: high, low

bool ReadToken(PickleReader& pickle, GroupToken& token)
{
    return pickle.ReadUInt64(token.first) && pickle.ReadUInt64(token.second);
}

struct Navigation
{
    std::int64_t index = 0;
    std::string url;
    std::string title;
};

// A kCommandUpdateTabNavigation of either file: the tab's id, then what
// SerializedNavigationEntry::ReadFromPickle requires (index, address,
// title, page state, transition); the fields after them are optional.
bool ReadNavigation(std::string_view payload, std::int32_t& tab, Navigation& navigation)
{
    PickleReader pickle(payload);
    std::int32_t index = 0;
    std::int32_t transition = 0;
    std::string_view url;
    std::string_view pageState;
    if (!pickle.ReadInt32(tab) || !pickle.ReadInt32(index) || !pickle.ReadString(url)
        || !pickle.ReadString16(navigation.title) || !pickle.ReadString(pageState)
        || !pickle.ReadInt32(transition))
        return false;
    tab = SessionId(tab);
    navigation.index = index;
    navigation.url = url;
    return true;
}

struct Bounds
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Geometry as the model keeps it, text; a negative size is 0, as gfx::Rect
// makes it.
void SetGeometry(const Bounds& bounds, WindowData& window)
{
    window.screenX = std::to_string(bounds.x);
    window.screenY = std::to_string(bounds.y);
    window.width = std::to_string(std::max(bounds.width, 0));
    window.height = std::to_string(std::max(bounds.height, 0));
}

// A show state as both files store it (PersistedWindowShowState and
// SerializedWindowShowState agree on these); every other one is normal.
WindowState StateOfShowState(std::int32_t showState)
{
    switch (showState) {
    case 2:
        return WindowState::Minimized;
    case 3:
        return WindowState::Maximized;
    case 5:
        return WindowState::Fullscreen;
    default:
        return WindowState::Normal;
    }
}

// The first navigation whose index is index or more (Chromium's
// FindClosestNavigationWithIndex); navigations are ordered by index.
template <typename Navigations>
auto ClosestNavigation(Navigations& navigations, std::int64_t index)
{
    return std::find_if(
        navigations.begin(), navigations.end(),
        [index](const Navigation& navigation) { return navigation.index >= index; });
}

bool Fail(const SnssRecord& record, ReadError code, ReadFailure& failure)
{
    failure.code = code;
    failure.offset = record.offset;
    failure.number = record.command;
    return false;
}

// ---------------------------------------------------------------------------
// Session_ files: commands on windows and tabs by id, replayed as
// session_service_commands.cc's CreateTabsAndWindows does.
// ---------------------------------------------------------------------------

struct OpenTab
{
    std::optional<std::int32_t> window;
    std::int32_t visualIndex = -1;
    std::int64_t currentNavigation = -1;
    bool pinned = false;
    std::optional<GroupToken> group;
    std::vector<Navigation> navigations; // by index
};

struct OpenWindow
{
    // Only a window given a type is restored (Chromium's is_constrained).
    bool typed = false;
    std::int32_t selectedTabIndex = -1; // a tab's visual index
    std::optional<Bounds> bounds;
    WindowState state = WindowState::Normal;
};

// The size of a command's payload when it is a fixed struct.
std::optional<std::size_t> FixedPayloadSize(std::uint8_t command)
{
    switch (command) {
    case kCommandSetTabWindow:
    case kCommandSetTabIndexInWindow:
    case kCommandTabNavigationPathPrunedFromBack:
    case kCommandTabNavigationPathPrunedFromFront:
    case kCommandSetSelectedNavigationIndex:
    case kCommandSetSelectedTabInIndex:
    case kCommandSetWindowType:
    case kCommandSetPinnedState:
        return kIdAndIndexSize;
    case kCommandSetWindowBounds2:
    case kCommandSetWindowBounds3:
        return kWindowBoundsSize;
    case kCommandTabClosed:
    case kCommandWindowClosed:
        return kClosedSize;
    case kCommandSetActiveWindow:
        return kActiveWindowSize;
    case kCommandTabNavigationPathPruned:
        return kPrunedSize;
    case kCommandSetTabGroup:
        return kTabGroupSize;
    default:
        return std::nullopt;
    }
}

class OpenWindowsBuilder
{
public:
    bool Apply(const SnssRecord& record, ReadFailure& failure)
    {
        const std::string_view payload = record.payload;
        const auto id = [&](std::size_t offset) {
            return SessionId(Int32At(payload, offset));
        };
        const std::optional<std::size_t> fixedSize = FixedPayloadSize(record.command);
        if (fixedSize && payload.size() != *fixedSize)
            return Fail(record, ReadError::SnssBadRecord, failure);
        switch (record.command) {
        case kCommandSetTabWindow:
            m_tabs[id(4)].window = id(0);
            return true;
        case kCommandSetTabIndexInWindow:
            m_tabs[id(0)].visualIndex = Int32At(payload, 4);
            return true;
        case kCommandTabNavigationPathPrunedFromBack: {
            std::vector<Navigation>& navigations = m_tabs[id(0)].navigations;
            navigations.erase(ClosestNavigation(navigations, Int32At(payload, 4)),
                              navigations.end());
            return true;
        }
        case kCommandTabNavigationPathPrunedFromFront:
            if (Int32At(payload, 4) <= 0)
                break;
            Prune(m_tabs[id(0)], 0, Int32At(payload, 4));
            return true;
        case kCommandTabNavigationPathPruned:
            if (Int32At(payload, 4) < 0 || Int32At(payload, 8) <= 0)
                break;
            Prune(m_tabs[id(0)], Int32At(payload, 4), Int32At(payload, 8));
            return true;
        case kCommandUpdateTabNavigation: {
            std::int32_t tabId = 0;
            Navigation navigation;
            if (!ReadNavigation(payload, tabId, navigation))
                break;
            std::vector<Navigation>& navigations = m_tabs[tabId].navigations;
            const auto at = ClosestNavigation(navigations, navigation.index);
            if (at != navigations.end() && at->index == navigation.index)
                *at = std::move(navigation);
            else
                navigations.insert(at, std::move(navigation));
            return true;
        }
        case kCommandSetSelectedNavigationIndex:
            m_tabs[id(0)].currentNavigation = Int32At(payload, 4);
            return true;
        case kCommandSetSelectedTabInIndex:
            m_windows[id(0)].selectedTabIndex = Int32At(payload, 4);
            return true;
        case kCommandSetWindowType:
            m_windows[id(0)].typed = true;
            return true;
        case kCommandSetWindowBounds2:
        case kCommandSetWindowBounds3: {
            OpenWindow& window = m_windows[id(0)];
            window.bounds = Bounds{Int32At(payload, 4), Int32At(payload, 8), Int32At(payload, 12),
                                   Int32At(payload, 16)};
            // The older command has an is_maximized bool where the newer has
            // a show state.
            if (record.command == kCommandSetWindowBounds2)
                window.state = BoolAt(payload, 20) ? WindowState::Maximized : WindowState::Normal;
            else
                window.state = StateOfShowState(Int32At(payload, 20));
            return true;
        }
        case kCommandSetPinnedState:
            m_tabs[id(0)].pinned = BoolAt(payload, 4);
            return true;
        case kCommandTabClosed:
        case kCommandWindowClosed:
            if (record.command == kCommandTabClosed)
                m_tabs.erase(id(0));
            else
                m_windows.erase(id(0));
            return true;
        case kCommandSetActiveWindow:
            m_activeWindow = id(0);
            return true;
        case kCommandSetTabGroup:
            m_tabs[id(0)].group = BoolAt(payload, 24)
                ? std::make_optional(GroupToken(UInt64At(payload, 8), UInt64At(payload, 16)))
                : std::nullopt;
            return true;
        case kCommandSetTabGroupMetadata2: {
            // Then the colour, and in later versions more, not kept.
            PickleReader pickle(payload);
            GroupToken token;
            std::string title;
            std::uint32_t colour = 0;
            if (!ReadToken(pickle, token) || !pickle.ReadString16(title)
                || !pickle.ReadUInt32(colour))
                break;
            m_groupNames[token] = std::move(title);
            return true;
        }
        default:
            return true;
        }
        return Fail(record, ReadError::SnssBadRecord, failure);
    }

    // The windows as Chromium restores them: tabs without a window or a
    // navigation dropped, then windows without a type or tabs; windows by
    // id, tabs by visual index and then id.
    void Build(SessionData& data)
    {
        std::map<std::int32_t, std::vector<std::pair<std::int32_t, const OpenTab*>>> tabsOfWindow;
        for (const auto& [tabId, tab] : m_tabs)
            if (tab.window && !tab.navigations.empty())
                tabsOfWindow[*tab.window].emplace_back(tabId, &tab);
        for (auto& [windowId, tabs] : tabsOfWindow) {
            const auto found = m_windows.find(windowId);
            if (found == m_windows.end() || !found->second.typed)
                continue;
            const OpenWindow& built = found->second;
            std::sort(tabs.begin(), tabs.end(), [](const auto& left, const auto& right) {
                return std::make_pair(left.second->visualIndex, left.first)
                    < std::make_pair(right.second->visualIndex, right.first);
            });
            WindowData& window = data.windows.emplace_back();
            if (built.bounds)
                SetGeometry(*built.bounds, window);
            window.state = built.state;
            window.selected = m_activeWindow == windowId;
            for (const auto& tab : tabs)
                window.tabs.push_back(TabOf(*tab.second));
            // The tab at the selected visual index, else the first.
            const auto selected = std::find_if(tabs.begin(), tabs.end(), [&built](const auto& tab) {
                return tab.second->visualIndex == built.selectedTabIndex;
            });
            window.tabs[selected == tabs.end() ? 0 : selected - tabs.begin()].selected = true;
        }
        const bool anySelected =
            std::any_of(data.windows.begin(), data.windows.end(),
                        [](const WindowData& window) { return window.selected; });
        if (!anySelected && !data.windows.empty())
            data.windows.back().selected = true;
    }

private:
    // Chromium's ProcessTabNavigationPathPrunedCommand: count navigations
    // from index on are gone, the later ones move down.
    static void Prune(OpenTab& tab, std::int64_t index, std::int64_t count)
    {
        if (tab.currentNavigation >= index && tab.currentNavigation < index + count)
            tab.currentNavigation = index - 1;
        else if (tab.currentNavigation >= index + count)
            tab.currentNavigation -= count;
        auto& navigations = tab.navigations;
        const auto first = ClosestNavigation(navigations, index);
        const auto firstAfter = ClosestNavigation(navigations, index + count);
        const auto kept = navigations.erase(first, firstAfter);
        for (auto it = kept; it != navigations.end(); ++it)
            it->index -= count;
    }

    // The tab at its current navigation: the first at or after the selected
    // index, else the last.
    TabData TabOf(const OpenTab& tab) const
    {
        auto current = ClosestNavigation(tab.navigations, tab.currentNavigation);
        if (current == tab.navigations.end())
            --current;
        TabData data;
        data.url = current->url;
        data.title = current->title;
        data.pinned = tab.pinned;
        if (tab.group) {
            const auto name = m_groupNames.find(*tab.group);
            if (name != m_groupNames.end())
                data.group = name->second;
        }
        return data;
    }

    std::map<std::int32_t, OpenTab> m_tabs;
    std::map<std::int32_t, OpenWindow> m_windows;
    std::map<GroupToken, std::string> m_groupNames;
    std::optional<std::int32_t> m_activeWindow;
};

// ---------------------------------------------------------------------------
// Tabs_ files: each closed tab, window or group written as a run of
// commands, replayed as tab_restore_service_impl.cc's
// CreateEntriesFromCommands does.
// ---------------------------------------------------------------------------

struct ClosedTab
{
    std::int64_t currentNavigation = 0; // among the navigations as written
    bool pinned = false;
    std::string group;
    std::vector<Navigation> navigations;
};

enum class EntryKind : std::uint8_t { Tab, Window, Group };

struct ClosedEntry
{
    EntryKind kind = EntryKind::Tab;
    std::int32_t id = kInvalidId; // as the file gives it
    std::vector<ClosedTab> tabs;
    std::int32_t selectedTabIndex = 0;
    std::optional<Bounds> bounds;
    WindowState state = WindowState::Normal;
    std::string groupName;
};

// The fields of a kCommandWindow pickle, or of the older fixed payloads.
struct WindowFields
{
    std::int32_t id = 0;
    std::int32_t selectedTabIndex = 0;
    std::int32_t tabCount = 0;
    Bounds bounds;
    std::int32_t showState = 0;
};

// The window command as CreateWindowEntryFromCommand reads it, with its
// checks; false for a payload it would not take.
bool ReadWindowFields(const SnssRecord& record, WindowFields& fields)
{
    const std::string_view payload = record.payload;
    if (record.command == kRestoreWindowDeprecated) {
        if (payload.size() != kWindowObsoleteSize && payload.size() != kWindowObsolete2Size)
            return false;
        fields.id = Int32At(payload, 0);
        fields.selectedTabIndex = Int32At(payload, 4);
        fields.tabCount = Int32At(payload, 8);
        return true;
    }
    PickleReader pickle(record.payload);
    std::int64_t timestamp = 0;
    std::string_view workspace;
    if (!pickle.ReadInt32(fields.id) || !pickle.ReadInt32(fields.selectedTabIndex)
        || !pickle.ReadInt32(fields.tabCount) || !pickle.ReadInt64(timestamp)
        || !pickle.ReadInt32(fields.bounds.x) || !pickle.ReadInt32(fields.bounds.y)
        || !pickle.ReadInt32(fields.bounds.width) || !pickle.ReadInt32(fields.bounds.height)
        || !pickle.ReadInt32(fields.showState) || !pickle.ReadString(workspace))
        return false;
    // The window type came in M104: normal when absent. Types 0 to 5 are
    // SessionWindow's (5 on ChromeOS only); show states 0 to 5 ui's.
    std::int32_t type = 0;
    if (!pickle.ReadInt32(type))
        type = 0;
    return fields.bounds.width >= 0 && fields.bounds.height >= 0 && fields.showState >= 0
        && fields.showState <= 5 && type >= 0 && type <= 5;
}

class ClosedEntriesBuilder
{
public:
    bool Apply(const SnssRecord& record, ReadFailure& failure)
    {
        const std::string_view payload = record.payload;
        switch (record.command) {
        case kRestoreRestoredEntry:
            if (m_tabsLeft > 0)
                return Fail(record, ReadError::SnssRecordOutOfPlace, failure);
            if (payload.size() != kRestoredEntrySize)
                break;
            m_inTab = false;
            RemoveEntry(SessionId(Int32At(payload, 0)));
            return true;
        case kRestoreWindowDeprecated:
        case kRestoreWindow: {
            if (m_tabsLeft > 0)
                return Fail(record, ReadError::SnssRecordOutOfPlace, failure);
            WindowFields fields;
            if (!ReadWindowFields(record, fields) || fields.tabCount <= 0)
                break;
            ClosedEntry& window = StartEntry(EntryKind::Window, fields.id, fields.tabCount);
            window.selectedTabIndex = fields.selectedTabIndex;
            // All zero: the window had no bounds of its own.
            const Bounds& bounds = fields.bounds;
            if (bounds.x != 0 || bounds.y != 0 || bounds.width != 0 || bounds.height != 0)
                window.bounds = bounds;
            window.state = StateOfShowState(fields.showState);
            return true;
        }
        case kRestoreCreateGroup: {
            if (m_tabsLeft > 0)
                return Fail(record, ReadError::SnssRecordOutOfPlace, failure);
            PickleReader pickle(payload);
            GroupToken token;
            std::int32_t id = 0;
            std::int32_t tabCount = 0;
            std::int32_t browser = 0;
            std::string title;
            if (!ReadToken(pickle, token) || !pickle.ReadInt32(id) || !pickle.ReadInt32(tabCount)
                || !pickle.ReadInt32(browser) || !pickle.ReadString16(title) || tabCount <= 0)
                break;
            StartEntry(EntryKind::Group, id, tabCount).groupName = std::move(title);
            return true;
        }
        case kRestoreSelectedNavigationInTab: {
            if (payload.size() != kSelectedNavigationSize
                && payload.size() != kSelectedNavigation2Size)
                break;
            if (m_tabsLeft == 0)
                StartEntry(EntryKind::Tab, Int32At(payload, 0), 1);
            ClosedEntry& holder = m_entries.back();
            ClosedTab& tab = holder.tabs.emplace_back();
            tab.currentNavigation = Int32At(payload, 4);
            if (holder.kind == EntryKind::Group)
                tab.group = holder.groupName;
            --m_tabsLeft;
            m_inTab = true;
            return true;
        }
        case kRestoreUpdateTabNavigation: {
            if (!m_inTab)
                return Fail(record, ReadError::SnssRecordOutOfPlace, failure);
            std::int32_t tabId = 0;
            Navigation navigation;
            if (!ReadNavigation(payload, tabId, navigation))
                break;
            // Only some of a tab's navigations are written: their place
            // among those is their index.
            CurrentTab().navigations.push_back(std::move(navigation));
            return true;
        }
        case kRestorePinnedState:
            // Written only for a pinned tab, whatever it holds.
            if (!m_inTab)
                return Fail(record, ReadError::SnssRecordOutOfPlace, failure);
            CurrentTab().pinned = true;
            return true;
        case kRestoreSetTabGroupData: {
            if (!m_inTab)
                return Fail(record, ReadError::SnssRecordOutOfPlace, failure);
            // Chromium leaves the tab out of any group when this does not read.
            PickleReader pickle(payload);
            GroupToken token;
            std::string title;
            std::uint32_t colour = 0;
            if (ReadToken(pickle, token) && pickle.ReadString16(title) && pickle.ReadUInt32(colour))
                CurrentTab().group = std::move(title);
            return true;
        }
        default:
            return true;
        }
        return Fail(record, ReadError::SnssBadRecord, failure);
    }

    // The entries Chromium keeps (ValidateAndDeleteEmptyEntries), newest
    // first: closed windows, then the tabs closed alone or with their group
    // gathered.
    void Build(SessionData& data) const
    {
        WindowData gathered;
        std::uint32_t closedWindows = 0;
        for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
            if (!IsValid(*entry))
                continue;
            if (entry->kind != EntryKind::Window) {
                for (const ClosedTab& tab : entry->tabs)
                    gathered.tabs.push_back(TabOf(tab));
                continue;
            }
            WindowData& window = data.windows.emplace_back();
            if (entry->bounds)
                SetGeometry(*entry->bounds, window);
            window.state = entry->state;
            window.origin = WindowOrigin::ClosedWindow;
            window.originNumber = ++closedWindows;
            for (const ClosedTab& tab : entry->tabs)
                window.tabs.push_back(TabOf(tab));
            window.tabs[static_cast<std::size_t>(entry->selectedTabIndex)].selected = true;
        }
        if (gathered.tabs.empty())
            return;
        // The tab closed last is the one a reopening brings back.
        gathered.tabs.front().selected = true;
        gathered.origin = WindowOrigin::ClosedTabsOfWindow;
        data.windows.push_back(std::move(gathered));
    }

private:
    ClosedEntry& StartEntry(EntryKind kind, std::int32_t id, std::int32_t tabCount)
    {
        RemoveEntry(SessionId(id));
        ClosedEntry& entry = m_entries.emplace_back();
        entry.kind = kind;
        entry.id = SessionId(id);
        m_tabsLeft = tabCount;
        m_inTab = false;
        return entry;
    }

    // A later entry of the same id replaces the earlier, and a restored one
    // is gone (RemoveEntryByID, whose tab ids never match a file's).
    void RemoveEntry(std::int32_t id)
    {
        if (id == kInvalidId)
            return;
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [id](const ClosedEntry& entry) { return entry.id == id; });
        if (found != m_entries.end())
            m_entries.erase(found);
    }

    // The tab that the records since the last SelectedNavigationInTab are
    // about: always the last of the last entry.
    ClosedTab& CurrentTab() { return m_entries.back().tabs.back(); }

    static bool IsValidTab(const ClosedTab& tab)
    {
        return tab.currentNavigation >= 0
            && static_cast<std::uint64_t>(tab.currentNavigation) < tab.navigations.size();
    }

    static bool IsValid(const ClosedEntry& entry)
    {
        if (entry.tabs.empty() || !std::all_of(entry.tabs.begin(), entry.tabs.end(), IsValidTab))
            return false;
        return entry.kind != EntryKind::Window
            || (entry.selectedTabIndex >= 0
                && static_cast<std::size_t>(entry.selectedTabIndex) < entry.tabs.size());
    }

    static TabData TabOf(const ClosedTab& tab)
    {
        const Navigation& current =
            tab.navigations[static_cast<std::size_t>(tab.currentNavigation)];
        TabData data;
        data.url = current.url;
        data.title = current.title;
        data.pinned = tab.pinned;
        data.group = tab.group;
        return data;
    }

    std::vector<ClosedEntry> m_entries;
    std::int32_t m_tabsLeft = 0; // of the window or group being read
    bool m_inTab = false;
};

template <typename Builder>
bool Replay(std::string_view file, Builder& builder, SessionData& data, ReadFailure& failure)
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

bool StartsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

} // namespace

SnssContent SnssContentOfName(const std::string& fileName)
{
    return StartsWith(fileName, "Tabs_") || fileName == "Current Tabs" || fileName == "Last Tabs"
        ? SnssContent::ClosedTabsAndWindows
        : SnssContent::OpenWindows;
}

bool SnssTimeOfName(const std::string& fileName, std::int64_t& milliseconds)
{
    // Chromium's TimestampFromPath: exactly two parts around '_', the second
    // a decimal number of microseconds since 1601-01-01 UTC.
    constexpr std::int64_t kMillisecondsFrom1601To1970 = 11644473600000;
    const std::size_t separator = fileName.find('_');
    if (separator == std::string::npos || separator == 0
        || fileName.find('_', separator + 1) != std::string::npos)
        return false;
    const std::string digits = fileName.substr(separator + 1);
    if (digits.empty() || digits.size() > 18
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    milliseconds = std::stoll(digits) / 1000 - kMillisecondsFrom1601To1970;
    return true;
}

bool ReadChromeSessionBytes(std::string_view file, SnssContent content,
                            const SessionReadOptions& options, SessionData& data,
                            ReadFailure& failure)
{
    if (!CheckSnssHeader(file, failure))
        return false;
    if (content == SnssContent::OpenWindows) {
        OpenWindowsBuilder builder;
        return Replay(file, builder, data, failure);
    }
    // The closed entries are read whether or not they are wanted, so that a
    // damaged file fails alike.
    ClosedEntriesBuilder builder;
    SessionData closed;
    if (!Replay(file, builder, closed, failure))
        return false;
    data.notice = closed.notice;
    if (options.closedWindowsAndTabs)
        std::move(closed.windows.begin(), closed.windows.end(), std::back_inserter(data.windows));
    return true;
}

bool ChromeSessionReader::Recognizes(std::string_view start, const std::string&) const
{
    return HasSnssSignature(start);
}

bool ChromeSessionReader::Read(const SessionSource& source, const SessionReadOptions& options,
                               SessionData& data, ReadFailure& failure) const
{
    SessionFileSource file;
    if (!file.Open(source.path, failure))
        return false;
    if (file.Size() > kMaxSnssFileSize) {
        failure.code = ReadError::SnssFileTooLarge;
        failure.number = kMaxSnssFileSize >> 20;
        return false;
    }
    // A browser that appends while the file is read is no fault: what was
    // there at open is read, and a record cut there is a notice.
    std::string bytes;
    if (!CatchReadFailure(OffsetIn::File, failure, [&] {
            bytes = file.ReadRest();
            return true;
        }))
        return false;
    const std::string fileName = NarrowPath(source.path.filename());
    if (!ReadChromeSessionBytes(bytes, SnssContentOfName(fileName), options, data, failure))
        return false;
    data.name = fileName;
    if (!SnssTimeOfName(fileName, data.milliseconds))
        data.milliseconds = file.ModifiedSeconds() * 1000;
    return true;
}

} // namespace vandrel
