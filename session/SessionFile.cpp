#include "session/SessionFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "session/DecimalPrefix.h"
#include "session/SessionHeader.h"
#include "session/SessionParser.h"

namespace {

constexpr char kTimestampPrefix[] = "timestamp=";

// Milliseconds as stream extraction reads them, in whole seconds; 0 when the
// text does not begin with a number or the seconds do not fit 32 bits.
std::int32_t SecondsFromMilliseconds(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::int64_t milliseconds = 0;
    if (!(in >> milliseconds))
        return 0;
    const std::int64_t seconds = milliseconds / 1000;
    if (seconds < std::numeric_limits<std::int32_t>::min()
        || seconds > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(seconds);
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

bool IsJsonSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// A JSON number, with white space around it allowed: the text is copied
// unquoted into the JSON that Session Buddy parses.
bool IsJsonNumber(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t size = text.size();
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < size && IsDigit(text[i]))
            ++i;
        return i > start;
    };
    while (i < size && IsJsonSpace(text[i]))
        ++i;
    if (i < size && text[i] == '-')
        ++i;
    if (i < size && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < size && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    while (i < size && IsJsonSpace(text[i]))
        ++i;
    return i == size;
}

bool ReadGeometry(const ArrayNode& windows, std::uint32_t index, const char* key, std::string& text)
{
    const LeafNode* leaf = nullptr;
    if (!Required(windows.FindChild(index, key), leaf) || !IsJsonNumber(leaf->value))
        return false;
    text = leaf->value;
    return true;
}

// Appends the tab of element index of tabs, if it has an "index".
bool ReadTab(const ArrayNode& tabs, std::uint32_t index, std::vector<TabData>& result)
{
    const LeafNode* historyIndex = nullptr;
    if (!AsKind(tabs.FindChild(index, "index"), historyIndex))
        return false;
    if (!historyIndex)
        return true; // a tab without "index" is left out
    const std::int64_t entry = std::int64_t{ReadDecimalPrefix(historyIndex->value)} - 1;

    TabData& tab = result.emplace_back();
    const GroupingNode* attributes = nullptr;
    if (!Required(tabs.FindChild(index, "attributes"), attributes)
        || !OptionalText(attributes->FindChild("image"), tab.favicon))
        return false;
    const ArrayNode* entries = nullptr;
    if (!Required(tabs.FindChild(index, "entries"), entries) || entry < 0)
        return false;
    const auto entryIndex = static_cast<std::uint32_t>(entry);
    const LeafNode* url = nullptr;
    if (!Required(entries->FindChild(entryIndex, "url"), url))
        return false;
    tab.url = url->value;
    tab.title = tab.url;
    return OptionalText(entries->FindChild(entryIndex, "title"), tab.title);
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
    // The window's own record of its selected tab is not read: the last tab counts.
    if (!window.tabs.empty())
        window.tabs.back().selected = true;
    return true;
}

} // namespace

bool ReadSessionFile(const std::string& path, SessionFile& file)
{
    std::string reason;
    return ReadSessionFile(path, file, reason);
}

bool ReadSessionFile(const std::string& path, SessionFile& file, std::string& reason)
{
    file.timestamp = 0;
    std::ifstream in;
    // Read errors surface as std::ios_base::failure (a std::runtime_error), in
    // the header lines as in the body; either way the file was not read.
    try {
        errno = 0;
        if (!OpenSessionFile(path, in)) {
            reason = errno != 0 ? "cannot open the file: " + std::string(std::strerror(errno))
                                : "cannot open the file: not a regular file";
            return false;
        }
        if (!ReadSessionHeader(in, file.name)) {
            reason = "not a Session Manager file: line 1 is not \"[SessionManager v2]\" "
                     "or line 2 does not start with \"name=\"";
            return false;
        }
        std::string line;
        if (!ReadHeaderLine(in, line)
            || line.compare(0, sizeof kTimestampPrefix - 1, kTimestampPrefix) != 0) {
            reason = "not a Session Manager file: line 3 does not start with \"timestamp=\"";
            return false;
        }
        file.timestamp = SecondsFromMilliseconds(line.substr(sizeof kTimestampPrefix - 1));
        if (!ReadHeaderLine(in, line)) { // the settings line, not used
            reason = "not a Session Manager file: line 4 (the settings line) is missing";
            return false;
        }
        ParseSessionBody(in, file.root);
    } catch (const std::runtime_error& error) {
        reason = std::string("the session body is not readable: ") + error.what();
        return false;
    }
    return true;
}

bool BuildSessionData(const SessionFile& file, SessionData& data)
{
    std::string reason;
    return BuildSessionData(file, data, reason);
}

bool BuildSessionData(const SessionFile& file, SessionData& data, std::string& reason)
{
    data.windows.clear();
    data.name = file.name;
    data.timestamp = file.timestamp;
    const GroupingNode* root = nullptr;
    const ArrayNode* windows = nullptr;
    if (!Required(file.root.get(), root) || !Required(root->FindChild("windows"), windows)) {
        reason = "the session body has no \"windows\" list";
        return false;
    }
    for (std::uint32_t i = 0; i < windows->elements.size(); ++i)
        if (!ReadWindow(*windows, i, data.windows.emplace_back())) {
            reason = "window " + std::to_string(i + 1)
                + " of the session body lacks its geometry, its tabs or a tab's address";
            return false;
        }
    return true;
}
