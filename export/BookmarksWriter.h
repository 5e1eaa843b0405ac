#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <string>

#include "export/SessionExport.h"

namespace vandrel {

// A Netscape bookmark file, the one layout that Chrome, Firefox, Edge and
// Safari all import: one top folder "Saved sessions <export date>" holding a
// folder per session, a "Window N" folder per window with tabs when the
// session has several, a folder named by its ClosedWindowLabel for each
// closed window and window of closed tabs, one bookmark per tab with an
// address. One element per
// line, since Chrome reads the file line by line.
class BookmarksWriter : public SessionWriter
{
public:
    BookmarksWriter(std::ostream& out, std::int64_t exportMilliseconds);

    void Begin() override;
    void Add(const SessionData& session) override;
    void Finish() override;

private:
    // The date attributes of what follows, none for a time of 0 or before.
    void SetDates(std::int64_t seconds);
    void OpenFolder(const std::string& indent, const std::string& name);
    void CloseFolder(const std::string& indent);
    void AddBookmarks(const std::string& indent, const WindowData& window);
    std::string DistinctFolderName(const SessionData& session);

    std::ostream& m_out;
    std::int64_t m_exportMilliseconds;
    // The current session's date attributes, empty when it has no time.
    std::string m_addDate;
    std::string m_folderDates;
    // The session folders' names so far: Chromium merges folders of one name.
    std::set<std::string> m_folderNames;
};

} // namespace vandrel
