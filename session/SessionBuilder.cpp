#include "session/SessionBuilder.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

#include "text/DecimalText.h"
#include "session/ReadGuard.h"
#include "session/SessionHeader.h"
#include "session/SessionParser.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

// Firefox 2 and 3.0 kept a tab's attributes in "xultab" as name=value pairs
// separated by spaces; the favicon is the pair named "image", whose value
// Session Manager showed as written. False when the member is not text.
bool FaviconOfXulTab(const Node* node, std::string& favicon)
{
    if (!node)
        return true;
    if (node->type != NodeTypeLeaf)
        return false;
    const std::string& pairs = static_cast<const LeafNode*>(node)->value;
    constexpr char kImage[] = "image=";
    for (std::size_t start = 0; start < pairs.size();) {
        std::size_t end = pairs.find(' ', start);
        if (end == std::string::npos)
            end = pairs.size();
        if (pairs.compare(start, sizeof kImage - 1, kImage) == 0) {
            const std::size_t value = start + sizeof kImage - 1;
            favicon.assign(pairs, value, end - value);
            return true;
        }
        start = end + 1;
    }
    return true;
}

// A container's id as Firefox numbers them (a whole number that fits 32 bits);
// 0, the default container, for anything else.
std::uint32_t ContainerId(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    const std::size_t end = text.find_last_not_of(" \t\n\r") + 1;
    std::uint32_t id = 0;
    if (first == std::string::npos
        || !std::all_of(text.begin() + first, text.begin() + end,
                        [](char byte) { return byte >= '0' && byte <= '9'; }))
        return 0;
    const auto read = std::from_chars(text.data() + first, text.data() + end, id);
    return read.ec == std::errc() && read.ptr == text.data() + end ? id : 0;
}

// Where a 1-based "selected" or "selectedWindow" points among count items
// (from 0); the last item when the member is absent, not a number or out of
// range, as Vandrel did before it read the member.
std::size_t SelectedPosition(const Node* member, std::size_t count)
{
    const LeafNode* leaf = nullptr;
    if (AsKind(member, leaf) && leaf) {
        const std::int32_t position = ReadDecimalPrefix(leaf->value);
        if (position >= 1 && static_cast<std::size_t>(position) <= count)
            return static_cast<std::size_t>(position) - 1;
    }
    return count - 1;
}

// Replaces each tab's group id by that group's name; a tab of a group the
// window does not list, or of an unnamed one, is shown in no group.
void NameTabGroups(const Node* groups, std::vector<TabData>& tabs)
{
    const ArrayNode* list = nullptr;
    if (!AsKind(groups, list))
        list = nullptr;
    for (TabData& tab : tabs) {
        if (tab.group.empty())
            continue;
        std::string name;
        bool found = false;
        for (std::uint32_t g = 0; list && g < list->elements.size() && !found; ++g) {
            const LeafNode* id = nullptr;
            if (AsKind(list->FindChild(g, "id"), id) && id && id->value == tab.group) {
                const LeafNode* groupName = nullptr;
                if (AsKind(list->FindChild(g, "name"), groupName) && groupName)
                    name = groupName->value;
                found = true;
            }
        }
        tab.group = found ? name : std::string();
    }
}

WindowState ReadWindowState(const Node* sizemode)
{
    const LeafNode* leaf = nullptr;
    if (!AsKind(sizemode, leaf) || !leaf)
        return WindowState::Normal;
    if (leaf->value == "maximized")
        return WindowState::Maximized;
    if (leaf->value == "minimized")
        return WindowState::Minimized;
    if (leaf->value == "fullscreen")
        return WindowState::Fullscreen;
    return WindowState::Normal;
}

// The tabs of one window built while the file was read, or the first of
// them that failed, with its failure.
struct BuiltTabs
{
    std::vector<TabData> tabs;
    ReadFailure failure; // of the first tab that failed
};

// Fills a SessionData from the tree, copying or moving the leaves' texts, and
// says what was missing when it fails. Given the tabs already built from the
// windows' "tabs" lists, it takes those instead of reading the lists.
class SessionBuilder
{
public:
    SessionBuilder(ReadFailure& failure, std::vector<BuiltTabs>* builtTabs = nullptr)
        : m_failure(failure), m_builtTabs(builtTabs)
    {
    }

    bool Build(const Node* tree, bool withClosed, SessionData& data)
    {
        data.windows.clear();
        const GroupingNode* root = nullptr;
        const ArrayNode* windows = nullptr;
        if (!Required(tree, root) || !Required(root->FindChild("windows"), windows))
            return Fail(ReadError::NoWindowsList);
        for (std::uint32_t i = 0; i < windows->elements.size(); ++i) {
            m_place.window = i + 1;
            m_place.tab = 0;
            if (!ReadWindow(*windows, i, data.windows.emplace_back(), m_builtTabs))
                return false;
        }
        if (!data.windows.empty())
            data.windows[SelectedPosition(root->FindChild("selectedWindow"), data.windows.size())]
                .selected = true;
        return !withClosed || AddClosed(*root, *windows, data);
    }

    // Builds tab number tab of window number window (both from 0) into built,
    // unless an earlier tab of that window failed.
    void BuildTab(std::uint32_t window, const ArrayNode& tabs, std::uint32_t tab, BuiltTabs& built)
    {
        if (built.failure)
            return;
        m_place.window = window + 1;
        m_place.tab = tab + 1;
        if (!ReadTab(tabs.elements[tab], built.tabs))
            built.failure = m_failure;
    }

private:
    // Fails the build with code at the window and tab being read.
    bool Fail(ReadError code, std::string detail = std::string())
    {
        m_failure = ReadFailure();
        m_failure.code = code;
        m_failure.place = m_place;
        m_failure.detail = std::move(detail);
        return false;
    }

    // The texts are moved out of the tree: the reader is done with it.
    static void TakeText(const LeafNode& leaf, std::string& text)
    {
        text = std::move(const_cast<LeafNode&>(leaf).value);
    }

    // The text of an optional leaf, left as it is when the member is absent
    // or null; false when the member is not a leaf.
    static bool OptionalText(const Node* node, std::string& text)
    {
        const LeafNode* leaf = nullptr;
        if (!AsKind(node, leaf))
            return false;
        if (leaf && !leaf->IsNull())
            TakeText(*leaf, text);
        return true;
    }

    bool ReadGeometry(const ArrayNode& windows, std::uint32_t index, const char* key,
                      std::string& text)
    {
        const LeafNode* leaf = nullptr;
        if (!Required(windows.FindChild(index, key), leaf) || !IsJsonNumber(leaf->value))
            return Fail(ReadError::WindowGeometryUnusable, key);
        TakeText(*leaf, text);
        return true;
    }

    // Appends the tab whose members are given, unless it has no history.
    bool ReadTab(const std::vector<Node*>& members, std::vector<TabData>& result)
    {
        const LeafNode* historyIndex = nullptr;
        if (!AsKind(Member(members, "index"), historyIndex))
            return Fail(ReadError::TabIndexNotNumber);
        const ArrayNode* entries = nullptr;
        if (!AsKind(Member(members, "entries"), entries))
            return Fail(ReadError::TabNoEntriesList);
        // As Firefox restores it: an absent or zero index means the last entry.
        std::int64_t entry = historyIndex ? ReadDecimalPrefix(historyIndex->value) : 0;
        if (entry == 0) {
            if (!entries || entries->elements.empty())
                return true; // a tab without history opens nothing: left out
            entry = static_cast<std::int64_t>(entries->elements.size());
        }
        if (!entries)
            return Fail(ReadError::TabNoEntriesList);
        --entry;

        TabData& tab = result.emplace_back();
        // Firefox 2 kept the attributes in "xultab" alone; Session Manager
        // turned it into "attributes".
        const GroupingNode* attributes = nullptr;
        if (!AsKind(Member(members, "attributes"), attributes))
            return Fail(ReadError::TabAttributesNotObject);
        // Firefox 4 and later keep the favicon in the tab itself.
        const Node* image = attributes ? Present(attributes->FindChild("image")) : nullptr;
        if (!image)
            image = Member(members, "image");
        if (!OptionalText(image, tab.favicon))
            return Fail(ReadError::TabImageNotText);
        std::string xulTabFavicon;
        if (!FaviconOfXulTab(Member(members, "xultab"), xulTabFavicon))
            return Fail(ReadError::TabXulTabNotText);
        if (tab.favicon.empty())
            tab.favicon = std::move(xulTabFavicon);
        const LeafNode* pinned = nullptr;
        if (AsKind(Member(members, "pinned"), pinned) && pinned)
            tab.pinned = pinned->value == "true";
        const LeafNode* hidden = nullptr;
        if (AsKind(Member(members, "hidden"), hidden) && hidden)
            tab.hidden = hidden->value == "true";
        const LeafNode* userContextId = nullptr;
        if (AsKind(Member(members, "userContextId"), userContextId) && userContextId)
            tab.containerId = ContainerId(userContextId->value);
        // The group's id for now: its name is known once the window's "groups" are.
        const LeafNode* groupId = nullptr;
        if (AsKind(Member(members, "groupId"), groupId) && groupId)
            TakeText(*groupId, tab.group);
        const auto entryIndex = static_cast<std::uint32_t>(entry);
        if (entry < 0 || entryIndex >= entries->elements.size())
            return Fail(ReadError::TabNoHistoryEntry, historyIndex->value);
        const LeafNode* url = nullptr;
        if (!Required(entries->FindChild(entryIndex, "url"), url) || url->IsNull())
            return Fail(ReadError::TabNoUrl);
        TakeText(*url, tab.url);
        tab.title = tab.url;
        if (!OptionalText(entries->FindChild(entryIndex, "title"), tab.title))
            return Fail(ReadError::TabTitleNotText);
        return true;
    }

    // Reads the window of element index of windows; its tabs are taken from
    // builtTabs when given.
    bool ReadWindow(const ArrayNode& windows, std::uint32_t index, WindowData& window,
                    std::vector<BuiltTabs>* builtTabs)
    {
        if (!ReadGeometry(windows, index, "width", window.width)
            || !ReadGeometry(windows, index, "height", window.height)
            || !ReadGeometry(windows, index, "screenX", window.screenX)
            || !ReadGeometry(windows, index, "screenY", window.screenY))
            return false;
        const ArrayNode* tabs = nullptr;
        if (!Required(windows.FindChild(index, "tabs"), tabs))
            return Fail(ReadError::WindowNoTabsList);
        if (builtTabs) {
            if (index < builtTabs->size()) {
                BuiltTabs& built = (*builtTabs)[index];
                if (built.failure) {
                    m_failure = std::move(built.failure);
                    return false;
                }
                window.tabs = std::move(built.tabs);
            }
        } else {
            for (std::uint32_t i = 0; i < tabs->elements.size(); ++i) {
                m_place.tab = i + 1;
                if (!ReadTab(tabs->elements[i], window.tabs))
                    return false;
            }
        }
        window.state = ReadWindowState(windows.FindChild(index, "sizemode"));
        NameTabGroups(windows.FindChild(index, "groups"), window.tabs);
        if (!window.tabs.empty())
            window.tabs[SelectedPosition(windows.FindChild(index, "selected"), window.tabs.size())]
                .selected = true;
        return true;
    }

    // The closed windows after the open ones, then the tabs closed in each
    // open window, then those closed in each closed window; a list of closed
    // tabs none of which has history gives no window.
    bool AddClosed(const GroupingNode& root, const ArrayNode& windows, SessionData& data)
    {
        m_place = ReadPlace(); // a failure of the body's own list names no window
        const ArrayNode* closedWindows = nullptr;
        if (!AsKind(root.FindChild("_closedWindows"), closedWindows))
            return Fail(ReadError::ClosedWindowsNotList);
        const std::size_t openCount = data.windows.size();
        const auto closedCount =
            static_cast<std::uint32_t>(closedWindows ? closedWindows->elements.size() : 0);
        m_place.closedWindow = true;
        for (std::uint32_t i = 0; i < closedCount; ++i) {
            m_place.window = i + 1;
            WindowData& window = data.windows.emplace_back();
            if (!ReadWindow(*closedWindows, i, window, nullptr))
                return false;
            window.origin = WindowOrigin::ClosedWindow;
            window.originNumber = i + 1;
        }
        m_place.closedWindow = false;
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(windows.elements.size()); ++i)
            if (!AddClosedTabs(windows, i, i, WindowOrigin::ClosedTabsOfWindow, data))
                return false;
        m_place.closedWindow = true;
        for (std::uint32_t i = 0; i < closedCount; ++i)
            if (!AddClosedTabs(*closedWindows, i, openCount + i,
                               WindowOrigin::ClosedTabsOfClosedWindow, data))
                return false;
        return true;
    }

    // The tabs closed in the window of element index of windows, read as
    // data.windows[holder], as a window with that one's geometry.
    bool AddClosedTabs(const ArrayNode& windows, std::uint32_t index, std::size_t holder,
                       WindowOrigin origin, SessionData& data)
    {
        m_place.window = index + 1;
        m_place.tab = 0;
        const ArrayNode* closedTabs = nullptr;
        if (!AsKind(windows.FindChild(index, "_closedTabs"), closedTabs)) {
            m_place.closedTab = false; // the window's own list, not one of its tabs
            return Fail(ReadError::WindowClosedTabsNotList);
        }
        m_place.closedTab = true;
        if (!closedTabs)
            return true;
        WindowData gathered;
        for (std::uint32_t i = 0; i < closedTabs->elements.size(); ++i) {
            m_place.tab = i + 1;
            const GroupingNode* state = nullptr;
            if (!Required(closedTabs->FindChild(i, "state"), state))
                return Fail(ReadError::ClosedTabNoState);
            if (!ReadTab(state->children, gathered.tabs))
                return false;
        }
        if (gathered.tabs.empty())
            return true;
        const WindowData& holderWindow = data.windows[holder];
        gathered.screenX = holderWindow.screenX;
        gathered.screenY = holderWindow.screenY;
        gathered.width = holderWindow.width;
        gathered.height = holderWindow.height;
        gathered.origin = origin;
        gathered.originNumber = index + 1;
        NameTabGroups(windows.FindChild(index, "groups"), gathered.tabs);
        gathered.tabs[SelectedPosition(nullptr, gathered.tabs.size())].selected = true;
        data.windows.push_back(std::move(gathered));
        return true;
    }

    ReadFailure& m_failure;
    std::vector<BuiltTabs>* m_builtTabs;
    ReadPlace m_place; // the window and tab being read
};

// Frees the nodes of a tab that the parser handed over.
void FreeTab(ArrayNode& tabs, std::uint32_t tab)
{
    std::vector<Node*>& members = tabs.elements[tab];
    for (Node* member : members)
        delete member;
    std::vector<Node*>().swap(members);
}

// Builds each tab as the parser hands it over and frees its nodes, so that
// the tree never holds more than one tab's history entries.
class TabStream : public TabReceiver
{
public:
    void TabRead(std::uint32_t window, ArrayNode& tabs, std::uint32_t tab) override
    {
        if (window >= m_built.size())
            m_built.resize(window + 1);
        m_builder.BuildTab(window, tabs, tab, m_built[window]);
        FreeTab(tabs, tab);
    }

    std::vector<BuiltTabs>& Built() { return m_built; }

private:
    ReadFailure m_failure; // of the tab being built
    SessionBuilder m_builder{m_failure};
    std::vector<BuiltTabs> m_built; // by window
};


// Frees each tab as the parse passes it: for a read that wants only the
// body's save time.
class TabDropper : public TabReceiver
{
public:
    void TabRead(std::uint32_t, ArrayNode& tabs, std::uint32_t tab) override { FreeTab(tabs, tab); }
};

// The body's save time as Firefox's own files hold it ("session":
// {"lastUpdate": ...}); 0 when there is none.
std::int64_t LastUpdateOf(const Node* tree)
{
    const GroupingNode* root = nullptr;
    const GroupingNode* state = nullptr;
    const LeafNode* lastUpdate = nullptr;
    if (Required(tree, root) && Required(root->FindChild("session"), state)
        && Required(state->FindChild("lastUpdate"), lastUpdate))
        return MillisecondsFromText(lastUpdate->value);
    return 0;
}

} // namespace

bool ReadSessionBody(ReadBuffer& input, const BodyReading& how, SessionData& data,
                     ReadFailure& failure)
{
    return CatchReadFailure(how.offsetIn, failure, [&] {
        std::unique_ptr<Node> root;
        const BodyNodes kept =
            how.withClosed ? BodyNodes::SessionAndClosedMembers : BodyNodes::SessionMembers;
        if (!how.buildWindows) {
            TabDropper dropped;
            ParseSessionBody(input, root, kept, &dropped);
        } else {
            TabStream tabs;
            ParseSessionBody(input, root, kept, &tabs);
            if (!SessionBuilder(failure, &tabs.Built()).Build(root.get(), how.withClosed, data))
                return false;
        }
        if (how.lastUpdate)
            *how.lastUpdate = LastUpdateOf(root.get());
        return true;
    });
}

} // namespace vandrel
