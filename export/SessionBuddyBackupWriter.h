#pragma once

#include <ostream>

#include "export/SessionExport.h"

namespace vandrel {

// A Session Buddy backup ("nxs.json.v2"), as Session Buddy's own conversion
// page makes it from the rows the import writes, plus each window's active
// tab: compact JSON, keys in Session Buddy's order, one collection per
// session with ids stable across exports: the session's own id when it has
// one, else one made from its contents.
class SessionBuddyBackupWriter : public SessionWriter
{
public:
    SessionBuddyBackupWriter(std::ostream& out, ExportStamp stamp);

    void Begin() override;
    void Add(const SessionData& session) override;
    void Finish() override;

private:
    void AddFolder(const WindowData& window, const std::string& folderId);

    std::ostream& m_out;
    ExportStamp m_stamp;
    bool m_firstCollection = true;
};

} // namespace vandrel
