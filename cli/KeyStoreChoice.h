#pragma once

#include "run/SessionRun.h"
#include "session/FirefoxKeyStore.h"

namespace vandrel::cli {

// The key store that decrypts encrypted sessions, and its primary password,
// as the commands that read sessions take them.
struct KeyStoreOptions
{
    FilePath folder;       // empty: the profile folder holding the sessions folder
    FilePath passwordFile; // empty: asked at the terminal, when there is one
};

// The key store that options name, or the one of profileFolder, asking for a
// primary password through options.
class CommandLineKeyStore
{
public:
    CommandLineKeyStore(const KeyStoreOptions& options, const FilePath& profileFolder);

    // How a command's run reads its sessions: through this key store, with
    // the closed windows and tabs when asked for.
    RunOptions ReadingOptions(bool closedWindowsAndTabs);

private:
    FirefoxKeyStore m_store;
    PasswordPrompt m_prompt;
};

} // namespace vandrel::cli
