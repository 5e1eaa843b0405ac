/*
 * Registers the export subcommand, whose options fill an ExportOptions that the caller keeps alive
 * until the run. RunExport then loads the catalogue of sessions, picks the rows that --only names
 * and hands their sources to the library's export with the key store options. After that it
 * reports notices, failures per session and any problem writing the file, then a summary. The
 * summary goes to standard error when the export itself goes to standard output.
 */
#include "cli/ExportCommand.h"

#include <iostream>

#include <CLI/CLI.hpp>
#include <wx/intl.h>

#include "cli/CommonOptions.h"
#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "export/ExportRun.h"
#include "export/SessionExport.h"
#include "text/MessageText.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

Command AddExportCommand(CLI::App& app, ExportOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "export",
        TerminalText(_("Write the sessions into one file that today's browsers and "
                       "add-ons import")));
    // For example, two formats give "a (A, .x), b (B, .y)": the separator is added only once the
    // string is non-empty.
    wxString formats;
    for (const ExportFormat format : ExportFormats())
        formats << (formats.empty() ? "" : ", ") << ExportFormatKey(format) << " ("
                << wxGetTranslation(ExportFormatTitle(format)) << ", ."
                << ExportFileExtension(format) << ")";
    // The check refuses an unknown key before the key is taken.
    command
        ->add_option_function<std::string>(
            "--format",
            [&options](const std::string& key) { ExportFormatFromKey(key, options.format); },
            TerminalText(FilledText(_("the file to write: %s"), formats)))
        ->required()
        ->type_name("FORMAT")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // This value only gives ExportFormatFromKey somewhere to write. The validator
                // keeps only whether the key was known.
                ExportFormat format = ExportFormat::SessionBuddy;
                return ExportFormatFromKey(text, format)
                    ? ""
                    : TerminalText(FilledText(_("unknown format \"%s\""), text));
            },
            ""));
    AddSessionsOption(*command, options.sessionsFolder);
    AddProfileOption(*command, options.profileFolder);
    AddOnlyOption(*command, options.only,
                  _("export only these sessions: numbers as by list, or file names as listed "
                    "(names stay right when the folder changes)"));
    AddKeyStoreOptions(*command, options.keyStore);
    AddClosedOption(*command, options.closedWindowsAndTabs);
    AddPathOption(*command, "-o,--output", options.outputFile,
                  TerminalText(_("the file to write, replaced only once complete (default, or "
                                 "\"-\": standard output)")))
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return text.empty()
                    ? TerminalText(_("an empty file name; \"-\" or leaving the option out writes "
                                     "to standard output"))
                    : "";
            },
            ""));
    // The run captures options by reference and reads what parsing filled into it.
    return {command, [&options] {
                return RunExport(options);
            }};
}

int RunExport(const ExportOptions& options)
{
    SessionCatalogue catalogue;
    std::vector<std::size_t> rows;
    SessionStore store;
    // Any non-success status from loading ends the command with that same status.
    if (const int loaded =
            LoadCatalogue(options.sessionsFolder, options.profileFolder, catalogue, store);
        loaded != kExitSuccess)
        return loaded;
    // An --only item that selects nothing valid is treated as bad usage.
    if (!SelectRows(options.only, catalogue, rows))
        return kExitUsage;

    // The key store is the --key-store folder, or else the profile folder that KeyStoreProfile
    // gives for the loaded store.
    CommandLineKeyStore keyStore(options.keyStore, KeyStoreProfile(store));
    // The qualified name is needed: unqualified, RunExport inside vandrel::cli would find only
    // this function and hide the library's.
    const ExportResult result = vandrel::RunExport(
        ChosenSources(catalogue, rows), keyStore.ReadingOptions(options.closedWindowsAndTabs),
        options.format, options.outputFile);
    ReportNotices(result.run.notices, rows, catalogue);
    for (const FailedSession& failure : result.run.failures) {
        // failure.item indexes the chosen sources, which follow rows. rows maps it back to the
        // catalogue row that DescribeSession numbers as list does.
        const std::size_t row = rows[failure.item];
        std::cerr << TerminalText(FilledText(_("Failed to export session %s: %s"),
                                             DescribeSession(row, catalogue[row]),
                                             FailureText(failure)))
                  << '\n';
    }
    // Only the literal "-" means standard output, which is also the default value of outputFile.
    const bool toStandardOutput = options.outputFile == "-";
    if (!result.fileProblem.empty())
        ReportError(TerminalText(
            toStandardOutput
                ? FilledText(_("standard output was not written: %s"), result.fileProblem)
                : FilledText(_("\"%s\" was not written: %s"),
                             OneField(DisplayPath(options.outputFile)), result.fileProblem)));
    // The summary stays out of an export that goes to standard output.
    (toStandardOutput || result.toStandardOutput ? std::cerr : std::cout)
        << TerminalText(ExportSummaryMessage(result.run.delivered, result.run.attempted)) << '\n';
    // A single failed session or an unwritten file makes the status kExitSomeFailed.
    return result.run.failures.empty() && result.fileProblem.empty() ? kExitSuccess
                                                                     : kExitSomeFailed;
}

} // namespace vandrel::cli
