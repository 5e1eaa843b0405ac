#include "sources/ChromeClosedEntries.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sources/ChromeCommands.h"
#include "text/JsonText.h"

// Tabs_ files: each closed tab, window or group written as a run of
// commands, replayed as tab_restore_service_impl.cc's
// CreateEntriesFromCommands does.
namespace vandrel::snss {

namespace {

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
                return FailAt(record, ReadError::SnssRecordOutOfPlace, failure);
            if (payload.size() != kRestoredEntrySize)
                break;
            m_inTab = false;
            RemoveEntry(SessionId(Int32At(payload, 0)));
            return true;
        case kRestoreWindowDeprecated:
        case kRestoreWindow: {
            if (m_tabsLeft > 0)
                return FailAt(record, ReadError::SnssRecordOutOfPlace, failure);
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
                return FailAt(record, ReadError::SnssRecordOutOfPlace, failure);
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
                return FailAt(record, ReadError::SnssRecordOutOfPlace, failure);
            std::int32_t tabId = 0;
            Navigation navigation;
            if (!ReadNavigation(payload, m_texts, tabId, navigation))
                break;
            // Only some of a tab's navigations are written: their place
            // among those is their index.
            CurrentTab().navigations.push_back(std::move(navigation));
            return true;
        }
        case kRestorePinnedState:
            // Written only for a pinned tab, whatever it holds.
            if (!m_inTab)
                return FailAt(record, ReadError::SnssRecordOutOfPlace, failure);
            CurrentTab().pinned = true;
            return true;
        case kRestoreSetTabGroupData: {
            if (!m_inTab)
                return FailAt(record, ReadError::SnssRecordOutOfPlace, failure);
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
        return FailAt(record, ReadError::SnssBadRecord, failure);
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
        SetTabTexts(current, data);
        data.pinned = tab.pinned;
        data.group = ModelTextOfPlain(tab.group);
        return data;
    }

    std::vector<ClosedEntry> m_entries;
    KeptTexts m_texts;
    std::int32_t m_tabsLeft = 0; // of the window or group being read
    bool m_inTab = false;
};

} // namespace

bool ReplayClosedEntries(ByteSource& file, SessionData& data, ReadFailure& failure)
{
    ClosedEntriesBuilder builder;
    return Replay(file, builder, data, failure);
}

} // namespace vandrel::snss
