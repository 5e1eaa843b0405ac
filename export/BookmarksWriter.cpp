#include "export/BookmarksWriter.h"

#include <cstdio>

#include "export/ExportText.h"
#include "text/JsonText.h"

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

// The decoded UTF-8 string a JSON reader gets from the model's text.
std::string Decoded(const std::string& text)
{
    return DecodeJsonString(ReplaceInvalidUtf8(text));
}

// A string of the model as HTML text on one line: JSON escapes decoded, each
// control character a space, & < > " ' as character references.
std::string BookmarkTitleText(const std::string& text)
{
    std::string html;
    for (const char c : Decoded(text)) {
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

// A string of the model as a double-quoted HTML attribute holding an address:
// JSON escapes decoded, CR and LF a space, " and the other control characters
// percent-encoded, & as &amp;.
std::string BookmarkAddressText(const std::string& text)
{
    std::string html;
    for (const char c : Decoded(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') {
            html += "&amp;";
        } else if (c == '\r' || c == '\n') {
            html += ' ';
        } else if (c == '"' || IsControl(byte)) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned>(byte));
            html += code;
        } else {
            html += c;
        }
    }
    return html;
}

} // namespace

BookmarksWriter::BookmarksWriter(std::ostream& out) : m_out(out)
{
}

void BookmarksWriter::Begin()
{
    m_out << kHeader;
}

void BookmarksWriter::Add(const SessionData& session)
{
    const std::int64_t seconds = session.timestamp;
    m_addDate.clear();
    m_folderDates.clear();
    if (seconds > 0) {
        const std::string text = std::to_string(seconds);
        m_addDate = " ADD_DATE=\"" + text + '"';
        m_folderDates = m_addDate + " LAST_MODIFIED=\"" + text + '"';
    }
    OpenFolder(kIndent,
               session.name.empty() ? UtcMinuteText(seconds) : BookmarkTitleText(session.name));
    const std::string inner = std::string(kIndent) + kIndent;
    if (session.windows.size() == 1) {
        AddBookmarks(inner, session.windows.front());
    } else {
        for (std::size_t w = 0; w < session.windows.size(); ++w) {
            OpenFolder(inner, "Window " + std::to_string(w + 1));
            AddBookmarks(inner + kIndent, session.windows[w]);
            CloseFolder(inner);
        }
    }
    CloseFolder(kIndent);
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
    for (const TabData& tab : window.tabs) {
        // A bookmark without an address opens nothing.
        if (tab.url.empty())
            continue;
        m_out << indent << "<DT><A HREF=\"" << BookmarkAddressText(tab.url) << '"' << m_addDate
              << '>' << BookmarkTitleText(tab.title.empty() ? tab.url : tab.title) << "</A>\n";
    }
}

void BookmarksWriter::Finish()
{
    m_out << "</DL><p>\n";
}

} // namespace vandrel
