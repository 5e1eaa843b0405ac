#include "session/SessionFile.h"

#include <stdexcept>
#include <utility>

#include "session/DecimalPrefix.h"
#include "text/JsonText.h"
#include "session/ReadBuffer.h"
#include "session/SessionHeader.h"
#include "session/SessionParser.h"

namespace vandrel {

namespace {

constexpr char kEncrypted[] =
    "the session looks encrypted: Vandrel can only read sessions saved without encryption";

bool IsBase64Byte(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
        || (byte >= '0' && byte <= '9') || byte == '+' || byte == '/' || byte == '='
        || byte == '\n';
}

bool IsBinaryByte(char byte)
{
    return static_cast<unsigned char>(byte) < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// Session Manager could save a session encrypted: its body is then base64
// text or raw bytes instead of an object. Judged on the body's first bytes,
// when they do not begin an object.
bool LooksEncrypted(ReadBuffer& input)
{
    if (!input.Available() || *input.Cursor() == '{' || *input.Cursor() == '(')
        return false;
    const char* start = input.Cursor();
    const std::size_t size = std::min<std::size_t>(64, input.End() - start);
    bool base64 = size >= 16;
    for (std::size_t i = 0; i < size; ++i) {
        if (IsBinaryByte(start[i]))
            return true;
        base64 = base64 && IsBase64Byte(start[i]);
    }
    return base64;
}

std::string Quoted(const char* key)
{
    return std::string("\"") + key + "\"";
}

// Looks up a member expected to be of kind T. False when it is there but of
// another kind; found is null when it is absent.
template <typename T>
bool AsKind(const Node* node, const T*& found)
{
    found = nullptr;
    if (!node)
        return true;
    if (node->type != T::kType)
        return false;
    found = static_cast<const T*>(node);
    return true;
}

template <typename T>
bool Required(const Node* node, const T*& found)
{
    return AsKind(node, found) && found;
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
// them that failed, with the reason.
struct BuiltTabs
{
    std::vector<TabData> tabs;
    bool failed = false;
    std::string failure;
};

// Fills a SessionData from the tree, copying or moving the leaves' texts, and
// says what was missing when it fails. Given the tabs already built from the
// windows' "tabs" lists, it takes those instead of reading the lists.
class SessionBuilder
{
public:
    SessionBuilder(bool moveTexts, std::string& reason, std::vector<BuiltTabs>* builtTabs = nullptr)
        : m_moveTexts(moveTexts), m_reason(reason), m_builtTabs(builtTabs)
    {
    }

    bool Build(const SessionFile& file, SessionData& data)
    {
        data.windows.clear();
        data.name = file.name;
        data.milliseconds = file.milliseconds;
        data.group = file.group;
        const GroupingNode* root = nullptr;
        const ArrayNode* windows = nullptr;
        if (!Required(file.root.get(), root) || !Required(root->FindChild("windows"), windows))
            return Missing("the body has no \"windows\" list");
        for (std::uint32_t i = 0; i < windows->elements.size(); ++i) {
            m_window = i + 1;
            if (!ReadWindow(*windows, i, data.windows.emplace_back()))
                return false;
        }
        if (!data.windows.empty())
            data.windows[SelectedPosition(root->FindChild("selectedWindow"), data.windows.size())]
                .selected = true;
        return true;
    }

    // Builds tab number tab of window number window (both from 0) into built,
    // unless an earlier tab of that window failed.
    void BuildTab(std::uint32_t window, const ArrayNode& tabs, std::uint32_t tab, BuiltTabs& built)
    {
        if (built.failed)
            return;
        m_window = window + 1;
        m_tab = tab + 1;
        if (!ReadTab(tabs, tab, built.tabs)) {
            built.failed = true;
            built.failure = m_reason;
        }
    }

private:
    bool Missing(const std::string& reason)
    {
        m_reason = reason;
        return false;
    }

    std::string Window() const { return "window " + std::to_string(m_window); }
    std::string Tab() const { return "tab " + std::to_string(m_tab) + " of " + Window(); }

    void TakeText(const LeafNode& leaf, std::string& text)
    {
        if (m_moveTexts)
            text = std::move(const_cast<LeafNode&>(leaf).value); // the caller gave the file up
        else
            text = leaf.value;
    }

    // The text of an optional leaf; false when the member is not a leaf.
    bool OptionalText(const Node* node, std::string& text)
    {
        const LeafNode* leaf = nullptr;
        if (!AsKind(node, leaf))
            return false;
        if (leaf)
            TakeText(*leaf, text);
        return true;
    }

    bool ReadGeometry(const ArrayNode& windows, std::uint32_t index, const char* key,
                      std::string& text)
    {
        const LeafNode* leaf = nullptr;
        if (!Required(windows.FindChild(index, key), leaf) || !IsJsonNumber(leaf->value))
            return Missing(Window() + " has no usable " + Quoted(key));
        TakeText(*leaf, text);
        return true;
    }

    // Appends the tab of element index of tabs, unless it has no history.
    bool ReadTab(const ArrayNode& tabs, std::uint32_t index, std::vector<TabData>& result)
    {
        const LeafNode* historyIndex = nullptr;
        if (!AsKind(tabs.FindChild(index, "index"), historyIndex))
            return Missing(Tab() + " has an \"index\" that is not a number");
        const ArrayNode* entries = nullptr;
        if (!AsKind(tabs.FindChild(index, "entries"), entries))
            return Missing(Tab() + " has no \"entries\" list");
        // As Firefox restores it: an absent or zero index means the last entry.
        std::int64_t entry = historyIndex ? ReadDecimalPrefix(historyIndex->value) : 0;
        if (entry == 0) {
            if (!entries || entries->elements.empty())
                return true; // a tab without history opens nothing: left out
            entry = static_cast<std::int64_t>(entries->elements.size());
        }
        if (!entries)
            return Missing(Tab() + " has no \"entries\" list");
        --entry;

        TabData& tab = result.emplace_back();
        const GroupingNode* attributes = nullptr;
        if (!AsKind(tabs.FindChild(index, "attributes"), attributes))
            return Missing(Tab() + " has \"attributes\" that are not an object");
        // Firefox 4 and later keep the favicon in the tab itself.
        const Node* image = attributes ? attributes->FindChild("image") : nullptr;
        if (!image)
            image = tabs.FindChild(index, "image");
        if (!OptionalText(image, tab.favicon))
            return Missing(Tab() + " has an \"image\" that is not text");
        const LeafNode* pinned = nullptr;
        if (AsKind(tabs.FindChild(index, "pinned"), pinned) && pinned)
            tab.pinned = pinned->value == "true";
        // The group's id for now: its name is known once the window's "groups" are.
        const LeafNode* groupId = nullptr;
        if (AsKind(tabs.FindChild(index, "groupId"), groupId) && groupId)
            TakeText(*groupId, tab.group);
        const auto entryIndex = static_cast<std::uint32_t>(entry);
        if (entry < 0 || entryIndex >= entries->elements.size())
            return Missing(Tab() + " has no history entry number " + historyIndex->value);
        const LeafNode* url = nullptr;
        if (!Required(entries->FindChild(entryIndex, "url"), url))
            return Missing(Tab() + " has no usable \"url\"");
        TakeText(*url, tab.url);
        tab.title = tab.url;
        if (!OptionalText(entries->FindChild(entryIndex, "title"), tab.title))
            return Missing(Tab() + " has a \"title\" that is not text");
        return true;
    }

    bool ReadWindow(const ArrayNode& windows, std::uint32_t index, WindowData& window)
    {
        if (!ReadGeometry(windows, index, "width", window.width)
            || !ReadGeometry(windows, index, "height", window.height)
            || !ReadGeometry(windows, index, "screenX", window.screenX)
            || !ReadGeometry(windows, index, "screenY", window.screenY))
            return false;
        const ArrayNode* tabs = nullptr;
        if (!Required(windows.FindChild(index, "tabs"), tabs))
            return Missing(Window() + " has no \"tabs\" list");
        if (m_builtTabs) {
            if (index < m_builtTabs->size()) {
                BuiltTabs& built = (*m_builtTabs)[index];
                if (built.failed)
                    return Missing(built.failure);
                window.tabs = std::move(built.tabs);
            }
        } else {
            for (std::uint32_t i = 0; i < tabs->elements.size(); ++i) {
                m_tab = i + 1;
                if (!ReadTab(*tabs, i, window.tabs))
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

    bool m_moveTexts;
    std::string& m_reason;
    std::vector<BuiltTabs>* m_builtTabs;
    std::uint32_t m_window = 0;
    std::uint32_t m_tab = 0;
};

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
        std::vector<Node*>& members = tabs.elements[tab];
        for (Node* member : members)
            delete member;
        std::vector<Node*>().swap(members);
    }

    std::vector<BuiltTabs>& Built() { return m_built; }

private:
    std::string m_reason; // of the tab being built
    SessionBuilder m_builder{true, m_reason};
    std::vector<BuiltTabs> m_built; // by window
};

bool ReadFile(const std::string& path, SessionFile& file, std::string& reason, TabReceiver* tabs)
{
    file.milliseconds = 0;
    file.group.clear();
    SessionFileSource source;
    try {
        if (!source.Open(path, reason))
            return false;
        ReadBuffer input(source);
        if (!ReadSessionHeader(input, file.name, file.milliseconds, file.group, reason))
            return false;
        if (LooksEncrypted(input)) {
            reason = kEncrypted;
            return false;
        }
        ParseSessionBody(input, file.root, BodyNodes::SessionMembers, tabs);
    } catch (const SessionParseError& error) {
        reason = std::string("the body is not readable: ") + error.what() + " at byte "
            + std::to_string(error.Offset());
        return false;
    } catch (const std::runtime_error& error) {
        reason = error.what(); // a read error
        return false;
    }
    return true;
}

} // namespace

bool ReadSessionFile(const std::string& path, SessionFile& file, std::string& reason)
{
    return ReadFile(path, file, reason, nullptr);
}

bool ReadSessionData(const std::string& path, SessionData& data, std::string& reason)
{
    SessionFile file;
    TabStream tabs;
    return ReadFile(path, file, reason, &tabs)
        && SessionBuilder(true, reason, &tabs.Built()).Build(file, data);
}

bool ReadSessionFile(const std::string& path, SessionFile& file)
{
    std::string reason;
    return ReadSessionFile(path, file, reason);
}

bool BuildSessionData(const SessionFile& file, SessionData& data, std::string& reason)
{
    return SessionBuilder(false, reason).Build(file, data);
}

bool BuildSessionData(SessionFile&& file, SessionData& data, std::string& reason)
{
    return SessionBuilder(true, reason).Build(file, data);
}

bool BuildSessionData(const SessionFile& file, SessionData& data)
{
    std::string reason;
    return BuildSessionData(file, data, reason);
}

} // namespace vandrel
