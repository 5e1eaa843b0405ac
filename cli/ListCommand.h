#pragma once

#include <string>

namespace vandrel::cli {

// vandrel-cli list: the sessions of a Session Manager folder, or the Firefox
// profiles.
struct ListOptions
{
    std::string sessionsFolder; // empty: the default store
    bool profiles = false;
};

int RunList(const ListOptions& options);

} // namespace vandrel::cli
