/*
 * Keeps the terminal state of vandrel-cli: whether the standard streams take UTF-8, set once by
 * PrepareTerminal and read by TerminalText. It also draws the one-line progress that ProgressLine
 * rewrites with carriage returns on standard error.
 */
#include "cli/Terminal.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "platform/Console.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

namespace {

bool g_utf8Streams = false;

} // namespace

void PrepareTerminal()
{
    g_utf8Streams = PrepareStandardStreams();
}

std::string TerminalText(const wxString& text)
{
    return g_utf8Streams ? text.utf8_string() : LocaleText(text);
}

void ReportError(const std::string& message)
{
    std::cerr << "vandrel-cli: " << message << '\n';
}

wxString OneField(wxString text)
{
    for (wxUniCharRef ch : text) {
        const wxUniChar::value_type value = ch.GetValue();
        // C0 and C1 control codes and DEL become spaces; a tab (0x09) or 0x85 becomes ' '.
        if (value < 0x20 || (value >= 0x7F && value < 0xA0))
            ch = ' ';
    }
    return text;
}

ProgressLine::ProgressLine() : m_shown(IsTerminal(stderr)), m_width(TerminalWidth(stderr))
{
}

ProgressLine::~ProgressLine()
{
    if (m_shown)
        std::cerr << '\r' << std::string(m_length, ' ') << '\r' << std::flush;
}

RunProgress ProgressLine::Callback() const
{
    if (!m_shown)
        return {};
    return [this](std::size_t item, std::size_t count, const wxString& name) {
        Show(ImportProgressText(item, count, name));
        return true;
    };
}

// Cut to the terminal's width, so that the line never wraps and "\r" always
// returns to its start.
void ProgressLine::Show(const wxString& text) const
{
    // Leaving the last column free stops the line from wrapping: with a width of 80, the text is
    // cut to 79 characters.
    const wxString line = text.Left(m_width - 1);
    std::cerr << '\r' << TerminalText(line);
    // Spaces cover the tail of a longer earlier line, which "\r" alone would leave visible.
    if (line.length() < m_length)
        std::cerr << std::string(m_length - line.length(), ' ');
    std::cerr << std::flush;
    m_length = std::max(m_length, line.length());
}

} // namespace vandrel::cli
