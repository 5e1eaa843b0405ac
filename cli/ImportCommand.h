#pragma once

#include <string>

#include "cli/KeyStoreChoice.h"
#include <vector>

namespace vandrel::cli {

// vandrel-cli import: the sessions of a Session Manager folder into Session
// Buddy's database, or its dry run.
struct ImportOptions
{
    std::string sessionsFolder;    // empty: the default store
    std::string profileFolder;     // empty: the default profile, or none with sessionsFolder
    std::string buddyFolder;       // empty: the default store
    std::vector<std::string> only; // numbers of list or file names; empty: all
    bool dryRun = false;
    bool allowDuplicates = false;
    bool closedWindowsAndTabs = false; // --closed
    KeyStoreOptions keyStore;
};

int RunImport(const ImportOptions& options);

} // namespace vandrel::cli
