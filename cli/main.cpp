// vandrel-cli: lists, shows and imports Session Manager sessions into Session
// Buddy, or exports them for today's browsers, without a window, through the
// same core calls as the main dialog. Each command, its options and its run,
// lives in its own file; this one wires them.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <wx/init.h>
#include <wx/log.h>

#include "cli/ExitStatus.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/ListCommand.h"
#include "cli/ShowCommand.h"
#include "cli/Terminal.h"
#include "platform/ProgramArguments.h"

using namespace vandrel;
using namespace vandrel::cli;

namespace {

// The command the arguments name, run; its exit status.
int RunCommand(std::vector<std::string> arguments)
{
    CLI::App app("Copies sessions saved by Firefox's Session Manager into Chrome's Session Buddy.",
                 "vandrel-cli");
    app.footer("Exit status: 0 when everything went in (or out, for export), 1 when some session "
               "could not be read, imported or exported, when a store was found but cannot be "
               "used (a database locked by a running Chrome) or when the output cannot be "
               "written, 2 on bad usage or when a store was not found.");
    // Not required by the parser, so that a misspelt command is reported as such.
    app.require_subcommand(0, 1);
    ListOptions list;
    ShowOptions urls;
    ShowOptions json;
    ImportOptions import;
    ExportOptions exportOptions;
    // In the order that --help shows them.
    const Command commands[] = {AddListCommand(app, list), AddUrlsCommand(app, urls),
                                AddJsonCommand(app, json), AddImportCommand(app, import),
                                AddExportCommand(app, exportOptions)};

    try {
        // CLI11 takes the arguments last first, without the program's name.
        arguments.erase(arguments.begin());
        std::reverse(arguments.begin(), arguments.end());
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        // Help goes to stdout with success; every other parse error is bad usage.
        return app.exit(error) == 0 ? kExitSuccess : kExitUsage;
    }

    // wxWidgets is given no arguments: it would convert them by the locale.
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        ReportError("cannot initialise wxWidgets");
        return kExitSomeFailed;
    }
    // Failures are reported in this program's own words only.
    wxLogNull noLibraryMessages;

    for (const Command& command : commands) {
        if (command.parser->parsed())
            return command.run();
    }
    ReportError(
        "a command is required: list, urls, json, import or export (see vandrel-cli --help)");
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    // The terminal's text follows the C library's locale: make that the user's.
    std::setlocale(LC_ALL, "");
    PrepareTerminal();
    int exitStatus = RunCommand(ProgramArguments(argc, argv));
    // Output that did not reach its file (a full disk, a closed pipe) must
    // not end as a success.
    std::cout.flush();
    errno = 0;
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        ReportError(std::string("cannot write to standard output")
                    + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
        exitStatus = kExitSomeFailed;
    }
    return exitStatus;
}
