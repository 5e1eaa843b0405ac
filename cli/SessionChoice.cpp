/*
 * Turns the --sessions, --profile and --only arguments into a session store, its catalogue and the
 * catalogue rows that a command works on. A command calls LoadCatalogue first. It picks the store
 * through ChosenStore and fills the catalogue. FindRow and SelectRows then map number or file-name
 * arguments onto indexes of that catalogue, and DescribeSession and ReportNotices name those rows
 * in messages. LoadCatalogue, FindRow and SelectRows report their own failures, so their callers
 * only pass on the status or the false result.
 */
#include "cli/SessionChoice.h"

#include <algorithm>
#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/KeyStoreChoice.h"
#include "cli/Terminal.h"
#include "stores/StoreLocations.h"
#include "text/MessageText.h"
#include "text/TextConversion.h"

namespace vandrel::cli {

FilePath FolderOrDefault(const FilePath& folder,
                         const std::function<void(wxString&)>& defaultFolder)
{
    // An option that was given wins, and defaultFolder is called only when the option was left
    // out.
    if (!folder.empty())
        return folder;
    wxString defaultText;
    defaultFolder(defaultText);
    return PathFromText(defaultText);
}

SessionStore ChosenStore(const FilePath& sessionsFolder, const FilePath& profileFolder)
{
    // Without --profile, no --sessions gives the default store; otherwise the store is the one
    // that StoreOfFolder derives from that folder.
    if (profileFolder.empty())
        return sessionsFolder.empty() ? DefaultSessionStore() : StoreOfFolder(sessionsFolder);
    // With --profile the profile's store is kept, its profile folder included, and only its
    // Session Manager folder is replaced when --sessions is given.
    SessionStore store = StoreOfProfile(profileFolder);
    if (!sessionsFolder.empty())
        store.sessionsFolder = sessionsFolder;
    return store;
}

int LoadCatalogue(const FilePath& sessionsFolder, const FilePath& profileFolder,
                  SessionCatalogue& catalogue, SessionStore& store)
{
    store = ChosenStore(sessionsFolder, profileFolder);
    const FilePath& folder = store.sessionsFolder;
    std::string listingProblem;
    const bool found = ListStoreSessions(store, catalogue, listingProblem);
    // A listing problem is checked before found, so a partial listing counts as a failure even
    // when some sessions were found; the catalogue keeps the sessions that were listed.
    if (!listingProblem.empty()) {
        ReportError(TerminalText(FilledText(_("Session Manager store not read completely: "
                                              "\"%s\": %s"),
                                            DisplayPath(folder), listingProblem)));
        return kExitSomeFailed;
    }
    if (found)
        return kExitSuccess;
    // The message mentions the profile's Firefox session files only when the store has a profile
    // folder.
    ReportError(TerminalText(
        store.profileFolder.empty()
            ? FilledText(_("Session Manager store not found: no session files in \"%s\""),
                         DisplayPath(folder))
            : FilledText(_("Session Manager store not found: no session files in \"%s\", and no "
                           "Firefox session files in the profile \"%s\""),
                         DisplayPath(folder), DisplayPath(store.profileFolder))));
    // Finding no session gives exit 2, the status that the help gives for a store that was not
    // found.
    return kExitUsage;
}

bool FindRow(const SessionItem& item, const SessionCatalogue& catalogue, std::size_t& row,
             const std::string& given)
{
    if (!item.number.empty()) {
        // Past the longest count a list can have, a number names no session.
        const std::size_t number =
            item.number.size() > 9 ? catalogue.size() + 1 : std::stoul(item.number);
        // Numbers count from 1: with 5 sessions, "5" gives row 4, and "0" or "6" is reported.
        if (number >= 1 && number <= catalogue.size()) {
            row = number - 1;
            return true;
        }
        ReportError(TerminalText(FilledText(
            wxPLURAL("%s: there is no session %s; the list has %s (see vandrel-cli list)",
                     "%s: there is no session %s; the list has %s (see vandrel-cli list)",
                     catalogue.size()),
            given, item.number, catalogue.size())));
        return false;
    }
    // A file name matches only a listed name exactly, and the first match wins when names repeat.
    const auto named =
        std::find_if(catalogue.begin(), catalogue.end(),
                     [&](const SessionSource& entry) { return entry.listedName == item.path; });
    if (named != catalogue.end()) {
        row = static_cast<std::size_t>(named - catalogue.begin());
        return true;
    }
    ReportError(TerminalText(
        FilledText(_("%s: there is no session file \"%s\" in the list (see vandrel-cli list)"),
                   given, OneField(DisplayPath(item.path)))));
    return false;
}

bool SelectRows(const std::vector<SessionItem>& only, const SessionCatalogue& catalogue,
                std::vector<std::size_t>& rows)
{
    rows.clear();
    if (only.empty()) {
        // The folder's own sessions, as the desktop program checks them.
        for (std::size_t row = 0; row < catalogue.size(); ++row) {
            // startsChecked marks the folder's own rows; when none is set the selection fails
            // instead of running on nothing.
            if (catalogue[row].startsChecked)
                rows.push_back(row);
        }
        if (rows.empty())
            ReportError(TerminalText(_("the folder holds no sessions of its own; name those of "
                                       "its subfolders with --only (see vandrel-cli list)")));
        return !rows.empty();
    }
    for (const SessionItem& item : only) {
        std::size_t row = 0;
        if (!FindRow(item, catalogue, row, "--only"))
            return false;
        rows.push_back(row);
    }
    // Sorting and dropping duplicates keeps each row once, in catalogue order, whatever the order
    // or repeats of --only: "3 1 3" gives rows 2 and 0, then 0 and 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return true;
}

wxString DescribeSession(std::size_t row, const SessionSource& entry)
{
    // The row is shown counted from 1, as list numbers it, so the number printed is the one a user
    // would type.
    return wxString() << row + 1 << " \"" << entry.displayName << "\" (" << DisplayPath(entry.path)
                      << ")";
}

void ReportNotices(const std::vector<SessionNotice>& notices, const std::vector<std::size_t>& rows,
                   const SessionCatalogue& catalogue)
{
    for (const SessionNotice& notice : notices) {
        // notice.item is taken as a position in rows, which maps it back to its catalogue row.
        const std::size_t row = rows[notice.item];
        std::cerr << TerminalText(FilledText(_("Note on session %s: %s"),
                                             DescribeSession(row, catalogue[row]),
                                             ReadFailureText(notice.notice)))
                  << '\n';
    }
}

} // namespace vandrel::cli
