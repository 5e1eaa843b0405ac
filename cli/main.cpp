// vandrel-cli: lists, shows and imports Session Manager sessions into Session
// Buddy, or exports them for today's browsers, without a window, through the
// same core calls as the main dialog. This file holds the options and the
// dispatch; each command lives in its own file.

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
#include "cli/SessionChoice.h"
#include "cli/ShowCommand.h"
#include "cli/Terminal.h"
#include "export/SessionExport.h"
#include "platform/ProgramArguments.h"

using namespace vandrel;
using namespace vandrel::cli;

namespace {

// An empty folder (an unset shell variable) must not fall back to the user's
// real profile: leaving the option out does that.
const CLI::Validator kFolderGiven(
    [](std::string& text) -> std::string {
        return text.empty() ? "an empty folder; leave the option out for the default store" : "";
    },
    "");

// An item of --only: a session number of list (never 0) or a file name.
const CLI::Validator kSessionItem(
    [](std::string& text) -> std::string {
        if (text.empty())
            return "an empty item; give a session number or file name of vandrel-cli list";
        if (IsSessionNumber(text) && text.find_first_not_of('0') == std::string::npos)
            return "\"" + text + "\" is not a session number of vandrel-cli list";
        return "";
    },
    "");

const char kSessionsHelp[] =
    "Session Manager sessions folder, or a Firefox profile folder for its store (default: the "
    "store of the Firefox profile marked by list --profiles)";
const char kSessionFileHelp[] =
    "a Session Manager session file or a Firefox session file (sessionstore.jsonlz4, "
    "sessionstore-backups/recovery.jsonlz4, ...); with --profile, a session's number or file "
    "name as list --profile shows it";
const char kProfileHelp[] =
    "the Firefox profile folder whose sessions are listed: its Session Manager folder (unless "
    "--sessions names another), its closed windows and Firefox's own session files (default: "
    "the profile marked by list --profiles)";

CLI::Option* AddProfile(CLI::App* command, std::string& profileFolder)
{
    return command->add_option("--profile", profileFolder, kProfileHelp)
        ->type_name("DIR")
        ->check(kFolderGiven);
}

void AddOnly(CLI::App* command, std::vector<std::string>& only, const std::string& what)
{
    command
        ->add_option("--only", only,
                     what
                         + " only these sessions: numbers as by list, or file names as listed "
                           "(names stay right when the folder changes)")
        ->delimiter(',')
        ->type_name("N|FILE[,...]")
        ->check(kSessionItem);
}

void AddKeyStoreOptions(CLI::App* command, KeyStoreOptions& options)
{
    command
        ->add_option("--key-store", options.folder,
                     "the Firefox profile folder whose key store (key4.db or key3.db) decrypts "
                     "encrypted sessions (default: the profile folder holding the sessions "
                     "folder)")
        ->type_name("DIR")
        ->check(kFolderGiven);
    command
        ->add_option("--password-file", options.passwordFile,
                     "read the key store's primary password from the first line of FILE "
                     "(default: asked at the terminal, when there is one)")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return text.empty() ? "an empty file name" : "";
            },
            ""));
}

void AddClosedOption(CLI::App* command, bool& closedWindowsAndTabs)
{
    command->add_flag("--closed", closedWindowsAndTabs,
                      "include the windows and tabs closed before the session was saved: each "
                      "closed window, and each window's closed tabs, as one more window");
}

// The command line's commands, each filling its own options.
struct Commands
{
    CLI::App* list = nullptr;
    CLI::App* urls = nullptr;
    CLI::App* json = nullptr;
    CLI::App* import = nullptr;
    CLI::App* exportCommand = nullptr;
    ListOptions listOptions;
    ShowOptions showOptions;
    ImportOptions importOptions;
    ExportOptions exportOptions;
};

void AddCommands(CLI::App& app, Commands& commands)
{
    commands.list = app.add_subcommand("list",
                                       "List the sessions of the Session Manager folder: "
                                       "number, name and file, tab-separated");
    ListOptions& list = commands.listOptions;
    CLI::Option* listSessions =
        commands.list->add_option("--sessions", list.sessionsFolder, kSessionsHelp)
            ->check(kFolderGiven);
    CLI::Option* listProfile = AddProfile(commands.list, list.profileFolder);
    commands.list
        ->add_flag("--profiles", list.profiles,
                   "list the Firefox profiles instead: \"*\" for the one used by default, number "
                   "of sessions, name and sessions folder, tab-separated")
        ->excludes(listSessions)
        ->excludes(listProfile);

    commands.urls = app.add_subcommand("urls",
                                       "Show the tab addresses of a session file, one a "
                                       "line, with [Window<n>] headers when it has several");
    commands.urls->add_option("FILE", commands.showOptions.sessionFile, kSessionFileHelp)
        ->required();
    commands.json = app.add_subcommand("json",
                                       "Show the windows text that importing a session "
                                       "file would store in Session Buddy");
    commands.json->add_option("FILE", commands.showOptions.sessionFile, kSessionFileHelp)
        ->required();
    AddProfile(commands.urls, commands.showOptions.profileFolder);
    AddProfile(commands.json, commands.showOptions.profileFolder);
    AddKeyStoreOptions(commands.urls, commands.showOptions.keyStore);
    AddKeyStoreOptions(commands.json, commands.showOptions.keyStore);
    AddClosedOption(commands.urls, commands.showOptions.closedWindowsAndTabs);
    AddClosedOption(commands.json, commands.showOptions.closedWindowsAndTabs);

    commands.import = app.add_subcommand("import",
                                         "Import the sessions into Session Buddy (close "
                                         "Chrome first)");
    ImportOptions& import = commands.importOptions;
    commands.import->add_option("--sessions", import.sessionsFolder, kSessionsHelp)
        ->check(kFolderGiven);
    AddProfile(commands.import, import.profileFolder);
    commands.import
        ->add_option("--buddy", import.buddyFolder,
                     "Session Buddy database folder (default: the extension's folder in "
                     "Chrome's Default profile)")
        ->check(kFolderGiven);
    AddOnly(commands.import, import.only, "import");
    AddKeyStoreOptions(commands.import, import.keyStore);
    AddClosedOption(commands.import, import.closedWindowsAndTabs);
    commands.import->add_flag(
        "--allow-duplicates", import.allowDuplicates,
        "import a session even when its identical row is already in Session Buddy "
        "(by default it is left out and reported as already there)");
    commands.import->add_flag("--dry-run", import.dryRun,
                              "read the sessions and report what would be imported; write nothing");

    commands.exportCommand = app.add_subcommand(
        "export", "Write the sessions into one file that today's browsers and add-ons import");
    ExportOptions& exportOptions = commands.exportOptions;
    std::string formats;
    for (ExportFormat format :
         {ExportFormat::SessionBuddy, ExportFormat::Bookmarks, ExportFormat::TabSessionManager})
        formats += std::string(formats.empty() ? "" : ", ") + ExportFormatKey(format) + " ("
            + ExportFormatTitle(format) + ", ." + ExportFileExtension(format) + ")";
    commands.exportCommand
        ->add_option("--format", exportOptions.formatKey, "the file to write: " + formats)
        ->required()
        ->type_name("FORMAT")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                ExportFormat format = ExportFormat::SessionBuddy;
                return ExportFormatFromKey(text, format) ? "" : "unknown format \"" + text + "\"";
            },
            ""));
    commands.exportCommand->add_option("--sessions", exportOptions.sessionsFolder, kSessionsHelp)
        ->check(kFolderGiven);
    AddProfile(commands.exportCommand, exportOptions.profileFolder);
    AddOnly(commands.exportCommand, exportOptions.only, "export");
    AddKeyStoreOptions(commands.exportCommand, exportOptions.keyStore);
    AddClosedOption(commands.exportCommand, exportOptions.closedWindowsAndTabs);
    commands.exportCommand
        ->add_option("-o,--output", exportOptions.outputFile,
                     "the file to write, replaced only once complete (default, or \"-\": "
                     "standard output)")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return text.empty() ? "an empty file name; \"-\" or leaving the option out "
                                      "writes to standard output"
                                    : "";
            },
            ""));
}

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
    Commands commands;
    AddCommands(app, commands);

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

    if (commands.list->parsed())
        return RunList(commands.listOptions);
    if (commands.urls->parsed())
        return RunUrls(commands.showOptions);
    if (commands.json->parsed())
        return RunJson(commands.showOptions);
    if (commands.import->parsed())
        return RunImport(commands.importOptions);
    if (commands.exportCommand->parsed())
        return RunExport(commands.exportOptions);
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
