#include "export/BookmarksWriter.h"

#include "export/ExportText.h"
#include "text/JsonText.h"
#include "text/UtcTime.h"

namespace vandrel {

namespace {

const char kHeader[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                       "<!-- This is an automatically generated file.\n"
                       "     It will be read and overwritten.\n"
                       "     DO NOT EDIT! -->\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                       "<TITLE>Bookmarks</TITLE>\n"
                       "<H1>Bookmarks</H1>\n"
                       "<DL><p>\n";
const char kIndent[] = "    ";

bool IsControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// Text as HTML text on one line: each control character a space, & < > " '
// as character references.
std::string HtmlLineText(const std::string& text)
{
    std::string html;
    for (const char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += IsControl(static_cast<unsigned char>(c)) ? ' ' : c;
        }
    }
    return html;
}

// A string of the model (JSON escapes decoded) as a bookmark's title.
std::string BookmarkTitleText(const std::string& text)
{
    return HtmlLineText(PlainTextOfModel(text));
}

// A string of the model as a double-quoted HTML attribute holding an address:
// JSON escapes decoded; CR and LF a space and the other control characters
// percent-encoded; & < > " as character references, which both browsers read
// back to the exact address; a final backslash as %5C, since Chromium's
// attribute reader takes \" for an escaped quote.
std::string BookmarkAddressText(const std::string& text)
{
    const std::string address = PlainTextOfModel(text);
    std::string html;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') {
            html += "&amp;";
        } else if (c == '<') {
            html += "&lt;";
        } else if (c == '>') {
            html += "&gt;";
        } else if (c == '"') {
            html += "&quot;";
        } else if (c == '\r' || c == '\n') {
            html += ' ';
        } else if (IsControl(byte) || (c == '\\' && i + 1 == address.size())) {
            AppendPercentEncoded(byte, html);
        } else {
            html += c;
        }
    }
    return html;
}

bool IsBlank(const std::string& text)
{
    for (const char c : text) {
        if (!IsJsonSpace(c))
            return false;
    }
    return true;
}

// A window that gives at least one bookmark.
bool HasBookmarks(const WindowData& window)
{
    for (const TabData& tab : window.tabs) {
        if (!tab.url.empty())
            return true;
    }
    return false;
}

} // namespace

BookmarksWriter::BookmarksWriter(std::ostream& out, std::int64_t exportMilliseconds)
    : m_out(out), m_exportMilliseconds(exportMilliseconds)
{
}

void BookmarksWriter::Begin()
{
    m_out << kHeader;
    // One folder for the whole export, so that it is found and removed in one go.
    const std::int64_t seconds = FloorDivide(m_exportMilliseconds, 1000);
    SetDates(seconds);
    const std::string minute = UtcMinute(seconds);
    OpenFolder(kIndent, "Saved sessions " + minute.substr(0, minute.find(' ')));
}

std::string BookmarksWriter::DistinctFolderName(const SessionData& session)
{
    const std::string minute = UtcMinute(session.Seconds());
    const std::string name =
        session.name.empty() ? minute + " UTC" : HtmlLineText(ReplaceInvalidUtf8(session.name));
    std::string candidate = name;
    for (int copy = 1; !m_folderNames.insert(candidate).second; ++copy)
        candidate = name + " (" + minute + (copy > 1 ? ", " + std::to_string(copy) : "") + ")";
    return candidate;
}

void BookmarksWriter::Add(const SessionData& session)
{
    SetDates(session.Seconds());
    const std::string indent = std::string(kIndent) + kIndent;
    OpenFolder(indent, DistinctFolderName(session));
    const std::string inner = indent + kIndent;
    std::size_t windowsWithBookmarks = 0;
    for (const WindowData& window : session.windows)
        windowsWithBookmarks += HasBookmarks(window) ? 1 : 0;
    std::size_t written = 0;
    for (const WindowData& window : session.windows) {
        // Chromium drops an empty folder: only windows that give bookmarks count.
        if (!HasBookmarks(window))
            continue;
        // A closed window or closed tabs always say so.
        const std::string label = ClosedWindowLabel(window);
        if (label.empty() && windowsWithBookmarks == 1) {
            AddBookmarks(inner, window);
            continue;
        }
        OpenFolder(inner, label.empty() ? "Window " + std::to_string(++written) : label);
        AddBookmarks(inner + kIndent, window);
        CloseFolder(inner);
    }
    CloseFolder(indent);
}
void BookmarksWriter::SetDates(std::int64_t seconds)
{
    m_addDate.clear();
    m_folderDates.clear();
    if (seconds > 0) {
        const std::string text = std::to_string(seconds);
        m_addDate = " ADD_DATE=\"" + text + '"';
        m_folderDates = m_addDate + " LAST_MODIFIED=\"" + text + '"';
    }
}

void BookmarksWriter::OpenFolder(const std::string& indent, const std::string& name)
{
    m_out << indent << "<DT><H3" << m_folderDates << '>' << name << "</H3>\n"
          << indent << "<DL><p>\n";
}

void BookmarksWriter::CloseFolder(const std::string& indent)
{
    m_out << indent << "</DL><p>\n";
}

void BookmarksWriter::AddBookmarks(const std::string& indent, const WindowData& window)
{
    // The tabs of one tab group follow each other: they get a folder of their own.
    std::string openGroup;
    for (const TabData& tab : window.tabs) {
        // A bookmark without an address opens nothing.
        if (tab.url.empty())
            continue;
        if (tab.group != openGroup) {
            if (!openGroup.empty())
                CloseFolder(indent);
            openGroup = tab.group;
            if (!openGroup.empty())
                OpenFolder(indent, BookmarkTitleText(openGroup));
        }
        const std::string& title = IsBlank(DecodeJsonString(tab.title)) ? tab.url : tab.title;
        m_out << (openGroup.empty() ? indent : indent + kIndent) << "<DT><A HREF=\""
              << BookmarkAddressText(tab.url) << '"' << m_addDate << '>' << BookmarkTitleText(title)
              << "</A>\n";
    }
    if (!openGroup.empty())
        CloseFolder(indent);
}

void BookmarksWriter::Finish()
{
    CloseFolder(kIndent);
    m_out << "</DL><p>\n";
}

} // namespace vandrel
