#include "session/SessionParser.h"

#include <cstddef>
#include <cstring>
#include <new>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>
#include <vector>

#include "session/DecimalPrefix.h"
#include "session/ByteSources.h"
#include "session/ReadBuffer.h"

namespace vandrel {

namespace {

// Containers open at once, the root included. The tree is freed by recursive
// destructors, so its depth must stay far below what the stack can take.
constexpr std::size_t kMaxOpenContainers = 1000;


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

// A table of the bytes a scan stops at; a zero byte always stops it (also
// the one that follows the window's data).
template <char... Bytes>
struct StopBytes
{
    bool stops[256] = {};
    constexpr StopBytes() : stops()
    {
        ((stops[static_cast<unsigned char>(Bytes)] = true), ...);
        stops[0] = true;
    }
};

// The bytes that end a raw scalar.
constexpr StopBytes<'}', ']', ','> kRawScalarStops;
// The bytes a skipped array stops at: a string, or a bracket that changes
// the nesting.
constexpr StopBytes<'"', '[', ']'> kArraySkipStops;

// JSON's white space between tokens.
inline bool IsJsonSpace(char byte)
{
    return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t';
}

// The first '"', '\\' or zero byte at or after text; the ReadBuffer's zero
// byte after its data (and its padding) ends every scan.
inline const char* FindStringStop(const char* text)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i zero = _mm_setzero_si128();
    for (;; text += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmpeq_epi8(bytes, zero));
        if (const int mask = _mm_movemask_epi8(stops))
            return text + __builtin_ctz(static_cast<unsigned>(mask));
    }
#else
    while (*text != '"' && *text != '\\' && *text != '\0')
        ++text;
    return text;
#endif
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

class Parser
{
public:
    Parser(ReadBuffer& input, GroupingNode& root, BodyNodes nodes, TabReceiver* tabs)
        : m_input(input), m_tabs(tabs)
    {
        m_open.reserve(16);
        m_open.push_back({&root, NodeTypeGroup, RootMembers(nodes), 0});
    }

    void Parse()
    {
        ReadStart();
        for (;;) {
            if (ReadMember())
                continue; // a container was opened: its first member follows directly
            ReadSeparatorRun();
            if (!m_input.Available()) {
                if (!m_open.empty())
                    Fail(ReadError::BodyUnexpectedEnd); // a body cut short, even at a member boundary
                return;
            }
        }
    }

private:
    // One container being filled; node is null for a container that is
    // checked but not kept.
    struct Frame
    {
        Node* node;
        std::int32_t type;
        Members members;
        std::uint16_t met; // Wanted::bit of the keys already kept here
        // In an array of objects, whose objects share the frame: true once
        // the last one has ended.
        bool betweenElements = false;
    };

    [[noreturn]] void Fail(ReadError code)
    {
        throw SessionParseError(code, m_input.SourceOffset(m_input.Cursor()));
    }

    void Expect(char byte, ReadError code)
    {
        if (m_input.Peek() != byte)
            Fail(code);
        m_input.Advance();
    }

    // Compact bodies have no white space: one look at the byte under the
    // cursor (the zero byte after the window's data when it is used up).
    void SkipSpace()
    {
        if (static_cast<unsigned char>(*m_input.Cursor()) <= ' ')
            while (IsJsonSpace(m_input.Peek()))
                m_input.Advance();
    }

    void ReadStart()
    {
        SkipSpace();
        if (m_input.Peek() == '(') {
            m_input.Advance();
            SkipSpace();
        }
        Expect('{', ReadError::BodyBadStart);
    }

    // One "key":value member; true when the value opened a container. False
    // without reading when an object just opened is empty: the separator run
    // closes it.
    bool ReadMember()
    {
        if (m_open.empty())
            Fail(ReadError::BodyAfterOuterObject);
        // In a compact body the key's quote comes at once: one look.
        if (m_input.Peek() == '"') {
            m_input.Advance();
        } else {
            SkipSpace();
            if (*m_input.Cursor() == '}')
                return false;
            Expect('"', ReadError::BodyBadMemberName);
        }
        const std::string_view key = ReadKey();
        Frame& container = m_open.back();
        const Wanted wanted = Want(container.members, key);
        const bool keep = wanted.keep && (container.met & wanted.bit) == 0;
        container.met |= keep ? wanted.bit : 0;
        std::string name;
        if (keep)
            name.assign(key.data(), key.size()); // key is gone once the input moves on
        if (m_input.Peek() == ':') {
            m_input.Advance();
        } else {
            SkipSpace();
            Expect(':', ReadError::BodyNoColon);
        }
        // White space before a value that is not a string, object or array
        // stays part of it, as it always has. Compact bodies have none: no
        // string is made or moved for them.
        bool spaced = false;
        if (static_cast<unsigned char>(*m_input.Cursor()) <= ' ') {
            m_space.clear();
            while (IsJsonSpace(m_input.Peek())) {
                m_space += m_input.Peek();
                m_input.Advance();
            }
            spaced = !m_space.empty();
        }
        const auto inner = [&](std::int32_t kind) {
            return keep && (wanted.kind == kAnyKind || wanted.kind == kind) ? wanted.inner
                                                                            : Members::None;
        };

        switch (m_input.Peek()) {
        case '{':
            m_input.Advance();
            if (m_input.Peek() == '}') {
                m_input.Advance();
                if (keep)
                    Add(new GroupingNode(std::move(name)));
                return false;
            }
            Open(keep ? new GroupingNode(std::move(name)) : nullptr, NodeTypeGroup,
                 inner(NodeTypeGroup));
            return true;
        case '[':
            m_input.Advance();
            return ReadArray(keep ? &name : nullptr, inner(NodeTypeArray));
        case '"': {
            m_input.Advance();
            std::string value;
            ReadQuotedRest(keep ? &value : nullptr);
            if (keep)
                Add(new LeafNode(std::move(name), std::move(value)));
            return false;
        }
        default: {
            std::string value;
            if (spaced)
                value = m_space;
            ReadRawScalar(keep ? &value : nullptr);
            if (keep)
                Add(new LeafNode(std::move(name), std::move(value), false));
            return false;
        }
        }
    }

    // After the '[': an array of objects, an empty array, or a number array
    // that stands for its first number. Any other array (of strings, of
    // arrays, beginning with 0) is checked and skipped without a node, so a
    // member that must be a list reads as missing.
    bool ReadArray(std::string* name, Members inner)
    {
        SkipSpace();
        if (m_input.Peek() == ']') {
            m_input.Advance();
            if (name)
                Add(new ArrayNode(std::move(*name)));
            return false;
        }
        if (m_input.Peek() == '{') {
            m_input.Advance();
            std::unique_ptr<ArrayNode> array(name ? new ArrayNode(std::move(*name)) : nullptr);
            if (array)
                array->BeginElement();
            Open(array.release(), NodeTypeArray, inner);
            return true;
        }
        const std::int32_t first = ReadDecimalPrefix(m_input);
        if (name && first != 0)
            Add(new LeafNode(std::move(*name), std::to_string(first)));
        SkipRestOfArray();
        return false;
    }

    // Up to and consuming the ']' that closes the array the cursor is in,
    // past its strings and inner arrays.
    void SkipRestOfArray()
    {
        std::size_t depth = 1;
        for (;;) {
            if (!m_input.Available())
                Fail(ReadError::BodyUnexpectedEnd);
            const char* stop = m_input.Cursor();
            while (!kArraySkipStops.stops[static_cast<unsigned char>(*stop)])
                ++stop;
            m_input.MoveTo(stop);
            switch (*stop) {
            case '"':
                m_input.Advance();
                ReadQuotedRest(nullptr);
                break;
            case '[':
                if (m_open.size() + depth >= kMaxOpenContainers)
                    Fail(ReadError::BodyTooDeep);
                ++depth;
                m_input.Advance();
                break;
            case ']':
                m_input.Advance();
                if (--depth == 0)
                    return;
                break;
            default:
                if (stop != m_input.End())
                    Fail(ReadError::BodyZeroByte);
                break; // the window is used up: refill
            }
        }
    }

    // The key of a member whose opening quote is consumed, up to and
    // consuming its closing quote: in the window itself when it lies there
    // whole without a backslash, else copied. Valid until the input moves on.
    std::string_view ReadKey()
    {
        const char* start = m_input.Cursor();
        const char* stop = FindStringStop(start);
        if (*stop == '"') {
            m_input.MoveTo(stop + 1);
            return {start, static_cast<std::size_t>(stop - start)};
        }
        m_key.clear();
        ReadQuotedRest(&m_key);
        return m_key;
    }

    // Reads a quoted string whose opening quote is consumed, up to and
    // consuming the closing quote, appending its text to text (when not null).
    // A quote is escaped when an odd number of backslashes stands right before
    // it; it then replaces the last of them. Runs of plain bytes are found 16
    // bytes at a time and copied whole.
    void ReadQuotedRest(std::string* text)
    {
        // Most strings end in the window without a backslash.
        const char* first = m_input.Cursor();
        const char* firstStop = FindStringStop(first);
        if (*firstStop == '"') {
            if (text)
                text->append(first, static_cast<std::size_t>(firstStop - first));
            m_input.MoveTo(firstStop + 1);
            return;
        }
        std::size_t backslashes = 0; // the run right before p, across refills too
        bool reserved = false;
        for (;;) {
            if (!m_input.Available())
                Fail(ReadError::BodyUnexpectedEnd);
            const char* start = m_input.Cursor();
            const char* p = start;
            for (;;) {
                const char* stop = FindStringStop(p);
                if (stop != p)
                    backslashes = 0;
                p = stop;
                if (*p == '\\') {
                    for (; *p == '\\'; ++p)
                        ++backslashes;
                    continue;
                }
                if (*p == '"') {
                    if (text)
                        text->append(start, static_cast<std::size_t>(p - start));
                    m_input.MoveTo(p + 1);
                    if (backslashes % 2 == 0) {
                        if (text && reserved && text->capacity() - text->size() > text->size() / 8)
                            text->shrink_to_fit();
                        return;
                    }
                    if (text)
                        text->back() = '"';
                    backslashes = 0;
                    start = ++p;
                    continue;
                }
                if (p != m_input.End()) {
                    m_input.MoveTo(p);
                    Fail(ReadError::BodyZeroByte);
                }
                break;
            }
            if (text) {
                text->append(start, static_cast<std::size_t>(p - start));
                reserved = ReserveForLongText(*text) || reserved;
            }
            m_input.MoveTo(p);
        }
    }

    // A kept string that has grown past kLongText in pieces of the window is
    // given room for the rest of the input at once, so that it never stands
    // in memory twice while it moves to a doubled buffer (the untouched room
    // costs address space, not memory), and is then trimmed to its size.
    // True when it reserved.
    bool ReserveForLongText(std::string& text)
    {
        constexpr std::size_t kLongText = 1 << 20;
        if (text.size() < kLongText || text.capacity() - text.size() >= ReadBuffer::kWindowSize)
            return false;
        const std::uint64_t remaining = m_input.RemainingBound();
        if (remaining == 0 || remaining >= text.max_size() - text.size())
            return false;
        try {
            text.reserve(text.size() + static_cast<std::size_t>(remaining));
        } catch (const std::bad_alloc&) {
            return false; // more room than the system grants at once: grow as usual
        }
        return true;
    }

    // Everything up to the next '}', ']' or ',' unchanged; a zero byte or the
    // end of input stops it too and is left to the separator run.
    void ReadRawScalar(std::string* text)
    {
        while (m_input.Available()) {
            const char* start = m_input.Cursor();
            const char* stop = start;
            while (!kRawScalarStops.stops[static_cast<unsigned char>(*stop)])
                ++stop;
            if (text)
                text->append(start, static_cast<std::size_t>(stop - start));
            m_input.MoveTo(stop);
            if (stop != m_input.End())
                return;
        }
    }

    // Closes containers, begins array elements and skips an array's elements
    // that are not objects, up to the next key; the first byte is always
    // judged, so a value must be followed by a separator.
    void ReadSeparatorRun()
    {
        do {
            const char byte = m_input.Peek();
            if (ApplySeparator(byte))
                m_input.Advance();
            else if (!BetweenElements() || !SkipArrayElement(byte))
                Fail(ReadError::BodyBadSeparator);
        } while (m_input.Available() && (*m_input.Cursor() != '"' || BetweenElements()));
    }

    // True when the top container is an array whose last object has ended,
    // so that what follows is one more element or the array's end.
    bool BetweenElements() const
    {
        return !m_open.empty() && m_open.back().type == NodeTypeArray
            && m_open.back().betweenElements;
    }

    // Skips an element that is not an object, beginning at byte; false when
    // byte begins none.
    bool SkipArrayElement(char byte)
    {
        switch (byte) {
        case '"':
            m_input.Advance();
            ReadQuotedRest(nullptr);
            return true;
        case '[':
            m_input.Advance();
            SkipRestOfArray();
            return true;
        case '-':
        case 't':
        case 'f':
        case 'n':
            break;
        default:
            if (byte < '0' || byte > '9')
                return false;
        }
        ReadRawScalar(nullptr);
        return true;
    }

    // Applies byte; false when it is no separator.
    bool ApplySeparator(char byte)
    {
        switch (byte) {
        case '}':
            if (Top().type == NodeTypeGroup)
                m_open.pop_back();
            else
                Top().betweenElements = true; // in an array, '}' only ends one of its objects
            break;
        case ']':
            if (Top().type != NodeTypeArray)
                Fail(ReadError::BodyBadSeparator);
            HandOverLastTab();
            m_open.pop_back();
            break;
        case '{': {
            Frame& array = Top();
            if (array.type != NodeTypeArray)
                Fail(ReadError::BodyBadValue);
            HandOverLastTab();
            if (array.node)
                array.node->BeginElement();
            array.met = 0;
            array.betweenElements = false;
            break;
        }
        case ',':
        case ' ':
        case '\n':
        case '\r':
        case '\t':
        case ')':
            break;
        default:
            return false;
        }
        return true;
    }

    Frame& Top()
    {
        if (m_open.empty())
            Fail(ReadError::BodyAfterOuterObject);
        return m_open.back();
    }

    // When the array on top is a kept "tabs" list, hands its last tab to the
    // receiver: it is complete, since another begins or the list ends. The
    // frame below is that of the "windows" list, whose last window holds it.
    void HandOverLastTab()
    {
        const Frame& tabs = m_open.back();
        if (!m_tabs || tabs.members != Members::Tab || !tabs.node)
            return;
        auto& tabList = static_cast<ArrayNode&>(*tabs.node);
        const auto& windows = static_cast<const ArrayNode&>(*m_open[m_open.size() - 2].node);
        m_tabs->TabRead(static_cast<std::uint32_t>(windows.elements.size() - 1), tabList,
                        static_cast<std::uint32_t>(tabList.elements.size() - 1));
    }

    // Hands node to the container on top, which owns it from then on.
    void Add(Node* node) { Top().node->AddChild(node); }

    void Open(Node* container, std::int32_t type, Members members)
    {
        if (container)
            Add(container);
        if (m_open.size() >= kMaxOpenContainers)
            Fail(ReadError::BodyTooDeep);
        m_open.push_back({container, type, members, 0, false});
    }

    ReadBuffer& m_input;
    TabReceiver* m_tabs;
    std::vector<Frame> m_open; // nodes not owned: the tree owns every node
    std::string m_key;         // a key that ReadKey had to copy, reused
    std::string m_space;       // the white space before a value, reused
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
