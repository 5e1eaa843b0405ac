#include "session/SessionParser.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "session/BodyLimits.h"
#include "session/BodyTokens.h"
#include "session/ByteSources.h"
#include "session/ReadBuffer.h"
#include "text/DecimalText.h"

namespace vandrel {

namespace {

// Whose members a container holds, and so which of them become nodes.
enum class Members : std::uint8_t {
    All,        // every member (the whole tree)
    Session,    // the outer object
    State,      // the outer object's "session" (Firefox's own files)
    Window,     // the objects of "windows"
    Tab,        // the objects of an open window's "tabs": handed over one by one
    Attributes, // a tab's "attributes"
    Entry,      // the objects of "entries"
    TabGroup,   // the objects of a window's "groups"
    None,       // a member nobody reads: checked and skipped
    // Read only with the closed windows and tabs:
    SessionWithClosed, // the outer object
    WindowWithClosed,  // the objects of "windows"
    ClosedWindow,      // the objects of "_closedWindows"
    ClosedTab,         // the objects of a window's "_closedTabs"
    KeptTab,           // a tab kept whole in the tree: a closed window's, or a closed tab's "state"
};

constexpr std::int32_t kAnyKind = -1;

// What becomes of one member: kept or not, the kind the reader expects (its
// contents are read only in that kind), whose members they are, and the bit
// that marks the key as met in its container (only its first member counts).
struct Wanted
{
    bool keep;
    std::int32_t kind;
    Members inner;
    std::uint16_t bit;
};

template <std::size_t N>
bool Is(std::string_view key, const char (&name)[N])
{
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

Wanted Want(Members members, std::string_view key)
{
    constexpr Wanted skip{false, kAnyKind, Members::None, 0};
    constexpr auto leaf = [](std::uint16_t bit) {
        return Wanted{true, NodeTypeLeaf, Members::None, bit};
    };
    switch (members) {
    case Members::All:
        return {true, kAnyKind, Members::All, 0};
    case Members::SessionWithClosed:
        if (Is(key, "_closedWindows"))
            return {true, NodeTypeArray, Members::ClosedWindow, 8};
        if (Is(key, "windows"))
            return {true, NodeTypeArray, Members::WindowWithClosed, 1};
        [[fallthrough]];
    case Members::Session:
        if (Is(key, "session"))
            return {true, NodeTypeGroup, Members::State, 4};
        if (Is(key, "selectedWindow"))
            return leaf(2);
        return Is(key, "windows") ? Wanted{true, NodeTypeArray, Members::Window, 1} : skip;
    case Members::State:
        return Is(key, "lastUpdate") ? leaf(1) : skip;
    case Members::WindowWithClosed:
    case Members::ClosedWindow:
        if (Is(key, "_closedTabs"))
            return {true, NodeTypeArray, Members::ClosedTab, 256};
        if (Is(key, "tabs"))
            return {true, NodeTypeArray,
                    members == Members::ClosedWindow ? Members::KeptTab : Members::Tab, 16};
        [[fallthrough]];
    case Members::Window:
        if (Is(key, "width"))
            return leaf(1);
        if (Is(key, "height"))
            return leaf(2);
        if (Is(key, "screenX"))
            return leaf(4);
        if (Is(key, "screenY"))
            return leaf(8);
        if (Is(key, "selected"))
            return leaf(32);
        if (Is(key, "sizemode"))
            return leaf(64);
        if (Is(key, "groups"))
            return {true, NodeTypeArray, Members::TabGroup, 128};
        return Is(key, "tabs") ? Wanted{true, NodeTypeArray, Members::Tab, 16} : skip;
    case Members::ClosedTab:
        return Is(key, "state") ? Wanted{true, NodeTypeGroup, Members::KeptTab, 1} : skip;
    case Members::Tab:
    case Members::KeptTab:
        if (Is(key, "index"))
            return leaf(1);
        if (Is(key, "image"))
            return leaf(8);
        if (Is(key, "pinned"))
            return leaf(16);
        if (Is(key, "groupId"))
            return leaf(32);
        if (Is(key, "attributes"))
            return {true, NodeTypeGroup, Members::Attributes, 2};
        if (Is(key, "xultab"))
            return leaf(64);
        if (Is(key, "hidden"))
            return leaf(128);
        if (Is(key, "userContextId"))
            return leaf(256);
        return Is(key, "entries") ? Wanted{true, NodeTypeArray, Members::Entry, 4} : skip;
    case Members::Attributes:
        return Is(key, "image") ? leaf(1) : skip;
    case Members::Entry:
        if (Is(key, "url"))
            return leaf(1);
        return Is(key, "title") ? leaf(2) : skip;
    case Members::TabGroup:
        if (Is(key, "id"))
            return leaf(1);
        return Is(key, "name") ? leaf(2) : skip;
    case Members::None:
        break;
    }
    return skip;
}

Members RootMembers(BodyNodes nodes)
{
    switch (nodes) {
    case BodyNodes::All:
        break;
    case BodyNodes::SessionMembers:
        return Members::Session;
    case BodyNodes::SessionAndClosedMembers:
        return Members::SessionWithClosed;
    }
    return Members::All;
}

// The grammar is JSON's, whichever members are kept: one object, optionally
// in a pair of parentheses, white space between tokens. What it tolerates
// beyond JSON, because Firefox's and Session Manager's files have it: the
// parentheses, and in a string
// any escape and any control byte (see BodyTokens::ReadStringRest). A member
// repeated in its object is checked, and only its first occurrence counts.
class Parser
{
public:
    Parser(ReadBuffer& input, GroupingNode& root, BodyNodes nodes, TabReceiver* tabs)
        : m_input(input), m_tokens(input), m_tabs(tabs)
    {
        m_open.reserve(16);
        ReadStart(root, RootMembers(nodes));
    }

    void Parse()
    {
        bool containerOpened = true; // else a value has just ended
        do {
            m_tokens.SkipSpace();
            const char byte = m_input.Peek();
            if (byte == (m_open.back().type == NodeTypeGroup ? '}' : ']')) {
                Close();
                containerOpened = false;
                continue;
            }
            if (!containerOpened) {
                if (byte != ',')
                    m_tokens.FailHere(ReadError::BodyBadSeparator);
                m_input.Advance();
                m_tokens.SkipSpace();
            }
            containerOpened = m_open.back().type == NodeTypeGroup ? ReadMember() : ReadElement();
        } while (!m_open.empty());
        ReadEnd();
    }

private:
    // One open object or array; node is what its members or elements are
    // added to (an object in a kept array adds to the array's last element),
    // null for a container that is checked but not kept.
    struct Frame
    {
        Node* node;
        std::int32_t type;
        Members members;   // of an object; of its objects for an array
        std::uint16_t met; // Wanted::bit of the keys already met here
    };

    void ReadStart(GroupingNode& root, Members members)
    {
        m_tokens.SkipSpace();
        m_wrapped = m_input.Peek() == '(';
        if (m_wrapped) {
            m_input.Advance();
            m_tokens.SkipSpace();
        }
        if (m_input.Peek() != '{')
            m_tokens.Fail(ReadError::BodyBadStart);
        m_input.Advance();
        Push(&root, NodeTypeGroup, members);
    }

    void ReadEnd()
    {
        m_tokens.SkipSpace();
        // A body opened with "(" is whole only with its ")".
        if (m_wrapped) {
            if (!m_input.Available())
                m_tokens.Fail(ReadError::BodyUnexpectedEnd);
            if (m_input.Peek() != ')')
                m_tokens.FailHere(ReadError::BodyAfterOuterObject);
            m_input.Advance();
            m_tokens.SkipSpace();
        }
        if (m_input.Available())
            m_tokens.FailHere(ReadError::BodyAfterOuterObject);
    }

    // One "key":value member; true when the value opened a container.
    bool ReadMember()
    {
        if (m_input.Peek() != '"')
            m_tokens.FailHere(ReadError::BodyBadMemberName);
        m_input.Advance();
        const std::string_view key = m_tokens.ReadKey();
        Frame& container = m_open.back();
        const Wanted wanted = Want(container.members, key);
        bool keep = wanted.keep && (container.met & wanted.bit) == 0;
        container.met |= wanted.bit;
        if (keep && container.members == Members::All) // no bits: every name counts
            keep = m_memberNames[m_open.size() - 1].emplace(key).second;
        std::string name;
        if (keep)
            name.assign(key.data(), key.size()); // key is gone once the input moves on
        if (m_input.Peek() != ':') {
            m_tokens.SkipSpace();
            if (m_input.Peek() != ':')
                m_tokens.FailHere(ReadError::BodyNoColon);
        }
        m_input.Advance();
        // White space before a number or literal stays part of it, as it
        // always has; compact bodies have none.
        m_space.clear();
        m_tokens.SkipSpace(keep ? &m_space : nullptr);
        return ReadValue(keep ? &name : nullptr, wanted.kind, wanted.inner);
    }

    // One element of the array on top; true when it opened a container. The
    // objects of a kept array are its elements; any other element is checked
    // and skipped.
    bool ReadElement()
    {
        Frame& array = m_open.back();
        if (m_input.Peek() != '{' || !array.node)
            return ReadValue(nullptr, kAnyKind, Members::None);
        CheckDepth();
        m_input.Advance();
        array.node->BeginElement();
        Push(array.node, NodeTypeGroup, array.members);
        return true;
    }

    // A value, kept as a node named name when name is not null; true when it
    // opened a container. Its members become nodes in the members' kind
    // when the value is of kind (or kind is kAnyKind).
    bool ReadValue(std::string* name, std::int32_t kind, Members members)
    {
        const auto inner = [&](std::int32_t type) {
            return name && (kind == kAnyKind || kind == type) ? members : Members::None;
        };
        switch (m_input.Peek()) {
        case '{':
            CheckDepth();
            m_input.Advance();
            Open(name ? new GroupingNode(std::move(*name)) : nullptr, NodeTypeGroup,
                 inner(NodeTypeGroup));
            return true;
        case '[':
            CheckDepth();
            m_input.Advance();
            return OpenArray(name, inner(NodeTypeArray));
        case '"': {
            m_input.Advance();
            std::string text;
            m_tokens.ReadStringRest(name ? &text : nullptr);
            if (name)
                Add(new LeafNode(std::move(*name), std::move(text)));
            return false;
        }
        default: {
            std::string text;
            if (name)
                text = m_space;
            m_tokens.ReadScalar(name ? &text : nullptr);
            if (name)
                Add(new LeafNode(std::move(*name), std::move(text), false));
            return false;
        }
        }
    }

    // After the '[': what is kept of an array is decided by its first
    // element. An empty array or one of objects becomes an ArrayNode, one
    // whose first element is a number other than 0 a leaf of that number
    // (read as ReadDecimalPrefix reads it), any other no node, so that a
    // member that must be a list reads as missing. True unless the first
    // element has been read.
    bool OpenArray(std::string* name, Members members)
    {
        m_tokens.SkipSpace();
        const char first = m_input.Peek();
        if (name && (first == ']' || first == '{')) {
            Open(new ArrayNode(std::move(*name)), NodeTypeArray, members);
            return true;
        }
        if (name && (first == '-' || (first >= '0' && first <= '9'))) {
            std::string number;
            m_tokens.ReadScalar(&number);
            if (const std::int32_t value = ReadDecimalPrefix(number))
                Add(new LeafNode(std::move(*name), std::to_string(value)));
            Push(nullptr, NodeTypeArray, Members::None);
            return false;
        }
        Push(nullptr, NodeTypeArray, Members::None);
        return true;
    }

    // Consumes the '}' or ']' of the container on top and closes it; a tab
    // of the kept "windows" is handed over as soon as its object ends.
    void Close()
    {
        m_input.Advance();
        const Frame closed = m_open.back();
        m_open.pop_back();
        if (closed.members == Members::Tab && closed.type == NodeTypeGroup && closed.node && m_tabs)
            HandOverTab(static_cast<ArrayNode&>(*closed.node));
    }

    // tabs is the kept "tabs" list on top, of the window object below it,
    // which is the last element of the "windows" list.
    void HandOverTab(ArrayNode& tabs)
    {
        const auto& windows = static_cast<const ArrayNode&>(*m_open[m_open.size() - 2].node);
        m_tabs->TabRead(static_cast<std::uint32_t>(windows.elements.size() - 1), tabs,
                        static_cast<std::uint32_t>(tabs.elements.size() - 1));
    }

    // Before a container opens: fails at its bracket when it would exceed
    // the bound.
    void CheckDepth()
    {
        if (m_open.size() >= kMaxBodyDepth)
            m_tokens.Fail(ReadError::BodyTooDeep);
    }

    // Hands node to the container on top, which owns it from then on.
    void Add(Node* node) { m_open.back().node->AddChild(node); }

    void Open(Node* container, std::int32_t type, Members members)
    {
        if (container)
            Add(container);
        Push(container, type, members);
    }

    void Push(Node* container, std::int32_t type, Members members)
    {
        m_open.push_back({container, type, members, 0});
        if (members == Members::All && type == NodeTypeGroup) {
            if (m_memberNames.size() < m_open.size())
                m_memberNames.resize(m_open.size());
            m_memberNames[m_open.size() - 1].clear();
        }
    }

    ReadBuffer& m_input;
    BodyTokens m_tokens;
    TabReceiver* m_tabs;
    bool m_wrapped = false; // the body began with "("
    std::vector<Frame> m_open; // nodes not owned: the tree owns every node
    // The names met in each open object of the whole tree, by depth: there
    // the first member of a name is the one kept.
    std::vector<std::unordered_set<std::string>> m_memberNames;
    std::string m_space; // the white space before a kept value, reused
};

} // namespace

void ParseSessionBody(ReadBuffer& input, std::unique_ptr<Node>& root, BodyNodes nodes,
                      TabReceiver* tabs)
{
    auto* tree = new GroupingNode("root");
    root.reset(tree);
    Parser(input, *tree, nodes, nodes == BodyNodes::All ? nullptr : tabs).Parse();
}

void ParseSessionBody(std::istream& stream, std::unique_ptr<Node>& root)
{
    StreamSource source(stream);
    ReadBuffer input(source);
    ParseSessionBody(input, root, BodyNodes::All);
}

} // namespace vandrel
