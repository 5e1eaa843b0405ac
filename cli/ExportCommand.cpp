#include "cli/ExportCommand.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/CommonOptions.h"
#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "export/ExportRun.h"
#include "export/SessionExport.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

Command AddExportCommand(CLI::App& app, ExportOptions& options)
{
    CLI::App* command = app.add_subcommand(
        "export", "Write the sessions into one file that today's browsers and add-ons import");
    std::string formats;
    for (const ExportFormat format : ExportFormats())
        formats += std::string(formats.empty() ? "" : ", ") + ExportFormatKey(format) + " ("
            + ExportFormatTitle(format) + ", ." + ExportFileExtension(format) + ")";
    // The check refuses an unknown key before the key is taken.
    command
        ->add_option_function<std::string>(
            "--format",
            [&options](const std::string& key) { ExportFormatFromKey(key, options.format); },
            "the file to write: " + formats)
        ->required()
        ->type_name("FORMAT")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                ExportFormat format = ExportFormat::SessionBuddy;
                return ExportFormatFromKey(text, format) ? "" : "unknown format \"" + text + "\"";
            },
            ""));
    AddSessionsOption(*command, options.sessionsFolder);
    AddProfileOption(*command, options.profileFolder);
    AddOnlyOption(*command, options.only, "export");
    AddKeyStoreOptions(*command, options.keyStore);
    AddClosedOption(*command, options.closedWindowsAndTabs);
    AddPathOption(*command, "-o,--output", options.outputFile,
                  "the file to write, replaced only once complete (default, or \"-\": standard "
                  "output)")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return text.empty() ? "an empty file name; \"-\" or leaving the option out "
                                      "writes to standard output"
                                    : "";
            },
            ""));
    return {command, [&options] {
                return RunExport(options);
            }};
}

int RunExport(const ExportOptions& options)
{
    SessionCatalogue catalogue;
    std::vector<std::size_t> rows;
    SessionStore store;
    if (const int loaded =
            LoadCatalogue(options.sessionsFolder, options.profileFolder, catalogue, store);
        loaded != kExitSuccess)
        return loaded;
    if (!SelectRows(options.only, catalogue, rows))
        return kExitUsage;

    CommandLineKeyStore keyStore(options.keyStore, KeyStoreProfile(store));
    const ExportResult result = vandrel::RunExport(
        ChosenSources(catalogue, rows), keyStore.ReadingOptions(options.closedWindowsAndTabs),
        options.format, options.outputFile);
    ReportNotices(result.run.notices, rows, catalogue);
    for (const FailedSession& failure : result.run.failures) {
        const std::size_t row = rows[failure.item];
        std::cerr << "Failed to export session " << DescribeSession(row, catalogue[row]) << ": "
                  << FailureText(failure) << '\n';
    }
    const bool toStandardOutput = options.outputFile == "-";
    if (!result.fileProblem.empty())
        ReportError((toStandardOutput
                         ? std::string("standard output")
                         : "\"" + TerminalText(OneField(DisplayPath(options.outputFile))) + "\"")
                    + " was not written: " + result.fileProblem);
    // The summary stays out of an export that goes to standard output.
    (toStandardOutput || result.toStandardOutput ? std::cerr : std::cout)
        << TerminalText(ExportSummaryMessage(result.run.delivered, result.run.attempted)) << '\n';
    return result.run.failures.empty() && result.fileProblem.empty() ? kExitSuccess
                                                                     : kExitSomeFailed;
}

} // namespace vandrel::cli
