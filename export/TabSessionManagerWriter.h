#pragma once

#include <cstdint>
#include <ostream>

#include "export/SessionExport.h"

namespace vandrel {

// A Tab Session Manager backup: a JSON array of sessions with every key its
// Import requires. Windows with tabs carry the ids of the import's windows
// text (one counter from 20), the session its own id, else a UUID made from
// its contents, stable across exports.
class TabSessionManagerWriter : public SessionWriter
{
public:
    // Sessions are marked as edited no later than exportMilliseconds.
    TabSessionManagerWriter(std::ostream& out, std::int64_t exportMilliseconds);

    void Begin() override;
    void Add(const SessionData& session) override;
    void Finish() override;

private:
    void AddWindowInfo(const WindowData& window, std::size_t windowId);

    std::ostream& m_out;
    std::int64_t m_exportMilliseconds;
    bool m_firstSession = true;
};

} // namespace vandrel
