#pragma once

#include <string>

#include "cli/KeyStoreChoice.h"
#include <vector>

namespace vandrel::cli {

// vandrel-cli export: the sessions of a Session Manager folder into one file
// of the chosen format.
struct ExportOptions
{
    std::string formatKey;         // as ExportFormatKey gives it
    std::string sessionsFolder;    // empty: the default store
    std::string profileFolder;     // empty: the default profile, or none with sessionsFolder
    std::vector<std::string> only; // numbers of list or file names; empty: all
    std::string outputFile = "-";  // "-": standard output
    KeyStoreOptions keyStore;
    bool closedWindowsAndTabs = false; // --closed
};

int RunExport(const ExportOptions& options);

} // namespace vandrel::cli
