#pragma once

#include <ostream>
#include <string>

#include "export/SessionExport.h"

namespace vandrel {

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

} // namespace vandrel
