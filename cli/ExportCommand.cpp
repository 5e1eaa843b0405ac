#include "cli/ExportCommand.h"

#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "export/ExportRun.h"
#include "export/SessionExport.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

int RunExport(const ExportOptions& options)
{
    ExportFormat format = ExportFormat::SessionBuddy;
    if (!ExportFormatFromKey(options.formatKey, format)) {
        ReportError("unknown format \"" + options.formatKey + "\"");
        return kExitUsage;
    }
    SessionCatalogue catalogue;
    std::vector<std::size_t> rows;
    SessionStore store;
    if (const int loaded =
            LoadCatalogue(options.sessionsFolder, options.profileFolder, catalogue, store);
        loaded != kExitSuccess)
        return loaded;
    if (!SelectRows(options.only, catalogue, rows))
        return kExitUsage;

    const FilePath target = PathFromArgument(options.outputFile);
    CommandLineKeyStore keyStore(options.keyStore, KeyStoreProfile(store));
    const ExportResult result =
        vandrel::RunExport(ChosenSources(catalogue, rows),
                           keyStore.ReadingOptions(options.closedWindowsAndTabs), format, target);
    for (const FailedSession& failure : result.run.failures) {
        const std::size_t row = rows[failure.item];
        std::cerr << "Failed to export session " << DescribeSession(row, catalogue[row]) << ": "
                  << FailureText(failure) << '\n';
    }
    const bool toStandardOutput = options.outputFile == "-";
    if (!result.fileProblem.empty())
        ReportError((toStandardOutput ? std::string("standard output")
                                      : "\"" + TerminalText(OneField(DisplayPath(target))) + "\"")
                    + " was not written: " + result.fileProblem);
    // The summary stays out of an export that goes to standard output.
    (toStandardOutput || result.toStandardOutput ? std::cerr : std::cout)
        << TerminalText(ExportSummaryMessage(result.run.delivered, result.run.attempted)) << '\n';
    return result.run.failures.empty() && result.fileProblem.empty() ? kExitSuccess
                                                                     : kExitSomeFailed;
}

} // namespace vandrel::cli
