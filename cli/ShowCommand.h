#pragma once

#include <string>

#include "cli/KeyStoreChoice.h"

namespace vandrel::cli {

// vandrel-cli urls and json: one session file shown as the URL view shows it,
// or as the windows text an import would store.
struct ShowOptions
{
    std::string sessionFile;   // a path; with profileFolder a session as list names it
    std::string profileFolder; // empty: sessionFile is a path
    KeyStoreOptions keyStore;
    bool closedWindowsAndTabs = false; // --closed
};

int RunUrls(const ShowOptions& options);
int RunJson(const ShowOptions& options);

} // namespace vandrel::cli
