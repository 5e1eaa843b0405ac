#pragma once

#include <vector>

#include "cli/Command.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"

namespace vandrel::cli {

// vandrel-cli import: the sessions of a Session Manager folder into Session
// Buddy's database, or its dry run.
struct ImportOptions
{
    FilePath sessionsFolder;       // empty: the default store
    FilePath profileFolder;        // empty: the default profile, or none with sessionsFolder
    FilePath buddyFolder;          // empty: the default store
    std::vector<SessionItem> only; // empty: all
    bool dryRun = false;
    bool allowDuplicates = false;
    bool closedWindowsAndTabs = false; // --closed
    KeyStoreOptions keyStore;
};

// Adds the command to app, its options filling options, which its run reads.
Command AddImportCommand(CLI::App& app, ImportOptions& options);

int RunImport(const ImportOptions& options);

} // namespace vandrel::cli
