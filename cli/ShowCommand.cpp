#include "cli/ShowCommand.h"

#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/Terminal.h"
#include "import/ImportRun.h"
#include "import/WindowsJson.h"
#include "session/SessionFile.h"
#include "export/UrlList.h"

namespace vandrel::cli {

namespace {

bool ReadRequestedSession(const ShowOptions& options, SessionData& session)
{
    const FilePath path = PathFromArgument(options.sessionFile);
    // The session file lies in a sessions folder, in its profile's folder.
    CommandLineKeyStore keyStore(options.keyStore, path.parent_path());
    std::string reason;
    if (ReadSessionData(path, session, reason,
                        SessionReadOptions{&keyStore.Store(), options.closedWindowsAndTabs}))
        return true;
    ReportError(std::string(kFailedToReadSession) + " " + ShownPath(path) + ": " + reason);
    return false;
}

} // namespace

int RunUrls(const ShowOptions& options)
{
    SessionData session;
    if (!ReadRequestedSession(options, session))
        return kExitSomeFailed;
    std::cout << TerminalText(UrlListText(session));
    return kExitSuccess;
}

int RunJson(const ShowOptions& options)
{
    SessionData session;
    if (!ReadRequestedSession(options, session))
        return kExitSomeFailed;
    WriteWindowsJson(session, std::cout);
    std::cout << '\n';
    return kExitSuccess;
}

} // namespace vandrel::cli
