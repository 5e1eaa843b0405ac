#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "import/ImportRun.h"
#include "export/SessionExport.h"

namespace vandrel {

// The export run: the sessions read one by one through the import run and
// each handed to the writer of one format, all into one file. The desktop
// program's Export... and vandrel-cli export both go through it.

struct ExportResult
{
    // checked: every item; imported: the sessions that are in the written
    // file (0 when no file was written); failures: the sessions that could
    // not be read, with their reasons.
    ImportResult run;
    // Empty when the file is complete in its place; otherwise why no file
    // was written (an older file of that name is then as it was).
    std::string fileProblem;
    // The export went to this program's standard output, by "-" or by
    // another name of it (/dev/stdout): a report belongs on standard error.
    bool toStandardOutput = false;
};

// Exports items in order into target ("-" for standard output). The file
// appears only when complete and only when at least one session was read; a
// session that fails to read is left out.
ExportResult RunExport(const std::vector<ImportItem>& items, ExportFormat format,
                       const FilePath& target);

// The report of an export run: "<exported> of <checked> exported
// successfully".
wxString ExportSummaryMessage(int exported, int checked);

} // namespace vandrel
