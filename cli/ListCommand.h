#pragma once

#include <string>

namespace vandrel::cli {

// vandrel-cli list: the sessions of a Session Manager folder and its
// profile's own session files, or the Firefox profiles.
struct ListOptions
{
    std::string sessionsFolder; // empty: the default store
    std::string profileFolder;  // empty: the default profile, or none with sessionsFolder
    bool profiles = false;
};

int RunList(const ListOptions& options);

} // namespace vandrel::cli
