#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "run/SessionRun.h"
#include "export/SessionExport.h"

namespace vandrel {

// The export: a run (run/SessionRun.h) whose destination is the writer of
// one format, all sessions into one file. The desktop program's Export...
// and vandrel-cli export both go through it.

struct ExportResult
{
    // attempted: every source; delivered: the sessions that are in the
    // written file (0 when no file was written); failures: the sessions that
    // could not be read, with their reasons.
    RunResult run;
    // Of the sessions in the written file, the ones their files held
    // encrypted: the file holds them in the clear (0 when no file was
    // written).
    int encryptedWritten = 0;
    // Empty when the file is complete in its place; otherwise why no file
    // was written (an older file of that name is then as it was).
    std::string fileProblem;
    // The export went to this program's standard output, by "-" or by
    // another name of it (/dev/stdout): a report belongs on standard error.
    bool toStandardOutput = false;
};

// Exports sources in order into target ("-" for standard output). The file
// appears only when complete and only when at least one session was read; a
// session that fails to read is left out.
ExportResult RunExport(const std::vector<SessionSource>& sources, const RunOptions& options,
                       ExportFormat format, const FilePath& target);

// The report of an export run: "<exported> of <checked> exported
// successfully".
wxString ExportSummaryMessage(int exported, int checked);

} // namespace vandrel
