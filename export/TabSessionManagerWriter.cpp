#include "export/TabSessionManagerWriter.h"

#include <string>

#include "export/ExportIds.h"
#include "export/ExportText.h"

namespace vandrel {

// Numbers go out through std::to_string: the stream's locale must not group
// their digits.

namespace {

// The windows text's numbering: windows and tabs share one counter.
constexpr std::size_t kFirstObjectId = 20;

void WriteTab(std::ostream& out, const TabData& tab, std::size_t id, std::size_t index,
              std::size_t windowId)
{
    const std::string idText = std::to_string(id);
    out << '"' << idText << R"(":{"id":)" << idText << ",\"index\":" << std::to_string(index)
        << ",\"windowId\":" << std::to_string(windowId) << ",\"url\":";
    WriteJsonString(out, tab.url);
    out << ",\"title\":";
    WriteJsonString(out, tab.title);
    out << ",\"favIconUrl\":";
    WriteJsonString(out, tab.favicon);
    out << ",\"active\":" << (tab.selected ? "true" : "false")
        << R"(,"pinned":false,"incognito":false,"status":"complete"})";
}

void WriteGeometry(std::ostream& out, const char* key, const std::string& text)
{
    const std::string number = GeometryNumber(text);
    if (!number.empty())
        out << ",\"" << key << "\":" << number;
}

} // namespace

TabSessionManagerWriter::TabSessionManagerWriter(std::ostream& out) : m_out(out)
{
}

void TabSessionManagerWriter::Begin()
{
    m_out << '[';
}

void TabSessionManagerWriter::Add(const SessionData& session)
{
    if (!m_firstSession)
        m_out << ',';
    m_firstSession = false;

    std::size_t tabCount = 0;
    m_out << R"({"windows":{)";
    std::size_t nextId = kFirstObjectId;
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        const WindowData& window = session.windows[w];
        const std::size_t windowId = nextId++;
        m_out << (w > 0 ? ",\"" : "\"") << std::to_string(windowId) << "\":{";
        for (std::size_t t = 0; t < window.tabs.size(); ++t) {
            if (t > 0)
                m_out << ',';
            WriteTab(m_out, window.tabs[t], nextId++, t, windowId);
        }
        m_out << '}';
        tabCount += window.tabs.size();
    }
    m_out << "},\"windowsNumber\":" << std::to_string(session.windows.size())
          << ",\"windowsInfo\":{";
    nextId = kFirstObjectId;
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        if (w > 0)
            m_out << ',';
        AddWindowInfo(session.windows[w], nextId, w + 1 == session.windows.size());
        nextId += 1 + session.windows[w].tabs.size();
    }
    const std::string time = std::to_string(SessionMilliseconds(session));
    m_out << "},\"tabsNumber\":" << std::to_string(tabCount) << ",\"name\":";
    WriteJsonString(m_out, session.name);
    m_out << ",\"date\":" << time << ",\"lastEditedTime\":" << time
          << ",\"sessionStartTime\":" << time << R"(,"tag":[],"id":")"
          << UuidFromDigest(SessionDigest(session)) << "\"}";
}

void TabSessionManagerWriter::AddWindowInfo(const WindowData& window, std::size_t windowId,
                                            bool focused)
{
    const std::string id = std::to_string(windowId);
    m_out << '"' << id << R"(":{"id":)" << id;
    WriteGeometry(m_out, "left", window.screenX);
    WriteGeometry(m_out, "top", window.screenY);
    WriteGeometry(m_out, "width", window.width);
    WriteGeometry(m_out, "height", window.height);
    m_out << R"(,"state":"normal","type":"normal","incognito":false,"focused":)"
          << (focused ? "true" : "false") << '}';
}

void TabSessionManagerWriter::Finish()
{
    m_out << ']';
}

} // namespace vandrel
