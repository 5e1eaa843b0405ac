#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

#include "import/ImportRun.h"
#include "platform/FilePath.h"

namespace vandrel::cli {

// What vandrel-cli writes to the terminal, and how.

// Sets up standard output and error (PrepareStandardStreams); once, before
// any output.
void PrepareTerminal();

// text as the standard streams take it: on Linux and macOS in the C
// library's locale when that can express all of it, otherwise UTF-8; on
// Windows UTF-8.
std::string TerminalText(const wxString& text);

// "vandrel-cli: <message>" on standard error.
void ReportError(const std::string& message);

// text made one field of a tab-separated line, unable to forge another field
// or line: tabs, line breaks and every other control character become
// spaces.
wxString OneField(wxString text);

// "Importing 120 of 2,006: <name>" on standard error while a run goes on,
// rewritten in place and cleared at the end; only when standard error is a
// terminal, so that logs and pipes get the report alone.
class ProgressLine
{
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    RunProgress Callback() const;

private:
    void Show(const wxString& text) const;

    bool m_shown;
    std::size_t m_width;
    mutable std::size_t m_length = 0; // the longest line written, in characters
};

} // namespace vandrel::cli
