#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "platform/FilePath.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace vandrel::cli {

// The options that several commands take, each declared here once. An
// argument that names a file or folder becomes a path where the parser hands
// it over (PathFromArgument), so that no command converts text.

// An option naming a file (a positional one when name has no dash) into path.
CLI::Option* AddPathOption(CLI::App& command, const std::string& name, FilePath& path,
                           const std::string& help);

// An option naming a folder into folder. An empty folder is refused, so that
// folder stays empty only when the option was left out: the default store.
CLI::Option* AddFolderOption(CLI::App& command, const std::string& name, FilePath& folder,
                             const std::string& help);

// A session as list shows it, from its argument.
SessionItem SessionItemOf(const std::string& argument);

// --sessions: the Session Manager folder, or a profile folder for its store.
CLI::Option* AddSessionsOption(CLI::App& command, FilePath& sessionsFolder);

// --profile: the Firefox profile folder whose sessions are listed.
CLI::Option* AddProfileOption(CLI::App& command, FilePath& profileFolder);

// --only: the sessions that the command takes, as help says.
void AddOnlyOption(CLI::App& command, std::vector<SessionItem>& only, const wxString& help);

// --key-store and --password-file.
void AddKeyStoreOptions(CLI::App& command, KeyStoreOptions& keyStore);

// --closed.
void AddClosedOption(CLI::App& command, bool& closedWindowsAndTabs);

} // namespace vandrel::cli
