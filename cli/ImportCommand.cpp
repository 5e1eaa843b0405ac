/*
 * Registers the import subcommand and runs it. RunImport first loads the session catalogue, then
 * locates the Session Buddy database, then resolves --only, and returns early with the exit status
 * of the first step that fails. The chosen sessions are read through the key store and written by
 * RunSessions into SavedSessions, or only checked in a dry run, with duplicates skipped unless
 * allowed. It then walks the chosen items in order, merging the failure list and the already-there
 * list into one line per item, and prints a summary.
 */
#include "cli/ImportCommand.h"

#include <iostream>

#include <CLI/CLI.hpp>
#include <wx/intl.h>

#include "cli/CommonOptions.h"
#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/SessionChoice.h"
#include "cli/Terminal.h"
#include "import/ImportRun.h"
#include "stores/SessionBuddyDatabase.h"
#include "stores/StoreLocations.h"
#include "text/MessageText.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

namespace {

// kExitSuccess with databasePath set, kExitUsage when the folder holds no
// Session Buddy database, kExitSomeFailed when it holds one that cannot be
// used (locked by a running Chrome, damaged).
int LocateDatabase(const FilePath& buddyFolder, FilePath& databasePath)
{
    // An empty --buddy folder falls back to the folder that GetDefaultChromeStorePath gives.
    const FilePath folder = FolderOrDefault(buddyFolder, GetDefaultChromeStorePath);
    std::string fileName;
    std::string problem;
    if (FindSessionBuddyDatabase(folder, fileName, problem)) {
        databasePath = SessionBuddyDatabasePath(folder, fileName);
        return kExitSuccess;
    }
    // A non-empty problem means a database was found but cannot be used. fileName then names that
    // database, so the message shows its path.
    if (!problem.empty()) {
        ReportError(TerminalText(FilledText(_("Session Buddy store cannot be used: \"%s\": %s"),
                                            DisplayPath(SessionBuddyDatabasePath(folder, fileName)),
                                            problem)));
        return kExitSomeFailed;
    }
    ReportError(TerminalText(FilledText(_("Session Buddy store not found: no database named 1 "
                                          "to 9 holding SavedSessions in \"%s\""),
                                        DisplayPath(folder))));
    return kExitUsage;
}

} // namespace

Command AddImportCommand(CLI::App& app, ImportOptions& options)
{
    CLI::App* command = app.add_subcommand("import",
                                           TerminalText(_("Import the sessions into Session Buddy "
                                                          "(close Chrome first)")));
    AddSessionsOption(*command, options.sessionsFolder);
    AddProfileOption(*command, options.profileFolder);
    AddFolderOption(*command, "--buddy", options.buddyFolder,
                    TerminalText(_("Session Buddy database folder (default: the extension's "
                                   "folder in Chrome's Default profile)")));
    AddOnlyOption(*command, options.only,
                  _("import only these sessions: numbers as by list, or file names as listed "
                    "(names stay right when the folder changes)"));
    AddKeyStoreOptions(*command, options.keyStore);
    AddClosedOption(*command, options.closedWindowsAndTabs);
    command->add_flag("--allow-duplicates", options.allowDuplicates,
                      TerminalText(_("import a session even when its identical row is already "
                                     "in Session Buddy (by default it is left out and reported "
                                     "as already there)")));
    command->add_flag("--dry-run", options.dryRun,
                      TerminalText(_("read the sessions and report what would be imported; "
                                     "write nothing")));
    // The run captures options by reference, so the ImportOptions must outlive parsing and the
    // run.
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
    // The database is located before --only is resolved, so a missing database is reported even
    // when the selection is also wrong.
    if (const int located = LocateDatabase(options.buddyFolder, databasePath);
        located != kExitSuccess)
        return located;
    if (!SelectRows(options.only, catalogue, rows))
        return kExitUsage;

    const std::vector<SessionSource> sources = ChosenSources(catalogue, rows);
    CommandLineKeyStore keyStore(options.keyStore, KeyStoreProfile(store));
    const ImportMode mode = options.dryRun ? ImportMode::DryRun : ImportMode::Write;
    // Skip is the default: a session whose identical row is already in the database is left out
    // and listed in alreadyThere.
    const Duplicates duplicates = options.allowDuplicates ? Duplicates::Allow : Duplicates::Skip;
    RunResult result;
    {
        // The block limits the progress line's lifetime to the run itself, so it has ended before
        // any report line below is printed.
        const ProgressLine progress;
        result = RunSessions(sources, keyStore.ReadingOptions(options.closedWindowsAndTabs),
                             SavedSessionsDestination(databasePath, mode, duplicates),
                             progress.Callback());
    }

    ReportNotices(result.notices, rows, catalogue);
    // The two iterators walk alongside item, which requires both lists to be in ascending item
    // order. For example, with four items, failures {1} and alreadyThere {3}, a dry run prints:
    // would import 0, failed 1, would import 2, already there 3.
    auto failure = result.failures.begin();
    auto alreadyThere = result.alreadyThere.begin();
    for (std::size_t item = 0; item < sources.size(); ++item) {
        const wxString session = DescribeSession(rows[item], catalogue[rows[item]]);
        // When an item is in both lists, only its failure is reported, and its alreadyThere entry
        // is never passed.
        if (failure != result.failures.end() && failure->item == item) {
            std::cerr << TerminalText(FilledText(options.dryRun
                                                     ? _("Would fail to import session %s: %s")
                                                     : _("Failed to import session %s: %s"),
                                                 session, FailureText(*failure)))
                      << '\n';
            ++failure;
        } else if (alreadyThere != result.alreadyThere.end() && *alreadyThere == item) {
            std::cout << TerminalText(FilledText(
                options.dryRun ? _("Already in Session Buddy, would not be added again: session %s")
                               : _("Already in Session Buddy, not added again: session %s"),
                session))
                      << '\n';
            ++alreadyThere;
        } else if (options.dryRun) {
            std::cout << TerminalText(FilledText(_("Would import session %s"), session)) << '\n';
        }
    }
    // The plural form is chosen by attempted. Both English forms are the same, which leaves room
    // for languages whose plural forms differ.
    if (options.dryRun)
        std::cout << TerminalText(
            FilledText(wxPLURAL("%s of %s would be imported (dry run: the database was not "
                                "changed)",
                                "%s of %s would be imported (dry run: the database was not "
                                "changed)",
                                result.attempted),
                       result.delivered, result.attempted))
                  << '\n';
    else
        std::cout << TerminalText(ImportSummaryMessage(result.delivered, result.attempted)) << '\n';
    // Sessions that were already there are reported in a line of their own. The dry run speaks in
    // the present tense, the real import in the past.
    if (const std::size_t there = result.alreadyThere.size(); there > 0) {
        const wxString& alreadyThereLine = options.dryRun
            ? wxPLURAL("%s of them is already in Session Buddy "
                       "(--allow-duplicates adds it again)",
                       "%s of them are already in Session Buddy "
                       "(--allow-duplicates adds them again)",
                       there)
            : wxPLURAL("%s of them was already in Session Buddy "
                       "(--allow-duplicates adds it again)",
                       "%s of them were already in Session Buddy "
                       "(--allow-duplicates adds them again)",
                       there);
        std::cout << TerminalText(FilledText(alreadyThereLine, there)) << '\n';
    }
    // Sessions left out as already there do not count as failures, so only failures make the
    // status kExitSomeFailed.
    return result.failures.empty() ? kExitSuccess : kExitSomeFailed;
}

} // namespace vandrel::cli
