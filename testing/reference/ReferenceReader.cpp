// The reading rules, one by one:
//
// File: a mozLz4 file (magic "mozLz40\0", or a name ending in "lz4" or
// holding ".jsonlz4-") is decompressed and read as Firefox's state. Else each
// CR LF pair reads as a line feed; a file whose first byte past white space
// is '{' or '(' is Firefox's plain state; any other is a Session Manager v2
// file: lines "[SessionManager v2]", "name=<name>", "timestamp=<ms>" and the
// settings (tab-separated pairs, "group=<group>" among them), each at most
// 1 MiB, ending as line 1 ends (a line feed, or an old Mac's carriage
// return); the body follows. Firefox's state is named by FirefoxSessionName
// at its "session"'s "lastUpdate", else at the file's time of change.
//
// Body: one JSON object, optionally wrapped in "(" ... ")" (old Firefox),
// white space between tokens; a zero byte, nesting deeper than 1000 open
// objects and arrays, or anything after the object fails. A string is kept as
// its bytes but for \" which becomes " (every other backslash sequence, raw
// control byte or ill-formed UTF-8 stays as written); a number as written.
// Of repeated members the first wins; a null member is absent.
//
// Model: see ReadTab, ReadWindow, BuildSession and AddClosed below.
#include "testing/reference/ReferenceReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>
#include <vector>

#include <lz4.h>
#include <nlohmann/json.hpp>

#include "sources/FirefoxSessionFiles.h"
#include "text/UtcTime.h"
#include "text/JsonText.h"

namespace vandrel::reference {
namespace {

constexpr std::size_t kMaxOpenContainers = 1000;
constexpr std::size_t kMaxHeaderLineLength = 1 << 20;

struct Member;

// One JSON value of the body, texts as the rules above keep them.
struct Value
{
    enum class Kind { Object, Array, String, Number, True, False, Null };
    Kind kind = Kind::Null;
    std::string text;            // a string's or a number's
    std::vector<Member> members; // an object's, the first of each name only
    std::vector<Value> elements; // an array's
};

struct Member
{
    std::string name;
    Value value;
};

std::string JoinLineEnds(const std::string& bytes)
{
    std::string joined;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            joined += bytes[i];
    return joined;
}

// What nlohmann is given: the body with each string emptied and each number
// made 0, beside their texts in the order nlohmann meets them. nlohmann
// refuses strings that the reader takes (raw control bytes, ill-formed UTF-8,
// lone surrogates, any backslash sequence) and numbers beyond a double
// (1e400), which JSON allows; each number is checked against JSON's grammar
// here instead.
struct Prepared
{
    std::string json;
    std::vector<std::string> strings;
    std::vector<std::string> numbers;
};

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool Prepare(const std::string& body, Prepared& out)
{
    if (body.find('\0') != std::string::npos)
        return false;
    std::size_t begin = 0;
    std::size_t end = body.size();
    while (begin < end && IsJsonSpace(body[begin]))
        ++begin;
    while (end > begin && IsJsonSpace(body[end - 1]))
        --end;
    if (begin < end && body[begin] == '(') {
        if (end - begin < 2 || body[end - 1] != ')')
            return false;
        ++begin;
        --end;
    }
    std::size_t first = begin;
    while (first < end && IsJsonSpace(body[first]))
        ++first;
    if (first == end || body[first] != '{')
        return false;
    for (std::size_t i = begin; i < end;) {
        if (body[i] == '"') {
            std::string text;
            for (++i; i < end && body[i] != '"'; ++i) {
                if (body[i] == '\\' && i + 1 < end && body[++i] != '"')
                    text += '\\';
                text += body[i];
            }
            if (i == end)
                return false;
            ++i;
            out.strings.push_back(std::move(text));
            out.json += "\"\"";
        } else if (body[i] == '-' || IsDigit(body[i])) {
            const std::size_t start = i;
            while (i < end
                   && (IsDigit(body[i])
                       || std::string_view("+-.eE").find(body[i]) != std::string_view::npos))
                ++i;
            out.numbers.push_back(body.substr(start, i - start));
            if (!IsJsonNumber(out.numbers.back()))
                return false;
            out.json += '0';
        } else {
            out.json += body[i++];
        }
    }
    return true;
}

// Builds the tree from nlohmann's events, the texts from the pre-pass.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json>
{
public:
    explicit TreeBuilder(Prepared& prepared) : m_prepared(prepared) {}

    Value& Root() { return m_root; }

    bool null() override { return Add(Value{}); }
    bool boolean(bool value) override
    {
        return Add(Value{value ? Value::Kind::True : Value::Kind::False, {}, {}, {}});
    }
    bool number_integer(number_integer_t) override { return AddNumber(); }
    bool number_unsigned(number_unsigned_t) override { return AddNumber(); }
    bool number_float(number_float_t, const string_t&) override { return AddNumber(); }
    bool string(string_t&) override
    {
        return Add(Value{Value::Kind::String, Next(m_prepared.strings, m_strings), {}, {}});
    }
    bool binary(binary_t&) override { return false; }
    bool key(string_t&) override
    {
        m_open.back().key = Next(m_prepared.strings, m_strings);
        return true;
    }
    bool start_object(std::size_t) override { return Open(Value::Kind::Object); }
    bool start_array(std::size_t) override { return Open(Value::Kind::Array); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    struct Container
    {
        Value value;
        std::string key; // of the member being read
        std::unordered_set<std::string> names;
    };

    static std::string Next(std::vector<std::string>& texts, std::size_t& next)
    {
        if (next == texts.size())
            throw std::logic_error("the pre-pass and nlohmann disagree on the tokens");
        return std::move(texts[next++]);
    }

    bool AddNumber()
    {
        return Add(Value{Value::Kind::Number, Next(m_prepared.numbers, m_numbers), {}, {}});
    }

    bool Open(Value::Kind kind)
    {
        if (m_open.size() == kMaxOpenContainers)
            return false;
        m_open.push_back({Value{kind, {}, {}, {}}, {}, {}});
        return true;
    }

    bool Close()
    {
        Value closed = std::move(m_open.back().value);
        m_open.pop_back();
        return Add(std::move(closed));
    }

    bool Add(Value value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return true;
        }
        Container& top = m_open.back();
        if (top.value.kind == Value::Kind::Array)
            top.value.elements.push_back(std::move(value));
        else if (top.names.insert(top.key).second)
            top.value.members.push_back({top.key, std::move(value)});
        return true;
    }

    Prepared& m_prepared;
    std::size_t m_strings = 0;
    std::size_t m_numbers = 0;
    std::vector<Container> m_open;
    Value m_root;
};

// The tree of a body whose CR LF pairs are already joined.
bool ParseBody(const std::string& body, Value& root)
{
    Prepared prepared;
    if (!Prepare(body, prepared))
        return false;
    TreeBuilder builder(prepared);
    if (!nlohmann::json::sax_parse(prepared.json, &builder))
        return false;
    root = std::move(builder.Root());
    return true;
}

// A member as the reader takes it: null is absent; an array is a list when
// it is empty or begins with an object (its other elements are skipped),
// stands for its first element's whole part when that is a number other
// than 0, and is absent otherwise; a string, number, true or false is text.
struct Seen
{
    enum class Shape { Absent, Text, Object, List };
    Shape shape = Shape::Absent;
    std::string text;
    std::vector<const Value*> objects; // a list's objects, or the object itself
};

// text's decimal prefix as atoi reads it (white space, a sign, digits),
// saturated to 32 bits.
std::int32_t WholePart(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(value < INT32_MIN ? INT32_MIN
                                                       : std::min<long long>(value, INT32_MAX));
}

Seen See(const Value* value)
{
    using Kind = Value::Kind;
    using Shape = Seen::Shape;
    Seen seen;
    if (!value || value->kind == Kind::Null)
        return seen;
    if (value->kind == Kind::Object) {
        seen.shape = Shape::Object;
        seen.objects.push_back(value);
    } else if (value->kind != Kind::Array) {
        seen.shape = Shape::Text;
        seen.text = value->kind == Kind::True ? "true"
            : value->kind == Kind::False      ? "false"
                                              : value->text;
    } else if (value->elements.empty() || value->elements[0].kind == Kind::Object) {
        seen.shape = Shape::List;
        for (const Value& element : value->elements)
            if (element.kind == Kind::Object)
                seen.objects.push_back(&element);
    } else if (value->elements[0].kind == Kind::Number && WholePart(value->elements[0].text) != 0) {
        seen.shape = Shape::Text;
        seen.text = std::to_string(WholePart(value->elements[0].text));
    }
    return seen;
}

Seen Get(const Value& object, const char* name)
{
    for (const Member& member : object.members)
        if (member.name == name)
            return See(&member.value);
    return See(nullptr);
}

bool IsText(const Seen& seen)
{
    return seen.shape == Seen::Shape::Text;
}

// Absent, or text (then copied to text).
bool OptionalText(const Seen& seen, std::string& text)
{
    if (IsText(seen))
        text = seen.text;
    return seen.shape == Seen::Shape::Absent || IsText(seen);
}

// Firefox's container ids: a whole number of 32 bits, white space around it
// allowed; 0 (no container) for anything else.
std::uint32_t ContainerId(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    const std::size_t end = text.find_last_not_of(" \t\n\r") + 1;
    if (first == std::string::npos || end - first > 10
        || text.find_first_not_of("0123456789", first) < end)
        return 0;
    const unsigned long long id =
        std::strtoull(text.substr(first, end - first).c_str(), nullptr, 10);
    return id > UINT32_MAX ? 0 : static_cast<std::uint32_t>(id);
}

// The value of the first "image=" among Firefox 2's space-separated pairs.
std::string XulTabImage(const std::string& pairs)
{
    for (std::size_t start = 0; start < pairs.size();) {
        const std::size_t end = std::min(pairs.find(' ', start), pairs.size());
        if (pairs.compare(start, 6, "image=") == 0)
            return pairs.substr(start + 6, end - start - 6);
        start = end + 1;
    }
    return "";
}

// A 1-based position among count items, as text; the last one otherwise.
std::size_t Selected(const Seen& seen, std::size_t count)
{
    const std::int32_t position = IsText(seen) ? WholePart(seen.text) : 0;
    return position >= 1 && static_cast<std::size_t>(position) <= count ? position - 1 : count - 1;
}

// Appends the tab, unless it has no history: an absent or 0 "index" shows
// the last of "entries" (as Firefox restores it), and without entries the tab
// is left out. The favicon is "attributes"' "image", else the tab's own
// "image", and when that is empty the "image=" pair of "xultab". False when a
// member has the wrong shape, or the shown entry or its "url" is missing.
bool ReadTab(const Value& tab, std::vector<TabData>& tabs)
{
    const Seen index = Get(tab, "index");
    const Seen entries = Get(tab, "entries");
    if (!(IsText(index) || index.shape == Seen::Shape::Absent)
        || !(entries.shape == Seen::Shape::List || entries.shape == Seen::Shape::Absent))
        return false;
    const std::vector<const Value*>& history = entries.objects;
    std::int64_t shown = IsText(index) ? WholePart(index.text) : 0;
    if (shown == 0 && history.empty())
        return true; // its other members are not looked at
    if (shown == 0)
        shown = static_cast<std::int64_t>(history.size());
    const Seen attributes = Get(tab, "attributes");
    const Seen xulTab = Get(tab, "xultab");
    if (shown > static_cast<std::int64_t>(history.size()) || shown < 1
        || !(attributes.shape == Seen::Shape::Object || attributes.shape == Seen::Shape::Absent)
        || !(IsText(xulTab) || xulTab.shape == Seen::Shape::Absent))
        return false;

    TabData& added = tabs.emplace_back();
    Seen image;
    if (!attributes.objects.empty())
        image = Get(*attributes.objects[0], "image");
    if (image.shape == Seen::Shape::Absent)
        image = Get(tab, "image");
    if (!OptionalText(image, added.favicon))
        return false;
    if (added.favicon.empty())
        added.favicon = XulTabImage(xulTab.text);
    added.pinned = IsText(Get(tab, "pinned")) && Get(tab, "pinned").text == "true";
    added.hidden = IsText(Get(tab, "hidden")) && Get(tab, "hidden").text == "true";
    added.containerId = ContainerId(Get(tab, "userContextId").text);
    added.group = Get(tab, "groupId").text; // the group's id until the window names it
    const Value& entry = *history[shown - 1];
    const Seen url = Get(entry, "url");
    if (!IsText(url))
        return false;
    added.url = url.text;
    added.title = url.text;
    return OptionalText(Get(entry, "title"), added.title);
}

// Each tab's group id becomes the "name" of the first of the window's
// "groups" with that "id"; a group not listed, or unnamed, is no group.
void NameGroups(const Seen& groups, std::vector<TabData>& tabs)
{
    for (TabData& tab : tabs) {
        std::string name;
        for (const Value* group :
             groups.shape == Seen::Shape::List ? groups.objects : std::vector<const Value*>()) {
            const Seen id = Get(*group, "id");
            if (!tab.group.empty() && IsText(id) && id.text == tab.group) {
                name = Get(*group, "name").text;
                break;
            }
        }
        tab.group = name;
    }
}

// A window needs its geometry as JSON numbers (or texts that are one) and a
// "tabs" list; its selected tab is "selected", counted from 1.
bool ReadWindow(const Value& window, WindowData& result)
{
    const std::pair<const char*, std::string*> geometry[] = {{"width", &result.width},
                                                             {"height", &result.height},
                                                             {"screenX", &result.screenX},
                                                             {"screenY", &result.screenY}};
    for (const auto& [name, text] : geometry) {
        const Seen seen = Get(window, name);
        if (!IsText(seen) || !IsJsonNumber(seen.text))
            return false;
        *text = seen.text;
    }
    const Seen tabs = Get(window, "tabs");
    if (tabs.shape != Seen::Shape::List)
        return false;
    for (const Value* tab : tabs.objects)
        if (!ReadTab(*tab, result.tabs))
            return false;
    const std::string sizemode = Get(window, "sizemode").text;
    result.state = sizemode == "maximized" ? WindowState::Maximized
        : sizemode == "minimized"          ? WindowState::Minimized
        : sizemode == "fullscreen"         ? WindowState::Fullscreen
                                           : WindowState::Normal;
    NameGroups(Get(window, "groups"), result.tabs);
    if (!result.tabs.empty())
        result.tabs[Selected(Get(window, "selected"), result.tabs.size())].selected = true;
    return true;
}

// The tabs closed in the window (its "_closedTabs", each one's "state" read
// as a tab) as a window of their own with the geometry of data.windows[holder],
// its last tab selected; none when no closed tab has history.
bool AddClosedTabs(const Value& window, std::size_t holder, WindowOrigin origin,
                   std::uint32_t number, SessionData& data)
{
    const Seen closedTabs = Get(window, "_closedTabs");
    if (closedTabs.shape == Seen::Shape::Absent)
        return true;
    if (closedTabs.shape != Seen::Shape::List)
        return false;
    std::vector<TabData> tabs;
    for (const Value* closedTab : closedTabs.objects) {
        const Seen state = Get(*closedTab, "state");
        if (state.shape != Seen::Shape::Object || !ReadTab(*state.objects[0], tabs))
            return false;
    }
    if (tabs.empty())
        return true;
    NameGroups(Get(window, "groups"), tabs);
    tabs.back().selected = true;
    const WindowData& holderWindow = data.windows[holder];
    data.windows.push_back({std::move(tabs), holderWindow.screenX, holderWindow.screenY,
                            holderWindow.width, holderWindow.height, WindowState::Normal, false,
                            origin, number});
    return true;
}

// After the open windows: the closed windows ("_closedWindows"), then the
// tabs closed in each open window, then those closed in each closed window.
bool AddClosed(const Value& root, const std::vector<const Value*>& open, SessionData& data)
{
    const Seen closed = Get(root, "_closedWindows");
    if (closed.shape != Seen::Shape::List && closed.shape != Seen::Shape::Absent)
        return false;
    for (std::size_t i = 0; i < closed.objects.size(); ++i) {
        WindowData& window = data.windows.emplace_back();
        if (!ReadWindow(*closed.objects[i], window))
            return false;
        window.origin = WindowOrigin::ClosedWindow;
        window.originNumber = static_cast<std::uint32_t>(i + 1);
    }
    for (std::size_t i = 0; i < open.size(); ++i)
        if (!AddClosedTabs(*open[i], i, WindowOrigin::ClosedTabsOfWindow,
                           static_cast<std::uint32_t>(i + 1), data))
            return false;
    for (std::size_t i = 0; i < closed.objects.size(); ++i)
        if (!AddClosedTabs(*closed.objects[i], open.size() + i,
                           WindowOrigin::ClosedTabsOfClosedWindow,
                           static_cast<std::uint32_t>(i + 1), data))
            return false;
    return true;
}

// The session of a body: a "windows" list of windows, the selected one
// "selectedWindow", counted from 1.
bool BuildSession(const Value& root, bool withClosed, SessionData& data)
{
    const Seen windows = Get(root, "windows");
    if (windows.shape != Seen::Shape::List)
        return false;
    for (const Value* window : windows.objects)
        if (!ReadWindow(*window, data.windows.emplace_back()))
            return false;
    if (!data.windows.empty())
        data.windows[Selected(Get(root, "selectedWindow"), data.windows.size())].selected = true;
    return !withClosed || AddClosed(root, windows.objects, data);
}

// As stream extraction reads a 64-bit number; 0 when there is none or it
// does not fit.
std::int64_t Milliseconds(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

// The first count header lines of bytes (CR LF pairs joined), ending as line
// 1 ends; false when one is missing or too long. body receives the rest.
bool HeaderLines(const std::string& bytes, std::size_t count, std::vector<std::string>& lines,
                 std::string& body)
{
    std::size_t start = 0;
    const std::size_t lineOneEnd = bytes.find_first_of("\n\r");
    const char lineEnd = lineOneEnd == std::string::npos ? '\n' : bytes[lineOneEnd];
    for (std::size_t line = 0; line < count; ++line) {
        if (start >= bytes.size())
            return false;
        const std::size_t end = std::min(bytes.find(lineEnd, start), bytes.size());
        if (end - start > kMaxHeaderLineLength)
            return false;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    body = start < bytes.size() ? bytes.substr(start) : "";
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool ReadV2File(const std::string& bytes, bool withClosed, SessionData& data)
{
    std::vector<std::string> lines;
    std::string body;
    Value root;
    if (!HeaderLines(bytes, 4, lines, body) || lines[0] != "[SessionManager v2]"
        || !StartsWith(lines[1], "name=") || !StartsWith(lines[2], "timestamp=")
        || !ParseBody(body, root) || !BuildSession(root, withClosed, data))
        return false;
    data.name = lines[1].substr(5);
    data.milliseconds = Milliseconds(lines[2].substr(10));
    for (std::size_t start = 0; start <= lines[3].size();) {
        const std::size_t end = std::min(lines[3].find('\t', start), lines[3].size());
        if (StartsWith(lines[3].substr(start, end - start), "group=")) {
            data.group = lines[3].substr(start + 6, end - start - 6);
            break;
        }
        start = end + 1;
    }
    return true;
}

bool ReadFirefoxState(const std::string& body, const std::string& fileName,
                      std::int64_t modifiedSeconds, bool withClosed, SessionData& data)
{
    Value root;
    if (!ParseBody(body, root) || !BuildSession(root, withClosed, data))
        return false;
    const Seen state = Get(root, "session");
    const std::int64_t lastUpdate = state.shape == Seen::Shape::Object
        ? Milliseconds(Get(*state.objects[0], "lastUpdate").text)
        : 0;
    data.milliseconds = lastUpdate > 0 ? lastUpdate : modifiedSeconds * 1000;
    data.name = FirefoxSessionName(fileName, LocalMinuteText(data.milliseconds / 1000));
    return true;
}

// The body of a mozLz4 file: its 32-bit little-endian size after the magic,
// then one LZ4 block that decodes to exactly that size.
bool Decompress(const std::string& file, std::string& body)
{
    constexpr std::size_t kHeaderSize = 12;
    if (file.size() < kHeaderSize || file.compare(0, 8, std::string("mozLz40\0", 8)) != 0)
        return false;
    const auto* size = reinterpret_cast<const unsigned char*>(file.data() + 8);
    const std::uint64_t stated =
        size[0] | size[1] << 8 | size[2] << 16 | std::uint64_t{size[3]} << 24;
    const std::uint64_t block = file.size() - kHeaderSize;
    // LZ4 decodes to at most 255 bytes a byte and a little: a larger size is
    // a lie not worth the memory. The reader takes no body of 2 GiB or more.
    if (stated > block * 256 + 64 || stated >= INT_MAX || block > INT_MAX)
        return false;
    body.resize(stated);
    return LZ4_decompress_safe(file.data() + kHeaderSize, body.data(), static_cast<int>(block),
                               static_cast<int>(stated))
        == static_cast<int>(stated);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::int64_t& modifiedSeconds)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    modifiedSeconds = status.st_mtime;
    return in.is_open() && !in.bad();
}

} // namespace

bool ReadSessionFile(const std::string& path, bool closedWindowsAndTabs, SessionData& data)
{
    std::string bytes;
    std::int64_t modifiedSeconds = 0;
    if (!ReadWholeFile(path, bytes, modifiedSeconds))
        return false;
    const std::string fileName = path.substr(path.find_last_of('/') + 1);
    const bool lz4Name =
        (fileName.size() > 3 && fileName.compare(fileName.size() - 3, 3, "lz4") == 0)
        || fileName.find(".jsonlz4-") != std::string::npos;
    if (lz4Name || bytes.compare(0, 8, std::string("mozLz40\0", 8)) == 0) {
        std::string body;
        return Decompress(bytes, body)
            && ReadFirefoxState(JoinLineEnds(body), fileName, modifiedSeconds, closedWindowsAndTabs,
                                data);
    }
    bytes = JoinLineEnds(bytes);
    const std::size_t first = bytes.find_first_not_of(" \t\n\r");
    if (first != std::string::npos && (bytes[first] == '{' || bytes[first] == '('))
        return ReadFirefoxState(bytes, fileName, modifiedSeconds, closedWindowsAndTabs, data);
    return ReadV2File(bytes, closedWindowsAndTabs, data);
}

bool ReadSessionBody(const std::string& body, bool closedWindowsAndTabs, SessionData& data)
{
    Value root;
    return ParseBody(JoinLineEnds(body), root) && BuildSession(root, closedWindowsAndTabs, data);
}

bool AcceptsBody(const std::string& body)
{
    Value root;
    return ParseBody(JoinLineEnds(body), root);
}

bool ReadSessionName(const std::string& path, std::string& name)
{
    std::string bytes;
    std::int64_t modifiedSeconds = 0;
    std::vector<std::string> lines;
    std::string rest;
    if (!ReadWholeFile(path, bytes, modifiedSeconds)
        || !HeaderLines(JoinLineEnds(bytes), 2, lines, rest)
        || (lines[0] != "[SessionManager v2]" && lines[0] != "[SessionManager]")
        || !StartsWith(lines[1], "name="))
        return false;
    name = lines[1].substr(5);
    return true;
}

} // namespace vandrel::reference
