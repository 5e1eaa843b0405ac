#include "export/TextListWriters.h"

#include <cstring>
#include <string>

#include "export/ExportText.h"

namespace vandrel {

namespace {

bool HasAddress(const WindowData& window)
{
    for (const TabData& tab : window.tabs)
        if (!tab.url.empty())
            return true;
    return false;
}

// Text that reads back as itself inside a heading or a link's text: each
// character that could start markup there backslash-escaped (CommonMark
// takes an escape before any ASCII punctuation). A list or heading marker
// needs none, as the text never begins a line.
std::string MarkdownText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c != '\0' && std::strchr("\\`*_[]<>#!&~|", c))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// A link destination in angle brackets, which hold spaces and parentheses
// as they are: < > and the backslash escaped, the line already whole.
std::string MarkdownDestination(const std::string& addressLine)
{
    std::string destination = "<";
    for (const char c : addressLine) {
        if (c == '<' || c == '>' || c == '\\')
            destination += '\\';
        destination += c;
    }
    return destination + '>';
}

} // namespace

void TextListWriter::SetApart()
{
    if (m_written)
        m_out << '\n';
    m_written = true;
}

template <typename FirstOfWindow, typename TabLine>
void TextListWriter::ForEachAddress(const SessionData& session, FirstOfWindow first, TabLine tab)
{
    for (const WindowData& window : session.windows) {
        if (!HasAddress(window))
            continue;
        first(window);
        for (const TabData& each : window.tabs)
            if (!each.url.empty())
                tab(each);
    }
}

void OneTabWriter::Add(const SessionData& session)
{
    ForEachAddress(
        session, [this](const WindowData&) { SetApart(); },
        [this](const TabData& tab) {
            // OneTab splits a line at its first " | ": the address holds no space.
            m_out << AddressLineOfModel(tab.url) << " | " << PlainLineOfModel(tab.title) << '\n';
        });
}

void AddressListWriter::Add(const SessionData& session)
{
    SetApart();
    m_out << "# " << SessionNameInFile(session) << '\n';
    bool firstWindow = true;
    ForEachAddress(
        session,
        [this, &firstWindow](const WindowData&) {
            if (!firstWindow)
                m_out << '\n';
            firstWindow = false;
        },
        [this](const TabData& tab) { m_out << AddressLineOfModel(tab.url) << '\n'; });
}

void MarkdownWriter::Add(const SessionData& session)
{
    SetApart();
    m_out << "# " << MarkdownText(SessionNameInFile(session)) << '\n';
    std::size_t openWindows = 0;
    ForEachAddress(
        session,
        [this, &openWindows](const WindowData& window) {
            const std::string label = ClosedWindowLabel(window);
            m_out << "\n## "
                  << (label.empty() ? "Window " + std::to_string(++openWindows)
                                    : MarkdownText(label))
                  << "\n\n";
        },
        [this](const TabData& tab) {
            const std::string address = AddressLineOfModel(tab.url);
            const std::string title = PlainLineOfModel(tab.title);
            m_out << "- [" << MarkdownText(title.empty() ? address : title) << "]("
                  << MarkdownDestination(address) << ")\n";
        });
}

} // namespace vandrel
