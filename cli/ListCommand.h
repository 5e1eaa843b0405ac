#pragma once

#include "cli/Command.h"
#include "platform/FilePath.h"

namespace vandrel::cli {

// vandrel-cli list: the sessions of a Session Manager folder and its
// profile's own session files, or the Firefox profiles.
struct ListOptions
{
    FilePath sessionsFolder; // empty: the default store
    FilePath profileFolder;  // empty: the default profile, or none with sessionsFolder
    bool profiles = false;
};

// Adds the command to app, its options filling options, which its run reads.
Command AddListCommand(CLI::App& app, ListOptions& options);

int RunList(const ListOptions& options);

} // namespace vandrel::cli
