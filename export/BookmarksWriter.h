#pragma once

#include <ostream>
#include <string>

#include "export/SessionExport.h"

// A Netscape bookmark file, the one layout that Chrome, Firefox, Edge and
// Safari all import: one folder per session, a "Window N" folder per window
// when the session has several, one bookmark per tab with an address. One
// element per line, since Chrome reads the file line by line.
class BookmarksWriter : public SessionWriter
{
public:
    explicit BookmarksWriter(std::ostream& out);

    void Begin() override;
    void Add(const SessionData& session) override;
    void Finish() override;

private:
    void OpenFolder(const std::string& indent, const std::string& name);
    void CloseFolder(const std::string& indent);
    void AddBookmarks(const std::string& indent, const WindowData& window);

    std::ostream& m_out;
    // The current session's date attributes, empty when it has no time.
    std::string m_addDate;
    std::string m_folderDates;
};

// A string of the model as HTML text on one line: JSON escapes decoded, each
// control character a space, & < > " ' as character references.
std::string BookmarkTitleText(const std::string& text);

// A string of the model as a double-quoted HTML attribute holding an address:
// JSON escapes decoded, CR and LF a space, " as %22 and other control
// characters percent-encoded, & as &amp;.
std::string BookmarkAddressText(const std::string& text);
