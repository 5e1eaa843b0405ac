#include "cli/ShowCommand.h"

#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "import/ImportRun.h"
#include "import/WindowsJson.h"
#include "sources/SourceKinds.h"
#include "export/UrlList.h"

namespace vandrel::cli {

namespace {

// kExitSuccess with the session read; kExitUsage when --profile lists no such
// session; kExitSomeFailed when it does not read. Reports all but success.
int ReadRequestedSession(const ShowOptions& options, SessionData& session)
{
    SessionSource source;
    // The session file lies in a sessions folder, in its profile's folder.
    FilePath profileFolder;
    if (options.profileFolder.empty()) {
        source = SourceOfFile(PathFromArgument(options.sessionFile));
        profileFolder = ProfileOfSessionsFolder(source.path.parent_path());
    } else {
        SessionCatalogue catalogue;
        SessionStore store;
        std::size_t row = 0;
        if (LoadCatalogue("", options.profileFolder, catalogue, store) == kExitUsage
            || !FindRow(options.sessionFile, catalogue, row, "FILE"))
            return kExitUsage;
        source = catalogue[row];
        profileFolder = store.profileFolder;
    }
    CommandLineKeyStore keyStore(options.keyStore, profileFolder);
    ReadFailure failure;
    if (ReadSessionAsking(source, keyStore.ReadingOptions(options.closedWindowsAndTabs), session,
                          failure))
        return kExitSuccess;
    ReportError(std::string(kFailedToReadSession) + " " + ShownPath(source.path) + ": "
                + ReadFailureText(failure));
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
