#pragma once

#include <ostream>

#include "export/SessionExport.h"

namespace vandrel {

// A Tab Session Manager backup: a JSON array of sessions with every key its
// Import requires. Windows and tabs carry the ids of the import's windows
// text (one counter from 20), the session a UUID stable across exports.
class TabSessionManagerWriter : public SessionWriter
{
public:
    explicit TabSessionManagerWriter(std::ostream& out);

    void Begin() override;
    void Add(const SessionData& session) override;
    void Finish() override;

private:
    void AddWindowInfo(const WindowData& window, std::size_t windowId, bool focused);

    std::ostream& m_out;
    bool m_firstSession = true;
};

} // namespace vandrel
