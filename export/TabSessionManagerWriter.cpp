#include "export/TabSessionManagerWriter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "export/ExportIds.h"
#include "export/ExportText.h"
#include "text/DecimalText.h"

namespace vandrel {

// Numbers go out through std::to_string: the stream's locale must not group
// their digits.

namespace {

// Tags the add-on gives sessions itself; a user's tag of that name would be
// taken for the add-on's own.
const char* const kReservedTags[] = {"regular", "winClose", "browserExit", "temp", "user", "auto"};

// The window states of the browser's windows API.
const char* WindowStateName(WindowState state)
{
    switch (state) {
    case WindowState::Maximized:
        return "maximized";
    case WindowState::Minimized:
        return "minimized";
    case WindowState::Fullscreen:
        return "fullscreen";
    case WindowState::Normal:
        break;
    }
    return "normal";
}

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
        << ",\"pinned\":" << (tab.pinned ? "true" : "false")
        << ",\"hidden\":" << (tab.hidden ? "true" : "false")
        << R"(,"incognito":false,"status":"complete","cookieStoreId":)";
    // Firefox's names for a tab's cookie store; the add-on opens the tab in
    // it, and without it when the container is gone.
    if (tab.containerId == 0)
        out << R"("firefox-default"})";
    else
        out << R"("firefox-container-)" << std::to_string(tab.containerId) << "\"}";
}

// The browser refuses a window whose geometry is not a whole number: rounded,
// and left out when it is no number a window can have.
void WriteGeometry(std::ostream& out, const char* key, const std::string& text)
{
    const std::string number = GeometryNumber(text);
    double value = 0;
    if (!ReadWholeDecimal(number, value) || !(std::fabs(value) < 2147483648.0))
        return;
    out << ",\"" << key << "\":" << std::to_string(std::llround(value));
}

} // namespace

TabSessionManagerWriter::TabSessionManagerWriter(std::ostream& out, std::int64_t exportMilliseconds)
    : m_out(out), m_exportMilliseconds(exportMilliseconds)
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

    // A window without tabs breaks the add-on's session view and its restore.
    std::vector<const WindowData*> windows;
    std::size_t tabCount = 0;
    for (const WindowData& window : session.windows) {
        if (!window.tabs.empty())
            windows.push_back(&window);
        tabCount += window.tabs.size();
    }
    m_out << R"({"windows":{)";
    std::size_t nextId = kFirstWindowId;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const WindowData& window = *windows[w];
        const std::size_t windowId = nextId++;
        m_out << (w > 0 ? ",\"" : "\"") << std::to_string(windowId) << "\":{";
        for (std::size_t t = 0; t < window.tabs.size(); ++t) {
            if (t > 0)
                m_out << ',';
            WriteTab(m_out, window.tabs[t], nextId++, t, windowId);
        }
        m_out << '}';
    }
    m_out << "},\"windowsNumber\":" << std::to_string(windows.size()) << ",\"windowsInfo\":{";
    nextId = kFirstWindowId;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        if (w > 0)
            m_out << ',';
        AddWindowInfo(*windows[w], nextId);
        nextId += 1 + windows[w]->tabs.size();
    }
    const std::string time = std::to_string(session.milliseconds);
    // The add-on replaces a session on import when the file's copy is newer:
    // a time from the future would win over every later edit.
    const std::string edited = std::to_string(std::min(session.milliseconds, m_exportMilliseconds));
    m_out << "},\"tabsNumber\":" << std::to_string(tabCount) << ",\"name\":";
    WriteJsonString(m_out, session.name, ModelText::Plain);
    m_out << ",\"date\":" << time << ",\"lastEditedTime\":" << edited
          << ",\"sessionStartTime\":" << time << ",\"tag\":[";
    if (!session.group.empty()
        && std::find(std::begin(kReservedTags), std::end(kReservedTags), session.group)
            == std::end(kReservedTags))
        WriteJsonString(m_out, session.group, ModelText::Plain);
    m_out << R"(],"id":)";
    WriteJsonString(m_out, session.id.empty() ? UuidFromDigest(SessionDigest(session)) : session.id,
                    ModelText::Plain);
    m_out << '}';
}

void TabSessionManagerWriter::AddWindowInfo(const WindowData& window, std::size_t windowId)
{
    const std::string id = std::to_string(windowId);
    m_out << '"' << id << R"(":{"id":)" << id;
    WriteGeometry(m_out, "left", window.screenX);
    WriteGeometry(m_out, "top", window.screenY);
    WriteGeometry(m_out, "width", window.width);
    WriteGeometry(m_out, "height", window.height);
    m_out << R"(,"state":")" << WindowStateName(window.state)
          << R"(","type":"normal","incognito":false,"focused":)"
          << (window.selected ? "true" : "false") << '}';
}

void TabSessionManagerWriter::Finish()
{
    m_out << ']';
}

} // namespace vandrel
