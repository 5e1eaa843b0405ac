#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "session/SessionData.h"
#include "session/SessionFile.h"
#include "text/TextConversion.h"

namespace vandrel {

class FirefoxKeyStore;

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
    FirefoxKeyStore* keyStore = nullptr; // decrypts an encrypted session; the caller's
    std::size_t closedWindow = SessionReadOptions::kWholeFile; // as SessionReadOptions has it
    bool closedWindowsAndTabs = false; // SessionReadOptions::closedWindowsAndTabs
};

// A session that did not go in: its index in the run's items, and why.
struct FailedSession
{
    std::size_t item = 0;
    std::string reason;
};

struct ImportResult
{
    int checked = 0;      // the items the run attempted
    int imported = 0;     // of those, the ones in the destination now, already there or not
    int notAttempted = 0; // the items left when the run was stopped
    std::vector<std::size_t> alreadyThere; // items found already there, nothing written
    std::vector<FailedSession> failures;   // in the order of the items
};

// What a destination did with a session: took it, found an identical one
// already there (and wrote nothing), or refused it with a reason.
enum class Handover { Taken, AlreadyThere, Refused };

// Where a run hands each session it has read. The session is the run's no
// longer: a destination may take its texts.
using SessionDestination = std::function<Handover(SessionData&& session, std::string& reason)>;

// The Session Buddy database at databasePath: each session inserted as a
// new SavedSessions row; in a dry run every step of that but the write. With
// Duplicates::Skip a session whose identical row (same name, creation time
// and windows text, not deleted) is already in SavedSessions, or was taken
// earlier in the same run, is AlreadyThere; each session is looked up and
// inserted in one write transaction of its own, so that another run
// importing at the same time cannot make it a duplicate.
enum class ImportMode { Write, DryRun };
enum class Duplicates { Skip, Allow };
SessionDestination SavedSessionsDestination(const FilePath& databasePath, ImportMode mode,
                                            Duplicates duplicates = Duplicates::Skip);

// Called before each item with its index, the number of items and the
// item's name; false stops the run there, before that item.
using ImportProgress =
    std::function<bool(std::size_t item, std::size_t count, const wxString& name)>;

// Runs the items in order: each is read, then handed to destination; each
// counts as checked, and as imported when the destination took it or already
// had it. A failure never stops the run; progress (when given) can, between
// two sessions, so that a session is always handled whole.
ImportResult RunImport(const std::vector<ImportItem>& items, const SessionDestination& destination,
                       const ImportProgress& progress = {});

// "Importing 120 of 2,006: <name>", the item counted from 1.
wxString ImportProgressText(std::size_t item, std::size_t count, const wxString& name);

// A count with a comma between groups of three digits, as the program's
// English texts write it: 2,006.
wxString GroupedNumber(std::size_t number);

// The report of an import run: "<imported> of <checked> imported
// successfully", followed by a blank line and the advice to close Chrome when
// some checked session did not go in.
wxString ImportSummaryMessage(int imported, int checked);

} // namespace vandrel
