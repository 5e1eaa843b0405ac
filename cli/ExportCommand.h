#pragma once

#include <vector>

#include "cli/Command.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "export/SessionExport.h"

namespace vandrel::cli {

// vandrel-cli export: the sessions of a Session Manager folder into one file
// of the chosen format.
struct ExportOptions
{
    // --format, which is required.
    ExportFormat format = ExportFormat::SessionBuddy;
    FilePath sessionsFolder;       // empty: the default store
    FilePath profileFolder;        // empty: the default profile, or none with sessionsFolder
    std::vector<SessionItem> only; // empty: all
    FilePath outputFile = "-";     // "-": standard output
    KeyStoreOptions keyStore;
    bool closedWindowsAndTabs = false; // --closed
};

// Adds the command to app, its options filling options, which its run reads.
Command AddExportCommand(CLI::App& app, ExportOptions& options);

int RunExport(const ExportOptions& options);

} // namespace vandrel::cli
