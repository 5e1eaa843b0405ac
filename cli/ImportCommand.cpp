#include "cli/ImportCommand.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/CommonOptions.h"
#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "import/ImportRun.h"
#include "stores/SessionBuddyDatabase.h"
#include "stores/StoreLocations.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

namespace {

// kExitSuccess with databasePath set, kExitUsage when the folder holds no
// Session Buddy database, kExitSomeFailed when it holds one that cannot be
// used (locked by a running Chrome, damaged).
int LocateDatabase(const FilePath& buddyFolder, FilePath& databasePath)
{
    const FilePath folder = FolderOrDefault(buddyFolder, GetDefaultChromeStorePath);
    std::string fileName;
    std::string problem;
    if (FindSessionBuddyDatabase(folder, fileName, problem)) {
        databasePath = SessionBuddyDatabasePath(folder, fileName);
        return kExitSuccess;
    }
    if (!problem.empty()) {
        ReportError("Session Buddy store cannot be used: \""
                    + ShownPath(SessionBuddyDatabasePath(folder, fileName)) + "\": " + problem);
        return kExitSomeFailed;
    }
    ReportError("Session Buddy store not found: no database named 1 to 9 holding SavedSessions "
                "in \""
                + ShownPath(folder) + "\"");
    return kExitUsage;
}

} // namespace

Command AddImportCommand(CLI::App& app, ImportOptions& options)
{
    CLI::App* command =
        app.add_subcommand("import", "Import the sessions into Session Buddy (close Chrome first)");
    AddSessionsOption(*command, options.sessionsFolder);
    AddProfileOption(*command, options.profileFolder);
    AddFolderOption(*command, "--buddy", options.buddyFolder,
                    "Session Buddy database folder (default: the extension's folder in Chrome's "
                    "Default profile)");
    AddOnlyOption(*command, options.only, "import");
    AddKeyStoreOptions(*command, options.keyStore);
    AddClosedOption(*command, options.closedWindowsAndTabs);
    command->add_flag("--allow-duplicates", options.allowDuplicates,
                      "import a session even when its identical row is already in Session Buddy "
                      "(by default it is left out and reported as already there)");
    command->add_flag("--dry-run", options.dryRun,
                      "read the sessions and report what would be imported; write nothing");
    return {command, [&options] {
                return RunImport(options);
            }};
}

int RunImport(const ImportOptions& options)
{
    SessionCatalogue catalogue;
    FilePath databasePath;
    std::vector<std::size_t> rows;
    SessionStore store;
    if (const int loaded =
            LoadCatalogue(options.sessionsFolder, options.profileFolder, catalogue, store);
        loaded != kExitSuccess)
        return loaded;
    if (const int located = LocateDatabase(options.buddyFolder, databasePath);
        located != kExitSuccess)
        return located;
    if (!SelectRows(options.only, catalogue, rows))
        return kExitUsage;

    const std::vector<SessionSource> sources = ChosenSources(catalogue, rows);
    CommandLineKeyStore keyStore(options.keyStore, KeyStoreProfile(store));
    const ImportMode mode = options.dryRun ? ImportMode::DryRun : ImportMode::Write;
    const Duplicates duplicates = options.allowDuplicates ? Duplicates::Allow : Duplicates::Skip;
    RunResult result;
    {
        const ProgressLine progress;
        result = RunSessions(sources, keyStore.ReadingOptions(options.closedWindowsAndTabs),
                             SavedSessionsDestination(databasePath, mode, duplicates),
                             progress.Callback());
    }

    ReportNotices(result.notices, rows, catalogue);
    auto failure = result.failures.begin();
    auto alreadyThere = result.alreadyThere.begin();
    for (std::size_t item = 0; item < sources.size(); ++item) {
        const std::string session = DescribeSession(rows[item], catalogue[rows[item]]);
        if (failure != result.failures.end() && failure->item == item) {
            std::cerr << (options.dryRun ? "Would fail to import session "
                                         : "Failed to import session ")
                      << session << ": " << FailureText(*failure) << '\n';
            ++failure;
        } else if (alreadyThere != result.alreadyThere.end() && *alreadyThere == item) {
            std::cout << "Already in Session Buddy, " << (options.dryRun ? "would not be" : "not")
                      << " added again: session " << session << '\n';
            ++alreadyThere;
        } else if (options.dryRun) {
            std::cout << "Would import session " << session << '\n';
        }
    }
    if (options.dryRun)
        std::cout << result.delivered << " of " << result.attempted
                  << " would be imported (dry run: the database was not changed)\n";
    else
        std::cout << TerminalText(ImportSummaryMessage(result.delivered, result.attempted)) << '\n';
    if (const std::size_t there = result.alreadyThere.size(); there > 0) {
        const bool one = there == 1;
        std::cout << there << " of them "
                  << (options.dryRun ? (one ? "is" : "are") : (one ? "was" : "were"))
                  << " already in Session Buddy (--allow-duplicates adds " << (one ? "it" : "them")
                  << " again)\n";
    }
    return result.failures.empty() ? kExitSuccess : kExitSomeFailed;
}

} // namespace vandrel::cli
