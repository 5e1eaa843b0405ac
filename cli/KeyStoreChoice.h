#pragma once

#include <string>
#include <vector>

#include "import/ImportRun.h"
#include "session/FirefoxKeyStore.h"

namespace vandrel::cli {

// The key store that decrypts encrypted sessions, and its primary password,
// as the commands that read sessions take them.
struct KeyStoreOptions
{
    std::string folder;       // empty: the profile folder holding the sessions folder
    std::string passwordFile; // empty: asked at the terminal, when there is one
};

// The Firefox profile folder that holds sessionsFolder: its parent.
FilePath ProfileOfSessionsFolder(const FilePath& sessionsFolder);

// The key store that options name, or the one of profileFolder, asking for a
// primary password through options.
class CommandLineKeyStore
{
public:
    CommandLineKeyStore(const KeyStoreOptions& options, const FilePath& profileFolder);

    FirefoxKeyStore& Store() { return m_store; }
    // Each item made to read through this key store.
    void Use(std::vector<ImportItem>& items);

private:
    FirefoxKeyStore m_store;
};

} // namespace vandrel::cli
