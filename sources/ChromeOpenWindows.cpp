/*
 * Replays a Session_ file's commands into hashed tables of tabs and windows keyed by session id,
 * then builds the model's windows from them. Replay calls OpenWindowsBuilder::Apply once for each
 * record, in file order, and then calls Build once. Apply checks each fixed payload's size before
 * reading it and fails on a malformed one. Build filters, orders and converts what the commands
 * left behind. Every navigation's texts live in m_texts, so the views survive until Build.
 */
#include "sources/ChromeOpenWindows.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sources/ChromeCommands.h"
#include "text/JsonText.h"

// Session_ files: commands on windows and tabs by id, replayed as
// session_service_commands.cc's CreateTabsAndWindows does.
namespace vandrel::snss {

namespace {

struct OpenTab
{
    std::optional<std::int32_t> window;
    std::int32_t visualIndex = -1;
    // -1 means no selection was recorded. TabOf's ClosestNavigation then finds the first
    // navigation whose index is -1 or more.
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
    // Navigations, group metadata and unknown commands have variable or unchecked payloads, so
    // they get no fixed size.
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
    // Returns true for every command it skips. Failure comes only from a wrong fixed size, or from
    // a break that reaches the FailAt at the end.
    bool Apply(const SnssRecord& record, ReadFailure& failure)
    {
        const std::string_view payload = record.payload;
        // Every non-positive raw id maps to kInvalidId, so such commands all share the one entry
        // under -1.
        const auto id = [&](std::size_t offset) {
            return SessionId(Int32At(payload, offset));
        };
        const std::optional<std::size_t> fixedSize = FixedPayloadSize(record.command);
        // This check comes before any Int32At or BoolAt read, which keeps the offsets below (up to
        // 24) inside the payload. For example, a 20-byte kCommandSetWindowBounds3 fails here.
        if (fixedSize && payload.size() != *fixedSize)
            return FailAt(record, ReadError::SnssBadRecord, failure);
        switch (record.command) {
        case kCommandSetTabWindow:
            // This payload holds the window id at offset 0 and the tab id at offset 4. Indexing
            // m_tabs creates a tab that has not been seen yet.
            m_tabs[id(4)].window = id(0);
            return true;
        case kCommandSetTabIndexInWindow:
            m_tabs[id(0)].visualIndex = Int32At(payload, 4);
            return true;
        case kCommandTabNavigationPathPrunedFromBack: {
            std::vector<Navigation>& navigations = m_tabs[id(0)].navigations;
            // Keeps only the navigations whose index is below the given one.
            navigations.erase(ClosestNavigation(navigations, Int32At(payload, 4)),
                              navigations.end());
            return true;
        }
        case kCommandTabNavigationPathPrunedFromFront:
            // A non-positive count is a bad record. For a valid count n, the first n navigations
            // go and the rest are renumbered from 0.
            if (Int32At(payload, 4) <= 0)
                break;
            Prune(m_tabs[id(0)], 0, Int32At(payload, 4));
            return true;
        case kCommandTabNavigationPathPruned:
            // A negative start or a non-positive count falls through to the failure.
            if (Int32At(payload, 4) < 0 || Int32At(payload, 8) <= 0)
                break;
            Prune(m_tabs[id(0)], Int32At(payload, 4), Int32At(payload, 8));
            return true;
        case kCommandUpdateTabNavigation: {
            std::int32_t tabId = 0;
            Navigation navigation;
            if (!ReadNavigation(payload, m_texts, tabId, navigation))
                break;
            std::vector<Navigation>& navigations = m_tabs[tabId].navigations;
            const auto at = ClosestNavigation(navigations, navigation.index);
            // An existing index is replaced; otherwise the navigation goes before the first higher
            // index. This keeps navigations sorted, which ClosestNavigation needs.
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
            // Only the fact that a type was set matters; the type value at offset 4 is not read.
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
            // Erasing an id that was never seen does nothing.
            if (record.command == kCommandTabClosed)
                m_tabs.erase(id(0));
            else
                m_windows.erase(id(0));
            return true;
        case kCommandSetActiveWindow:
            m_activeWindow = id(0);
            return true;
        case kCommandSetTabGroup:
            // The bool at offset 24 says whether the tab is in a group, and the token's halves sit
            // at offsets 8 and 16. A false bool removes the tab from its group.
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
            // Metadata for a token that was already seen replaces its title.
            m_groupNames[token] = std::move(title);
            return true;
        }
        default:
            return true;
        }
        // Reached only by a break, when a variable payload or a prune count was rejected.
        return FailAt(record, ReadError::SnssBadRecord, failure);
    }

    // The windows as Chromium restores them: tabs without a window or a
    // navigation dropped, then windows without a type or tabs; windows by
    // id, tabs by visual index and then id.
    void Build(SessionData& data)
    {
        // std::map makes the windows come out ordered by id.
        std::map<std::int32_t, std::vector<std::pair<std::int32_t, const OpenTab*>>> tabsOfWindow;
        for (const auto& [tabId, tab] : m_tabs)
            if (tab.window && !tab.navigations.empty())
                tabsOfWindow[*tab.window].emplace_back(tabId, &tab);
        for (auto& [windowId, tabs] : tabsOfWindow) {
            const auto found = m_windows.find(windowId);
            // A window that is missing or untyped is skipped together with all its tabs.
            if (found == m_windows.end() || !found->second.typed)
                continue;
            const OpenWindow& built = found->second;
            // Example: tabs (id 7, index 0), (id 3, index 0), (id 5, index -1) sort as 5, 3, 7.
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
            // tabs is never empty here, because only tabs with a window put their window into
            // tabsOfWindow, so index 0 exists.
            window.tabs[selected == tabs.end() ? 0 : selected - tabs.begin()].selected = true;
        }
        const bool anySelected =
            std::any_of(data.windows.begin(), data.windows.end(),
                        [](const WindowData& window) { return window.selected; });
        // If the active window was unset, closed or untyped, the last built window is selected
        // instead.
        if (!anySelected && !data.windows.empty())
            data.windows.back().selected = true;
    }

private:
    // Chromium's ProcessTabNavigationPathPrunedCommand: count navigations
    // from index on are gone, the later ones move down.
    static void Prune(OpenTab& tab, std::int64_t index, std::int64_t count)
    {
        // Example: with index 2 and count 3, a current navigation of 3 becomes 1, 6 becomes 3, and
        // 1 stays 1.
        if (tab.currentNavigation >= index && tab.currentNavigation < index + count)
            tab.currentNavigation = index - 1;
        else if (tab.currentNavigation >= index + count)
            tab.currentNavigation -= count;
        auto& navigations = tab.navigations;
        const auto first = ClosestNavigation(navigations, index);
        // Both ends are found by index, not position, because indices need not be contiguous.
        const auto firstAfter = ClosestNavigation(navigations, index + count);
        const auto kept = navigations.erase(first, firstAfter);
        for (auto it = kept; it != navigations.end(); ++it)
            it->index -= count;
    }

    // The tab at its current navigation: the first at or after the selected
    // index, else the last.
    TabData TabOf(const OpenTab& tab) const
    {
        // Build only passes tabs that have navigations, so stepping back from end always lands on
        // the last one.
        auto current = ClosestNavigation(tab.navigations, tab.currentNavigation);
        if (current == tab.navigations.end())
            --current;
        TabData data;
        SetTabTexts(*current, data);
        data.pinned = tab.pinned;
        if (tab.group) {
            const auto name = m_groupNames.find(*tab.group);
            // A tab whose group never received metadata is left without a group name.
            if (name != m_groupNames.end())
                data.group = ModelTextOfPlain(name->second);
        }
        return data;
    }

    // Looked up once a record: hashed. Build orders what it takes from them.
    std::unordered_map<std::int32_t, OpenTab> m_tabs;
    std::unordered_map<std::int32_t, OpenWindow> m_windows;
    std::map<GroupToken, std::string> m_groupNames;
    std::optional<std::int32_t> m_activeWindow;
    // Owns the address and title of every navigation that Apply read, for as long as the builder
    // lives.
    KeptTexts m_texts;
};

} // namespace

// The builder is local, and Replay calls Build before it returns, so the pooled texts are still
// alive when Build converts them.
bool ReplayOpenWindows(ByteSource& file, SessionData& data, ReadFailure& failure)
{
    OpenWindowsBuilder builder;
    return Replay(file, builder, data, failure);
}

} // namespace vandrel::snss
