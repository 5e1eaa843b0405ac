// The session reader as it was before the single-pass rewrite, kept only as
// the differential tests' reference: every file must read to the same
// SessionData, and every body parse to the same tree and error, with the new
// reader. Deliberate changes since then are applied here too, marked
// "changed": a body cut short with containers open fails; the time is kept in
// 64 bits, to the millisecond; a tab without "index" (or with 0) shows its
// last entry, its favicon may sit in the tab itself, "attributes" may be
// absent; the window's "selected" tab, the "selectedWindow", "pinned" tabs and
// the window's "sizemode" are read.
#include "testing/reference/ReferenceReader.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

#include "session/DecimalPrefix.h"
#include "text/JsonText.h"

namespace vandrel::reference {
namespace {

#include <cstddef>
#include <istream>
#include <memory>

// The parser's window onto a session body: a 32 KiB block refilled from the
// stream whenever the cursor reaches the end of its data, so the grammar never
// sees where one read ends and the next begins. The stream is read in binary
// mode; a carriage return directly followed by a line feed is delivered as the
// line feed alone, also when the pair is split between two reads.
class ReadBuffer
{
public:
    static constexpr std::size_t kWindowSize = 32768;

    // Throws std::runtime_error when the stream is in a failed state.
    explicit ReadBuffer(std::istream& stream);

    bool AtEnd() { return m_cursor == m_end && !Refill(); }
    // The byte under the cursor; a zero byte at the end of the input.
    char Peek() { return AtEnd() ? '\0' : m_window[m_cursor]; }
    // Moves past the byte under the cursor; nothing at the end of the input.
    void Advance()
    {
        if (!AtEnd())
            ++m_cursor;
    }
    char Take()
    {
        const char byte = Peek();
        Advance();
        return byte;
    }

private:
    // Replaces the consumed window with the next data; false at end of input.
    bool Refill();

    std::streambuf* m_source;
    std::unique_ptr<char[]> m_window;
    std::size_t m_cursor = 0;
    std::size_t m_end = 0;
    // A carriage return that ended the last read, held until the next byte
    // shows whether it begins a CR LF pair.
    bool m_carriageReturnHeld = false;
    bool m_sourceExhausted = false;
};

#include <stdexcept>

// Turns each CR LF pair in bytes[0, size) into LF, in place; returns the new size.
std::size_t JoinLineEnds(char* bytes, std::size_t size)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            continue;
        bytes[kept++] = bytes[i];
    }
    return kept;
}

ReadBuffer::ReadBuffer(std::istream& stream) : m_source(stream.rdbuf())
{
    if (!stream || !m_source)
        throw std::runtime_error("Failed to create ReadBuffer - stream not open");
    m_window = std::make_unique<char[]>(kWindowSize);
}

bool ReadBuffer::Refill()
{
    m_cursor = 0;
    m_end = 0;
    while (m_end == 0 && !m_sourceExhausted) {
        std::size_t filled = 0;
        if (m_carriageReturnHeld) {
            m_window[filled++] = '\r';
            m_carriageReturnHeld = false;
        }
        const std::streamsize read = m_source->sgetn(
            m_window.get() + filled, static_cast<std::streamsize>(kWindowSize - filled));
        if (read <= 0)
            m_sourceExhausted = true;
        else
            filled += static_cast<std::size_t>(read);
        m_end = JoinLineEnds(m_window.get(), filled);
        if (!m_sourceExhausted && m_end > 0 && m_window[m_end - 1] == '\r') {
            m_carriageReturnHeld = true;
            --m_end;
        }
    }
    return m_end > 0;
}

#include <fstream>
#include <istream>
#include <string>

// The Session Manager header lines, shared by the session reader and the
// session catalogue so that both judge a file alike.

// Opens the file at path (8-bit, as the C library takes it) for reading in
// binary mode, but only a regular file: a folder opens and fails only when
// read, and a pipe or device could block or never end.
bool OpenSessionFile(const std::string& path, std::ifstream& file);

// Reads one line from a stream opened in binary mode, up to and consuming the
// line feed, without it; a carriage return right before the line feed is
// dropped, as reading in text mode on Windows does. False at end of input
// with nothing read, and for a line longer than kMaxHeaderLineLength (the rest
// of such a line is not read).
bool ReadHeaderLine(std::istream& in, std::string& line);

// Line 1 exactly "[SessionManager v2]" and line 2 starting with "name=";
// name receives the rest of line 2.
bool ReadSessionHeader(std::istream& in, std::string& name);

constexpr std::size_t kMaxHeaderLineLength = 1 << 20;

#include <sys/stat.h>

constexpr char kFirstLine[] = "[SessionManager v2]";
constexpr char kNamePrefix[] = "name=";

bool OpenSessionFile(const std::string& path, std::ifstream& file)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & S_IFMT) != S_IFREG)
        return false;
    file.open(path, std::ios::binary);
    return file.is_open();
}

bool ReadHeaderLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!in || !buffer)
        return false;
    bool readAny = false;
    for (;;) {
        const auto next = buffer->sbumpc();
        if (next == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return readAny;
        }
        readAny = true;
        const char byte = std::char_traits<char>::to_char_type(next);
        if (byte == '\n')
            break;
        if (line.size() >= kMaxHeaderLineLength) {
            in.setstate(std::ios::failbit);
            return false;
        }
        line.push_back(byte);
    }
    // Text mode on Windows reads a CR LF pair as one line feed; do the same.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool ReadSessionHeader(std::istream& in, std::string& name)
{
    std::string line;
    if (!ReadHeaderLine(in, line) || line != kFirstLine)
        return false;
    if (!ReadHeaderLine(in, line) || line.compare(0, sizeof kNamePrefix - 1, kNamePrefix) != 0)
        return false;
    name = line.substr(sizeof kNamePrefix - 1);
    return true;
}

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Containers open at once, the root included. The tree is freed by recursive
// destructors, so its depth must stay far below what the stack can take.
constexpr std::size_t kMaxOpenContainers = 1000;

constexpr char kBadStart[] = "Parsing failed with unexpected character (0)";
constexpr char kBadKey[] = "Parsing failed with unexpected character";
constexpr char kNoColon[] = "Parsing failed with unexpected character (1)";
constexpr char kBadNumberArray[] = "Parsing failed with unexpected character (2)";
constexpr char kCloseNotArray[] = "Parsing failed with unexpected character (3)";
constexpr char kOpenNotArray[] = "Parsing failed with unexpected character (4)";
constexpr char kBadSeparator[] = "Parsing failed with unexpected character (5)";
constexpr char kUnexpectedEnd[] = "Parsing failed - unexpected end of input";
constexpr char kZeroByte[] = "Parsing failed - zero byte in input";
constexpr char kAfterOuterObject[] = "Parsing failed - content after the outer object";
constexpr char kTooDeep[] = "Parsing failed - nesting too deep";

[[noreturn]] void Fail(const char* message)
{
    throw std::runtime_error(message);
}

class Parser
{
public:
    Parser(ReadBuffer& input, GroupingNode& root) : m_input(input), m_open{&root} {}

    void Parse()
    {
        ReadStart();
        for (;;) {
            if (ReadMember())
                continue; // a container was opened: its first member follows directly
            ReadSeparatorRun();
            if (m_input.AtEnd()) {
                if (!m_open.empty())
                    Fail(kUnexpectedEnd); // changed: a body cut short fails
                return;
            }
        }
    }

private:
    void ReadStart()
    {
        if (m_input.Peek() == '(')
            m_input.Advance();
        if (m_input.Take() != '{')
            Fail(kBadStart);
    }

    // One "key":value member; true when the value opened a container.
    bool ReadMember()
    {
        if (m_open.empty())
            Fail(kAfterOuterObject);
        if (m_input.Take() != '"')
            Fail(kBadKey);
        std::string key = ReadQuotedRest();
        if (m_input.Take() != ':')
            Fail(kNoColon);

        switch (m_input.Peek()) {
        case '{':
            m_input.Advance();
            if (m_input.Peek() == '}') {
                m_input.Advance();
                Add(std::make_unique<GroupingNode>(std::move(key)));
                return false;
            }
            Open(std::make_unique<GroupingNode>(std::move(key)));
            return true;
        case '[':
            m_input.Advance();
            return ReadArray(std::move(key));
        case '"':
            m_input.Advance();
            Add(std::make_unique<LeafNode>(std::move(key), ReadQuotedRest()));
            return false;
        default:
            Add(std::make_unique<LeafNode>(std::move(key), ReadRawScalar()));
            return false;
        }
    }

    // After the '[': an array of objects, an empty array, or a number array
    // that stands for its first number.
    bool ReadArray(std::string key)
    {
        if (m_input.Peek() == ']') {
            m_input.Advance();
            Add(std::make_unique<ArrayNode>(std::move(key)));
            return false;
        }
        if (m_input.Peek() == '{') {
            m_input.Advance();
            auto array = std::make_unique<ArrayNode>(std::move(key));
            array->BeginElement();
            Open(std::move(array));
            return true;
        }
        const std::int32_t first = ReadDecimalPrefix(m_input);
        if (first == 0)
            Fail(kBadNumberArray);
        Add(std::make_unique<LeafNode>(std::move(key), std::to_string(first)));
        if (first < 0)
            Fail(kBadSeparator); // the separator run would start on a digit
        SkipPastClosingBracket();
        return false;
    }

    void SkipPastClosingBracket()
    {
        for (;;) {
            if (m_input.AtEnd())
                Fail(kUnexpectedEnd);
            const char byte = m_input.Take();
            if (byte == ']')
                return;
            if (byte == '\0')
                Fail(kZeroByte);
        }
    }

    // The text of a quoted string whose opening quote is consumed, up to and
    // consuming the closing quote. A quote is escaped when an odd number of
    // backslashes stands right before it; it then replaces the last of them.
    std::string ReadQuotedRest()
    {
        std::string text;
        std::size_t backslashes = 0;
        for (;;) {
            if (m_input.AtEnd())
                Fail(kUnexpectedEnd);
            const char byte = m_input.Take();
            if (byte == '\0')
                Fail(kZeroByte);
            if (byte == '"') {
                if (backslashes % 2 == 0)
                    return text;
                text.back() = '"';
                backslashes = 0;
                continue;
            }
            backslashes = byte == '\\' ? backslashes + 1 : 0;
            text.push_back(byte);
        }
    }

    // Everything up to the next '}', ']' or ',' unchanged; a zero byte or the
    // end of input stops it too and is left to the separator run.
    std::string ReadRawScalar()
    {
        std::string text;
        for (char byte = m_input.Peek(); byte != '}' && byte != ']' && byte != ',' && byte != '\0';
             byte = m_input.Peek()) {
            text.push_back(byte);
            m_input.Advance();
        }
        return text;
    }

    // Closes containers and begins array elements up to the next key; the
    // first byte is always judged, so a value must be followed by a separator.
    void ReadSeparatorRun()
    {
        do {
            ApplySeparator(m_input.Peek());
            m_input.Advance();
        } while (!m_input.AtEnd() && m_input.Peek() != '"');
    }

    void ApplySeparator(char byte)
    {
        switch (byte) {
        case '}':
            if (Top().type == NodeTypeGroup)
                m_open.pop_back();
            break; // in an array, '}' only ends one of its objects
        case ']':
            if (Top().type != NodeTypeArray)
                Fail(kCloseNotArray);
            m_open.pop_back();
            break;
        case '{':
            if (Top().type != NodeTypeArray)
                Fail(kOpenNotArray);
            Top().BeginElement();
            break;
        case ',':
        case '\n':
        case ')':
            break;
        default:
            Fail(kBadSeparator);
        }
    }

    Node& Top()
    {
        if (m_open.empty())
            Fail(kAfterOuterObject);
        return *m_open.back();
    }

    void Add(std::unique_ptr<Node> node) { Top().AddChild(node.release()); }

    void Open(std::unique_ptr<Node> container)
    {
        Node* opened = container.get();
        Add(std::move(container));
        if (m_open.size() >= kMaxOpenContainers)
            Fail(kTooDeep);
        m_open.push_back(opened);
    }

    ReadBuffer& m_input;
    std::vector<Node*> m_open; // not owned: the tree owns every node
};

} // namespace

void ParseSessionBody(std::istream& stream, std::unique_ptr<Node>& root)
{
    ReadBuffer input(stream);
    auto* tree = new GroupingNode("root");
    root.reset(tree);
    Parser(input, *tree).Parse();
}

namespace {

#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

constexpr char kTimestampPrefix[] = "timestamp=";

// Milliseconds as stream extraction reads them; 0 when the text does not
// begin with a number (changed: 64 bits, milliseconds kept).
std::int64_t MillisecondsFromText(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::int64_t milliseconds = 0;
    if (!(in >> milliseconds))
        return 0;
    return milliseconds;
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

// The text of an optional leaf; false when the member is not a leaf.
bool OptionalText(const Node* node, std::string& text)
{
    const LeafNode* leaf = nullptr;
    if (!AsKind(node, leaf))
        return false;
    if (leaf)
        text = leaf->value;
    return true;
}

bool ReadGeometry(const ArrayNode& windows, std::uint32_t index, const char* key, std::string& text)
{
    const LeafNode* leaf = nullptr;
    if (!Required(windows.FindChild(index, key), leaf) || !IsJsonNumber(leaf->value))
        return false;
    text = leaf->value;
    return true;
}

// Changed: the 1-based position a "selected" member names, the last item
// when it names none.
std::size_t SelectedPosition(const Node* member, std::size_t count)
{
    const LeafNode* leaf = nullptr;
    if (AsKind(member, leaf) && leaf) {
        const std::int64_t position = ReadDecimalPrefix(leaf->value);
        if (position >= 1 && position <= static_cast<std::int64_t>(count))
            return static_cast<std::size_t>(position - 1);
    }
    return count - 1;
}

// Appends the tab of element index of tabs, if it has history (changed: an
// absent or zero "index" shows the last entry, as Firefox restores it).
bool ReadTab(const ArrayNode& tabs, std::uint32_t index, std::vector<TabData>& result)
{
    const LeafNode* historyIndex = nullptr;
    const ArrayNode* entries = nullptr;
    if (!AsKind(tabs.FindChild(index, "index"), historyIndex)
        || !AsKind(tabs.FindChild(index, "entries"), entries))
        return false;
    std::int64_t entry = historyIndex ? ReadDecimalPrefix(historyIndex->value) : 0;
    if (entry == 0 && (!entries || entries->elements.empty()))
        return true; // nothing to open: left out
    if (!entries)
        return false;
    if (entry == 0)
        entry = static_cast<std::int64_t>(entries->elements.size());
    --entry;

    TabData& tab = result.emplace_back();
    // Firefox 2's "xultab": space-separated name=value pairs, "image" the
    // favicon when neither "attributes" nor the tab has one.
    const LeafNode* xulTab = nullptr;
    const GroupingNode* attributes = nullptr;
    if (!AsKind(tabs.FindChild(index, "attributes"), attributes))
        return false;
    const Node* image = attributes ? attributes->FindChild("image") : nullptr;
    if (!OptionalText(image ? image : tabs.FindChild(index, "image"), tab.favicon))
        return false;
    if (!AsKind(tabs.FindChild(index, "xultab"), xulTab))
        return false;
    if (xulTab && tab.favicon.empty()) {
        std::istringstream pairs(xulTab->value);
        std::string pair;
        while (std::getline(pairs, pair, ' ')) {
            if (pair.rfind("image=", 0) == 0) {
                tab.favicon = pair.substr(6);
                break;
            }
        }
    }
    const Node* pinned = tabs.FindChild(index, "pinned");
    tab.pinned = pinned && pinned->type == NodeTypeLeaf
        && static_cast<const LeafNode*>(pinned)->value == "true";
    if (entry < 0)
        return false;
    const auto entryIndex = static_cast<std::uint32_t>(entry);
    const LeafNode* url = nullptr;
    if (!Required(entries->FindChild(entryIndex, "url"), url))
        return false;
    tab.url = url->value;
    tab.title = tab.url;
    return OptionalText(entries->FindChild(entryIndex, "title"), tab.title);
}

WindowState ReadWindowState(const Node* node)
{
    const std::string sizemode =
        node && node->type == NodeTypeLeaf ? static_cast<const LeafNode*>(node)->value : "";
    if (sizemode == "maximized")
        return WindowState::Maximized;
    if (sizemode == "minimized")
        return WindowState::Minimized;
    return sizemode == "fullscreen" ? WindowState::Fullscreen : WindowState::Normal;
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
        return false;
    for (std::uint32_t i = 0; i < tabs->elements.size(); ++i)
        if (!ReadTab(*tabs, i, window.tabs))
            return false;
    window.state = ReadWindowState(windows.FindChild(index, "sizemode"));
    // Changed: a tab's "groupId" names one of the window's "groups".
    const Node* groups = windows.FindChild(index, "groups");
    for (std::uint32_t i = 0, kept = 0; i < tabs->elements.size(); ++i) {
        const Node* groupId = tabs->FindChild(i, "groupId");
        const Node* entries = tabs->FindChild(i, "entries");
        const Node* historyIndex = tabs->FindChild(i, "index");
        const bool hasHistory =
            (historyIndex
             && ReadDecimalPrefix(static_cast<const LeafNode*>(historyIndex)->value) != 0)
            || (entries && !static_cast<const ArrayNode*>(entries)->elements.empty());
        if (!hasHistory)
            continue;
        TabData& tab = window.tabs[kept++];
        if (!groupId || groupId->type != NodeTypeLeaf || !groups || groups->type != NodeTypeArray)
            continue;
        const auto& list = static_cast<const ArrayNode&>(*groups);
        for (std::uint32_t g = 0; g < list.elements.size(); ++g) {
            const Node* id = list.FindChild(g, "id");
            if (id && id->type == NodeTypeLeaf
                && static_cast<const LeafNode*>(id)->value
                    == static_cast<const LeafNode*>(groupId)->value) {
                const Node* name = list.FindChild(g, "name");
                if (name && name->type == NodeTypeLeaf)
                    tab.group = static_cast<const LeafNode*>(name)->value;
                break;
            }
        }
    }
    if (!window.tabs.empty())
        window.tabs[SelectedPosition(windows.FindChild(index, "selected"), window.tabs.size())]
            .selected = true;
    return true;
}

} // namespace

bool ReadSessionFile(const std::string& path, SessionFile& file)
{
    file.milliseconds = 0;
    std::ifstream in;
    // Read errors surface as std::ios_base::failure (a std::runtime_error), in
    // the header lines as in the body; either way the file was not read.
    try {
        if (!OpenSessionFile(path, in) || !ReadSessionHeader(in, file.name))
            return false;
        std::string line;
        if (!ReadHeaderLine(in, line)
            || line.compare(0, sizeof kTimestampPrefix - 1, kTimestampPrefix) != 0)
            return false;
        file.milliseconds = MillisecondsFromText(line.substr(sizeof kTimestampPrefix - 1));
        if (!ReadHeaderLine(in, line)) // the settings line, not used
            return false;
        ParseSessionBody(in, file.root);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

bool BuildSessionData(const SessionFile& file, SessionData& data)
{
    data.windows.clear();
    data.name = file.name;
    data.milliseconds = file.milliseconds;
    const GroupingNode* root = nullptr;
    const ArrayNode* windows = nullptr;
    if (!Required(file.root.get(), root) || !Required(root->FindChild("windows"), windows))
        return false;
    for (std::uint32_t i = 0; i < windows->elements.size(); ++i)
        if (!ReadWindow(*windows, i, data.windows.emplace_back()))
            return false;
    if (!data.windows.empty())
        data.windows[SelectedPosition(root->FindChild("selectedWindow"), data.windows.size())]
            .selected = true;
    return true;
}

bool ReadSessionName(const std::string& path, std::string& name)
{
    std::ifstream file;
    try {
        return OpenSessionFile(path, file) && ReadSessionHeader(file, name);
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace vandrel::reference
