#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "session/SessionData.h"
#include "stores/TextConversion.h"

// The import run: the checked sessions read one by one and handed to the
// Session Buddy database, counted, and every failure kept with its reason.
// The main dialog's OK, vandrel-cli import (and its dry run) and the fault
// tests all go through it, so that all of them import and report alike.

// One session of a run: its file as the catalogue gives it, and the name the
// user knows it by.
struct ImportItem
{
    FilePath path;
    wxString displayName;
};

// A session that did not go in: its index in the run's items, and why.
struct FailedSession
{
    std::size_t item = 0;
    std::string reason;
};

struct ImportResult
{
    int checked = 0;
    int imported = 0;
    std::vector<FailedSession> failures; // in the order of the items
};

// Where a run hands each session it has read: true when the session was
// taken, otherwise false with the reason.
using SessionDestination = std::function<bool(const SessionData& session, std::string& reason)>;

// The Session Buddy database at databasePathUtf8: each session inserted as a
// new SavedSessions row; in a dry run every step of that but the write.
enum class ImportMode { Write, DryRun };
SessionDestination SavedSessionsDestination(const std::string& databasePathUtf8, ImportMode mode);

// Reads the session file at sessionPath through a fresh SessionFile with
// ReadSessionFile and BuildSessionData. True when both succeeded; session is
// then complete, otherwise unusable and reason says why.
bool ReadSessionData(const FilePath& sessionPath, SessionData& session, std::string& reason);

// Runs the items in order: each is read, then handed to destination; each
// counts as checked, and as imported when both succeeded. A failure never
// stops the run.
ImportResult RunImport(const std::vector<ImportItem>& items, const SessionDestination& destination);

// The report of an import run: "<imported> of <checked> imported
// successfully", followed by a blank line and the advice to close Chrome when
// some checked session did not go in.
wxString ImportSummaryMessage(int imported, int checked);
