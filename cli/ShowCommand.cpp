#include "cli/ShowCommand.h"

#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "import/ImportRun.h"
#include "import/WindowsJson.h"
#include "session/SessionFile.h"
#include "export/UrlList.h"

namespace vandrel::cli {

namespace {

// kExitSuccess with the session read; kExitUsage when --profile lists no such
// session; kExitSomeFailed when it does not read. Reports all but success.
int ReadRequestedSession(const ShowOptions& options, SessionData& session)
{
    FilePath path = PathFromArgument(options.sessionFile);
    // The session file lies in a sessions folder, in its profile's folder.
    FilePath profileFolder = ProfileOfSessionsFolder(path.parent_path());
    SessionReadOptions readOptions;
    if (!options.profileFolder.empty()) {
        SessionCatalogue catalogue;
        SessionStore store;
        std::size_t row = 0;
        if (LoadCatalogue("", options.profileFolder, catalogue, store) == kExitUsage
            || !FindRow(options.sessionFile, catalogue, row, "FILE"))
            return kExitUsage;
        path = catalogue[row].path;
        profileFolder = store.profileFolder;
        readOptions.closedWindow = catalogue[row].closedWindow;
    }
    CommandLineKeyStore keyStore(options.keyStore, profileFolder);
    readOptions.keyStore = &keyStore.Store();
    std::string reason;
    readOptions.closedWindowsAndTabs = options.closedWindowsAndTabs;
    if (ReadSessionData(path, session, reason, readOptions))
        return kExitSuccess;
    ReportError(std::string(kFailedToReadSession) + " " + ShownPath(path) + ": " + reason);
    return kExitSomeFailed;
}

} // namespace

int RunUrls(const ShowOptions& options)
{
    SessionData session;
    if (const int read = ReadRequestedSession(options, session); read != kExitSuccess)
        return read;
    std::cout << TerminalText(UrlListText(session));
    return kExitSuccess;
}

int RunJson(const ShowOptions& options)
{
    SessionData session;
    if (const int read = ReadRequestedSession(options, session); read != kExitSuccess)
        return read;
    WriteWindowsJson(session, std::cout);
    std::cout << '\n';
    return kExitSuccess;
}

} // namespace vandrel::cli
