/*
 * Defines the urls and json commands, which share one set of options and one reading path and
 * differ only in how they write the session to standard output. AddUrlsCommand and AddJsonCommand
 * register a subcommand and return it with a run that reads the ShowOptions the parser fills, so
 * options must outlive both parsing and the run. Each run calls ReadRequestedSession, which
 * resolves FILE as a path or, with --profile, through the profile's catalogue. It then reads the
 * session with the command-line key store and reports any failure. The run passes any status other
 * than success straight on.
 */
#include "cli/ShowCommand.h"

#include <iostream>

#include <CLI/CLI.hpp>
#include <wx/intl.h>

#include "cli/CommonOptions.h"
#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "import/ImportRun.h"
#include "import/WindowsJson.h"
#include "sources/SourceKinds.h"
#include "export/UrlList.h"
#include "text/MessageText.h"

namespace vandrel::cli {

namespace {

// The options urls and json share, the session FILE first.
void AddShowOptions(CLI::App& command, ShowOptions& options)
{
    // FILE goes through SessionItemOf while parsing, so options.session holds both its digits and
    // its path; the digits are used only with --profile.
    command
        .add_option_function<std::string>(
            "FILE",
            [&options](const std::string& argument) { options.session = SessionItemOf(argument); },
            TerminalText(_("a Session Manager session file or a Firefox session file "
                           "(sessionstore.jsonlz4, sessionstore-backups/recovery.jsonlz4, ...); "
                           "with --profile, a session's number or file name as list --profile "
                           "shows it")))
        ->required();
    AddProfileOption(command, options.profileFolder);
    AddKeyStoreOptions(command, options.keyStore);
    AddClosedOption(command, options.closedWindowsAndTabs);
}

// kExitSuccess with the session read; kExitUsage when --profile lists no such
// session; kExitSomeFailed when it does not read. Reports all but success.
int ReadRequestedSession(const ShowOptions& options, SessionData& session)
{
    SessionSource source;
    // The session file lies in a sessions folder, in its profile's folder.
    FilePath profileFolder;
    if (options.profileFolder.empty()) {
        source = SourceOfFile(options.session.path);
        // Without --profile the profile folder comes from the folder that holds the file, for the
        // key store below.
        profileFolder = ProfileOfSessionsFolder(source.path.parent_path());
    } else {
        SessionCatalogue catalogue;
        SessionStore store;
        std::size_t row = 0;
        // Only kExitUsage stops here: after kExitSomeFailed the catalogue still holds the sessions
        // listed before the failure, which was already reported, so FILE may still be found among
        // them.
        if (LoadCatalogue(FilePath(), options.profileFolder, catalogue, store) == kExitUsage
            || !FindRow(options.session, catalogue, row, "FILE"))
            return kExitUsage;
        source = catalogue[row];
        profileFolder = store.profileFolder;
    }
    // Either way of naming the file gives a profile folder here, and the key store is built for
    // it.
    CommandLineKeyStore keyStore(options.keyStore, profileFolder);
    ReadFailure failure;
    if (ReadSessionAsking(source, keyStore.ReadingOptions(options.closedWindowsAndTabs), session,
                          failure)) {
        // A session that is read with a notice still succeeds; the notice is only written as a
        // note on standard error.
        if (session.notice)
            std::cerr << TerminalText(FilledText(_("Note on session %s: %s"),
                                                 DisplayPath(source.path),
                                                 ReadFailureText(session.notice)))
                      << '\n';
        return kExitSuccess;
    }
    ReportError(TerminalText(FilledText(_("Failed to read session %s: %s"),
                                        DisplayPath(source.path), ReadFailureText(failure))));
    // A read failure gives exit 1, not 2: the session was named correctly but could not be read.
    return kExitSomeFailed;
}

} // namespace

Command AddUrlsCommand(CLI::App& app, ShowOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "urls",
        TerminalText(_("Show the tab addresses of a session file, one a line, with "
                       "[Window<n>] headers when it has several")));
    AddShowOptions(*command, options);
    return {command, [&options] {
                return RunUrls(options);
            }};
}

Command AddJsonCommand(CLI::App& app, ShowOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "json",
        TerminalText(_("Show the windows text that importing a session file would store "
                       "in Session Buddy")));
    AddShowOptions(*command, options);
    return {command, [&options] {
                return RunJson(options);
            }};
}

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
    // The newline ends the JSON text's last line on the terminal.
    std::cout << '\n';
    return kExitSuccess;
}

} // namespace vandrel::cli
