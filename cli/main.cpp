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
#include <wx/intl.h>
#include <wx/log.h>

#include "cli/ExitStatus.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/ListCommand.h"
#include "cli/ShowCommand.h"
#include "cli/Terminal.h"
#include "platform/ProgramArguments.h"
#include "text/UserLanguage.h"

using namespace vandrel;
using namespace vandrel::cli;

namespace {

// The code given to --lang (as "--lang de" or "--lang=de"), empty when none
// is. Read before the parser: its help texts are made in the language.
std::string RequestedLanguage(const std::vector<std::string>& arguments)
{
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--")
            break;
        if (argument == "--lang" && index + 1 < arguments.size())
            return arguments[index + 1];
        if (argument.rfind("--lang=", 0) == 0)
            return argument.substr(7);
    }
    return std::string();
}

// The command the arguments name, run; its exit status.
int RunCommand(std::vector<std::string> arguments)
{
    // wxWidgets is given no arguments: it would convert them by the locale.
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        ReportError("cannot initialise wxWidgets");
        return kExitSomeFailed;
    }
    // Failures are reported in this program's own words only.
    wxLogNull noLibraryMessages;
    UseReadersLanguage(RequestedLanguage(arguments));

    CLI::App app(
        TerminalText(_("Copies sessions saved by Firefox's Session Manager into Chrome's Session "
                       "Buddy.")),
        "vandrel-cli");
    app.footer(TerminalText(
        _("Exit status: 0 when everything went in (or out, for export), 1 when some session "
          "could not be read, imported or exported, when a store was found but cannot be "
          "used (a database locked by a running Chrome) or when the output cannot be "
          "written, 2 on bad usage or when a store was not found.")));
    // Parsed for the help and the checks only: RequestedLanguage has read it.
    std::string language;
    app.add_option("--lang", language,
                   TerminalText(_("the language of the texts shown, such as de or ja "
                                  "(default: VANDREL_LANG, else the system's)")))
        ->type_name("CODE");
    // --lang, given after a command, is still the program's.
    app.fallthrough();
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

    for (const Command& command : commands) {
        if (command.parser->parsed())
            return command.run();
    }
    ReportError(TerminalText(
        _("a command is required: list, urls, json, import or export (see vandrel-cli --help)")));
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
        ReportError(TerminalText(_("cannot write to standard output"))
                    + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
        exitStatus = kExitSomeFailed;
    }
    return exitStatus;
}
