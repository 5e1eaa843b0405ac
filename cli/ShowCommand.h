#pragma once

#include "cli/Command.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"

namespace vandrel::cli {

// vandrel-cli urls and json: one session file shown as the URL view shows it,
// or as the windows text an import would store.
struct ShowOptions
{
    SessionItem session;    // a session file by its path; with profileFolder, one of its list
    FilePath profileFolder; // empty: session is a path
    KeyStoreOptions keyStore;
    bool closedWindowsAndTabs = false; // --closed
};

// Add the commands to app, their options filling options, which their runs read.
Command AddUrlsCommand(CLI::App& app, ShowOptions& options);
Command AddJsonCommand(CLI::App& app, ShowOptions& options);

int RunUrls(const ShowOptions& options);
int RunJson(const ShowOptions& options);

} // namespace vandrel::cli
