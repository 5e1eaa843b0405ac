#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

#include "platform/FilePath.h"
#include "run/SessionRun.h"

namespace vandrel {

// Session Buddy's database as the destination of a run (run/SessionRun.h),
// and the texts that report an import.

// The Session Buddy database at databasePath: each session inserted as a
// new SavedSessions row; in a dry run every step of that but the write. With
// Duplicates::Skip a session whose identical row (same name, creation time
// and windows, not deleted: see AddSavedSession) is already in SavedSessions, or was taken
// earlier in the same run, is AlreadyThere; each session is looked up and
// inserted in one write transaction of its own, so that another run
// importing at the same time cannot make it a duplicate.
enum class ImportMode { Write, DryRun };
enum class Duplicates { Skip, Allow };
SessionDestination SavedSessionsDestination(const FilePath& databasePath, ImportMode mode,
                                            Duplicates duplicates = Duplicates::Skip);

// "Importing 120 of 2,006: <name>", the item counted from 1.
wxString ImportProgressText(std::size_t item, std::size_t count, const wxString& name);

// The report of an import run: "<imported> of <checked> imported
// successfully", followed by a blank line and the advice to close Chrome when
// some checked session did not go in.
wxString ImportSummaryMessage(int imported, int checked);

// The report of the desktop program's import run: "<added> of <checked>
// imported successfully", the sessions already there not counted as added;
// when some checked sessions were already there or the run was cancelled
// before them, a paragraph of how many were tried, already there, failed and
// left untried; the advice to close Chrome when some failed.
wxString ImportRunSummary(const RunResult& result);

} // namespace vandrel
