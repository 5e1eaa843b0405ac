#include "session/SessionFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "session/ClosedWindowsFile.h"
#include "session/DecimalPrefix.h"
#include "session/EncryptedBody.h"
#include "session/FirefoxSessionName.h"
#include "session/IniSessionBody.h"
#include "session/MozLz4File.h"
#include "session/ReadBuffer.h"
#include "session/SessionHeader.h"
#include "session/SessionParser.h"
#include "session/ToSourceBody.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

constexpr char kEncrypted[] = "the session is encrypted, and no key store was given to decrypt it";

bool IsBase64Byte(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
        || (byte >= '0' && byte <= '9') || byte == '+' || byte == '/' || byte == '=' || byte == '\n'
        || byte == '\r';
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

// The first of an object's members named key; null when it has none.
const Node* Member(const std::vector<Node*>& members, std::string_view key)
{
    for (const Node* member : members)
        if (member->name == key)
            return member;
    return nullptr;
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
            if (!ReadWindow(*windows, i, data.windows.emplace_back(), m_builtTabs))
                return false;
        }
        if (!data.windows.empty())
            data.windows[SelectedPosition(root->FindChild("selectedWindow"), data.windows.size())]
                .selected = true;
        return !file.withClosed || AddClosed(*root, *windows, data);
    }

    // Builds tab number tab of window number window (both from 0) into built,
    // unless an earlier tab of that window failed.
    void BuildTab(std::uint32_t window, const ArrayNode& tabs, std::uint32_t tab, BuiltTabs& built)
    {
        if (built.failed)
            return;
        m_window = window + 1;
        m_tab = tab + 1;
        if (!ReadTab(tabs.elements[tab], built.tabs)) {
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

    std::string Window() const { return m_windowWord + std::to_string(m_window); }
    std::string Tab() const { return m_tabWord + std::to_string(m_tab) + " of " + Window(); }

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

    // Appends the tab whose members are given, unless it has no history.
    bool ReadTab(const std::vector<Node*>& members, std::vector<TabData>& result)
    {
        const LeafNode* historyIndex = nullptr;
        if (!AsKind(Member(members, "index"), historyIndex))
            return Missing(Tab() + " has an \"index\" that is not a number");
        const ArrayNode* entries = nullptr;
        if (!AsKind(Member(members, "entries"), entries))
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
        // Firefox 2 kept the attributes in "xultab" alone; Session Manager
        // turned it into "attributes".
        const GroupingNode* attributes = nullptr;
        if (!AsKind(Member(members, "attributes"), attributes))
            return Missing(Tab() + " has \"attributes\" that are not an object");
        // Firefox 4 and later keep the favicon in the tab itself.
        const Node* image = attributes ? attributes->FindChild("image") : nullptr;
        if (!image)
            image = Member(members, "image");
        if (!OptionalText(image, tab.favicon))
            return Missing(Tab() + " has an \"image\" that is not text");
        std::string xulTabFavicon;
        if (!FaviconOfXulTab(Member(members, "xultab"), xulTabFavicon))
            return Missing(Tab() + " has an \"xultab\" that is not text");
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
            return Missing(Window() + " has no \"tabs\" list");
        if (builtTabs) {
            if (index < builtTabs->size()) {
                BuiltTabs& built = (*builtTabs)[index];
                if (built.failed)
                    return Missing(built.failure);
                window.tabs = std::move(built.tabs);
            }
        } else {
            for (std::uint32_t i = 0; i < tabs->elements.size(); ++i) {
                m_tab = i + 1;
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
        const ArrayNode* closedWindows = nullptr;
        if (!AsKind(root.FindChild("_closedWindows"), closedWindows))
            return Missing("the body has a \"_closedWindows\" that is not a list");
        const std::size_t openCount = data.windows.size();
        const auto closedCount =
            static_cast<std::uint32_t>(closedWindows ? closedWindows->elements.size() : 0);
        m_windowWord = "closed window ";
        for (std::uint32_t i = 0; i < closedCount; ++i) {
            m_window = i + 1;
            WindowData& window = data.windows.emplace_back();
            if (!ReadWindow(*closedWindows, i, window, nullptr))
                return false;
            window.origin = WindowOrigin::ClosedWindow;
            window.originNumber = i + 1;
        }
        m_tabWord = "closed tab ";
        m_windowWord = "window ";
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(windows.elements.size()); ++i)
            if (!AddClosedTabs(windows, i, i, WindowOrigin::ClosedTabsOfWindow, data))
                return false;
        m_windowWord = "closed window ";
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
        m_window = index + 1;
        const ArrayNode* closedTabs = nullptr;
        if (!AsKind(windows.FindChild(index, "_closedTabs"), closedTabs))
            return Missing(Window() + " has a \"_closedTabs\" that is not a list");
        if (!closedTabs)
            return true;
        WindowData gathered;
        for (std::uint32_t i = 0; i < closedTabs->elements.size(); ++i) {
            m_tab = i + 1;
            const GroupingNode* state = nullptr;
            if (!Required(closedTabs->FindChild(i, "state"), state))
                return Missing(Tab() + " has no \"state\" object");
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

    bool m_moveTexts;
    std::string& m_reason;
    std::vector<BuiltTabs>* m_builtTabs;
    std::uint32_t m_window = 0;
    std::uint32_t m_tab = 0;
    // How the reasons name the window and the tab being read.
    std::string m_windowWord = "window ";
    std::string m_tabWord = "tab ";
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
    std::string m_reason; // of the tab being built
    SessionBuilder m_builder{true, m_reason};
    std::vector<BuiltTabs> m_built; // by window
};

// Text in memory as a ByteSource: an older body turned into JSON, or a
// decrypted body.
class TextSource : public ByteSource
{
public:
    explicit TextSource(std::string text) : m_text(std::move(text)) {}

    std::size_t Read(char* bytes, std::size_t size) override
    {
        size = std::min(size, m_text.size() - m_read);
        std::memcpy(bytes, m_text.data() + m_read, size);
        m_read += size;
        return size;
    }
    std::uint64_t RemainingBound() const override { return m_text.size() - m_read + 1; }

private:
    std::string m_text;
    std::size_t m_read = 0;
};

// The members of the body that reading file keeps.
BodyNodes KeptNodes(const SessionFile& file)
{
    return file.withClosed ? BodyNodes::SessionAndClosedMembers : BodyNodes::SessionMembers;
}

void ParseBody(ReadBuffer& input, SessionBodyForm form, SessionFile& file, TabReceiver* tabs)
{
    if (form == SessionBodyForm::Json) {
        ParseSessionBody(input, file.root, KeptNodes(file), tabs);
        return;
    }
    TextSource converted(form == SessionBodyForm::Ini ? ConvertIniSessionBody(input)
                                                      : ConvertToSourceBody(input));
    ReadBuffer convertedInput(converted);
    try {
        ParseSessionBody(convertedInput, file.root, KeptNodes(file), tabs);
    } catch (const SessionParseError& error) {
        // Its offset is one in the converted text, not in the file.
        ReadFailure failure;
        failure.code = error.Code();
        failure.offset = error.Offset();
        failure.offsetIn = OffsetIn::Converted;
        throw std::runtime_error(ReadFailureText(failure));
    }
}

// The first bytes of a file, already read to tell its format, then the rest.
class PrefixedSource : public ByteSource
{
public:
    PrefixedSource(const char* prefix, std::size_t size, ByteSource& rest)
        : m_prefix(prefix, size), m_rest(rest)
    {
    }

    std::size_t Read(char* bytes, std::size_t size) override
    {
        const std::size_t fromPrefix = std::min(size, m_prefix.size() - m_used);
        if (fromPrefix == 0)
            return m_rest.Read(bytes, size);
        std::memcpy(bytes, m_prefix.data() + m_used, fromPrefix);
        m_used += fromPrefix;
        return fromPrefix;
    }

    std::uint64_t RemainingBound() const override
    {
        const std::uint64_t rest = m_rest.RemainingBound();
        return rest ? rest + (m_prefix.size() - m_used) : 0;
    }

private:
    std::string m_prefix;
    std::size_t m_used = 0;
    ByteSource& m_rest;
};

// Firefox's own session state, in a plain file, begins with its object (old
// versions wrapped it in parentheses); a Session Manager file with its header.
bool IsFirefoxBody(const ReadBuffer& input)
{
    const char* byte = input.Cursor();
    while (byte != input.End() && (*byte == ' ' || *byte == '\n' || *byte == '\r' || *byte == '\t'))
        ++byte;
    return byte != input.End() && (*byte == '{' || *byte == '(');
}

std::string FileNameOf(const FilePath& path)
{
    return NarrowPath(path.filename());
}

// The name and time of a Firefox session file: written at the session's
// "lastUpdate", else at the file's time of change.
void NameFirefoxSession(const FilePath& path, const SessionFileSource& source, SessionFile& file)
{
    std::int64_t milliseconds = 0;
    const GroupingNode* root = nullptr;
    const GroupingNode* state = nullptr;
    const LeafNode* lastUpdate = nullptr;
    if (Required(file.root.get(), root) && Required(root->FindChild("session"), state)
        && Required(state->FindChild("lastUpdate"), lastUpdate))
        milliseconds = MillisecondsFromText(lastUpdate->value);
    file.milliseconds = milliseconds > 0 ? milliseconds : source.ModifiedSeconds() * 1000;
    file.name = FirefoxSessionName(FileNameOf(path), LocalMinuteText(file.milliseconds / 1000));
}

// The rest of a file whose first bytes are prefix, read whole: false with the
// reason when it is too large to decompress or changes under the read.
bool ReadRestWhole(SessionFileSource& source, const char* prefix, std::size_t prefixSize,
                   std::unique_ptr<char[]>& bytes, std::size_t& size, std::string& reason)
{
    if (source.Size() > INT_MAX) {
        reason = "the compressed file is larger than 2 GiB";
        return false;
    }
    size = static_cast<std::size_t>(source.Size());
    if (size < prefixSize) {
        reason = kFileChangedUnderRead;
        return false;
    }
    bytes.reset(new char[size]);
    std::memcpy(bytes.get(), prefix, prefixSize);
    for (std::size_t read = prefixSize; read < size;) {
        const std::size_t got = source.Read(bytes.get() + read, size - read);
        if (got == 0)
            break;
        read += got;
    }
    if (!source.ReadWholeUnchanged()) {
        reason = kFileChangedUnderRead;
        return false;
    }
    return true;
}

// The body of an encrypted file, decrypted with keys and read in its form;
// a parse failure's offset counts in the decrypted body.
bool ReadEncryptedFile(ReadBuffer& input, SessionBodyForm form, SessionFile& file,
                       std::string& reason, TabReceiver* tabs, FirefoxKeyStore* keys)
{
    std::string text;
    std::string body;
    if (!keys) {
        reason = kEncrypted;
        return false;
    }
    // A v2 file encrypted the URI-encoded state; earlier files the state as
    // written, which the add-on told apart by the decrypted text.
    const BodyEncoding encoding = form == SessionBodyForm::Json
        ? BodyEncoding::UriComponent
        : BodyEncoding::AsWrittenOrUriComponent;
    if (!ReadEncryptedBody(input, text, reason)
        || !DecryptSessionBody(text, *keys, encoding, body, reason))
        return false;
    std::string().swap(text);
    TextSource source(std::move(body));
    ReadBuffer decrypted(source);
    try {
        ParseBody(decrypted, form, file, tabs);
    } catch (const SessionParseError& error) {
        ReadFailure failure;
        failure.code = error.Code();
        failure.offset = error.Offset();
        failure.offsetIn = OffsetIn::Decrypted;
        reason = ReadFailureText(failure);
        return false;
    }
    return true;
}

// Reads a mozLz4 container whose first bytes are prefix: decompressed whole,
// then parsed from memory.
bool ReadContainer(SessionFileSource& source, const char* prefix, std::size_t prefixSize,
                   SessionFile& file, std::string& reason, TabReceiver* tabs)
{
    MozLz4Contents contents;
    {
        std::unique_ptr<char[]> compressed; // freed before the parse
        std::size_t size = 0;
        if (!ReadRestWhole(source, prefix, prefixSize, compressed, size, reason)
            || !DecompressMozLz4(compressed.get(), size, contents, reason))
            return false;
    }
    MemorySource memory(contents.bytes.get(), contents.size);
    ReadBuffer input(memory);
    ParseSessionBody(input, file.root, KeptNodes(file), tabs);
    return true;
}

// Runs read, which parses a body: false with the reason when it throws; a
// parse error's byte offset counts where offsetIn says.
template <typename Read>
bool ReadGuarded(std::string& reason, const OffsetIn& offsetIn, Read read)
{
    try {
        return read();
    } catch (const SessionParseError& error) {
        ReadFailure failure;
        failure.code = error.Code();
        failure.offset = error.Offset();
        failure.offsetIn = offsetIn;
        reason = ReadFailureText(failure);
    } catch (const std::runtime_error& error) {
        reason = error.what(); // a read error, or an older body that did not convert
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read the file";
    }
    return false;
}

bool ReadFile(const FilePath& path, SessionFile& file, std::string& reason, TabReceiver* tabs,
              const SessionReadOptions& options)
{
    file.milliseconds = 0;
    file.group.clear();
    file.withClosed = options.closedWindowsAndTabs;
    SessionFileSource source;
    OffsetIn offsetIn = OffsetIn::File; // where a parse error's byte offset counts
    return ReadGuarded(reason, offsetIn, [&] {
        if (!source.Open(path, reason))
            return false;
        char start[sizeof kMozLz4Magic];
        std::size_t started = 0;
        for (std::size_t got = 1; got != 0 && started < sizeof start; started += got)
            got = source.Read(start + started, sizeof start - started);
        if (HasMozLz4Magic(start, started) || IsMozLz4FileName(FileNameOf(path))) {
            offsetIn = OffsetIn::Decompressed;
            if (!ReadContainer(source, start, started, file, reason, tabs))
                return false;
            NameFirefoxSession(path, source, file);
            return true;
        }
        PrefixedSource whole(start, started, source);
        ReadBuffer input(whole);
        input.Available();
        if (IsFirefoxBody(input)) {
            ParseSessionBody(input, file.root, KeptNodes(file), tabs);
            if (!source.ReadWholeUnchanged()) {
                reason = kFileChangedUnderRead;
                return false;
            }
            NameFirefoxSession(path, source, file);
            return true;
        }
        SessionHeaderForm form;
        if (!ReadSessionHeader(input, file.name, file.milliseconds, file.group, form, reason))
            return false;
        if (!form.timestamped)
            file.milliseconds = source.ModifiedSeconds() * 1000;
        if (LooksEncrypted(input))
            return ReadEncryptedFile(input, form.body, file, reason, tabs, options.keyStore);
        ParseBody(input, form.body, file, tabs);
        return true;
    });
}

// Frees each tab as the parse passes it: for a read that wants only the
// session's name and time.
class TabDropper : public TabReceiver
{
public:
    void TabRead(std::uint32_t, ArrayNode& tabs, std::uint32_t tab) override { FreeTab(tabs, tab); }
};

} // namespace

bool ReadSessionFile(const FilePath& path, SessionFile& file, std::string& reason,
                     const SessionReadOptions& options)
{
    return ReadFile(path, file, reason, nullptr, options);
}

bool ReadSessionFile(const FilePath& path, SessionFile& file, std::string& reason)
{
    return ReadSessionFile(path, file, reason, SessionReadOptions{});
}

bool ReadSessionData(const FilePath& path, SessionData& data, std::string& reason,
                     const SessionReadOptions& options)
{
    if (options.closedWindow != SessionReadOptions::kWholeFile)
        return ReadClosedWindow(path, options.closedWindow, data, reason, options);
    SessionFile file;
    TabStream tabs;
    return ReadFile(path, file, reason, &tabs, options)
        && SessionBuilder(true, reason, &tabs.Built()).Build(file, data);
}

bool ReadSessionData(const FilePath& path, SessionData& data, std::string& reason)
{
    return ReadSessionData(path, data, reason, SessionReadOptions{});
}

bool ReadFirefoxSessionName(const FilePath& path, std::string& name)
{
    SessionFile file;
    std::string reason;
    TabDropper dropped;
    if (ReadFile(path, file, reason, &dropped, SessionReadOptions{})) {
        name = file.name;
        return true;
    }
    SessionFileSource source;
    const bool opened = source.Open(path, reason);
    name = FirefoxSessionName(FileNameOf(path),
                              opened ? LocalMinuteText(source.ModifiedSeconds())
                                     : std::string("cannot be opened"));
    return opened;
}

bool ReadSessionText(std::string body, SessionData& data, std::string& reason,
                     const SessionReadOptions& options)
{
    SessionFile file;
    file.withClosed = options.closedWindowsAndTabs;
    TabStream tabs;
    const OffsetIn offsetIn = OffsetIn::File;
    return ReadGuarded(reason, offsetIn,
                       [&] {
                           TextSource source(std::move(body));
                           ReadBuffer input(source);
                           input.Available();
                           if (LooksEncrypted(input))
                               return ReadEncryptedFile(input, SessionBodyForm::Json, file, reason,
                                                        &tabs, options.keyStore);
                           ParseBody(input, SessionBodyForm::Json, file, &tabs);
                           return true;
                       })
        && SessionBuilder(true, reason, &tabs.Built()).Build(file, data);
}

bool ReadSessionFile(const FilePath& path, SessionFile& file)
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
