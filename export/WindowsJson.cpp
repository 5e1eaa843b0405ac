/*
 * Serializes a session as a JSON array of browser-window objects with nested tab objects, written
 * by hand into a string stream. BuildWindowsJson walks windows and tabs in order and draws every
 * window and tab id from one shared counter. Every text field goes through EscapeJsonString via
 * WriteStringMember. The escaper copies escape sequences that are already valid JSON and escapes
 * anything else a JSON string cannot hold raw.
 */
#include "export/WindowsJson.h"

#include <cstdio>
#include <sstream>

namespace {

// Session Buddy's own numbering: windows and tabs share one counter.
constexpr std::size_t FirstObjectId = 20;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the valid JSON escape sequence starting with the backslash at
// text[pos], or 0 when that backslash starts none.
std::size_t ValidEscapeLength(const std::string& text, std::size_t pos)
{
    if (pos + 1 >= text.size())
        return 0;
    switch (text[pos + 1]) {
    case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
        return 2;
    case 'u':
        if (pos + 6 > text.size())
            return 0;
        for (std::size_t i = pos + 2; i < pos + 6; ++i) {
            if (!IsHexDigit(text[i]))
                return 0;
        }
        return 6;
    default:
        return 0;
    }
}

void WriteStringMember(std::ostream& out, const char* key, const std::string& value)
{
    // Writes a trailing comma, so this member can never be the last in an object; each call here
    // is followed by another member.
    out << '"' << key << "\":\"" << EscapeJsonString(value) << "\",";
}

void WriteTab(std::ostream& out, const TabData& tab, std::size_t id, std::size_t index,
              std::size_t windowId)
{
    out << '{';
    WriteStringMember(out, "favIconUrl", tab.favicon);
    out << "\"id\":" << id << ",\"incognito\":false,\"index\":" << index
        << ",\"pinned\":false,\"selected\":" << (tab.selected ? "true" : "false")
        << ",\"status\":\"complete\",";
    WriteStringMember(out, "title", tab.title);
    WriteStringMember(out, "url", tab.url);
    out << "\"windowId\":" << windowId << '}';
}

} // namespace

std::string EscapeJsonString(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Left to right, so that a backslash pair is read as a JSON reader reads it.
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        if (c == '\\') {
            const std::size_t length = ValidEscapeLength(text, pos);
            if (length == 0) {
                escaped += "\\\\";
                ++pos;
            } else {
                escaped.append(text, pos, length);
                pos += length;
            }
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            escaped += "\\\"";
        } else if (byte < 0x20) {
            char code[7];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(byte));
            escaped += code;
        } else {
            escaped += c;
        }
        ++pos;
    }
    return escaped;
}

void BuildWindowsJson(const SessionData& session, std::string& json)
{
    std::ostringstream out;
    std::size_t nextId = FirstObjectId;
    out << '[';
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        const WindowData& window = session.windows[w];
        // One counter numbers windows and tabs alike: the first window gets 20, its two tabs 21
        // and 22, and the next window 23.
        const std::size_t windowId = nextId++;
        // Only the last window is marked focused.
        out << "{\"focused\":" << (w + 1 == session.windows.size() ? "true" : "false")
            << ",\"height\":" << window.height << ",\"id\":" << windowId
            << ",\"incognito\":false,\"left\":" << window.screenX << ",\"tabs\":[";
        for (std::size_t t = 0; t < window.tabs.size(); ++t) {
            if (t > 0)
                out << ',';
            WriteTab(out, window.tabs[t], nextId++, t, windowId);
        }
        out << "],\"top\":" << window.screenY << ",\"type\":\"normal\",\"width\":" << window.width
            << '}';
        if (w + 1 < session.windows.size())
            out << ',';
    }
    out << ']';
    json = out.str();
}
