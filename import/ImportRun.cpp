#include "import/ImportRun.h"

#include <memory>
#include <set>
#include <utility>

#include "import/SavedSessionInsert.h"
#include "session/SessionFile.h"

namespace vandrel {

namespace {

// How the run reads item.
SessionReadOptions ReadOptionsOf(const ImportItem& item)
{
    SessionReadOptions options;
    options.keyStore = item.keyStore;
    options.closedWindow = item.closedWindow;
    options.closedWindowsAndTabs = item.closedWindowsAndTabs;
    return options;
}

} // namespace

SessionDestination SavedSessionsDestination(const FilePath& databasePath, ImportMode mode,
                                            Duplicates duplicates)
{
    // The keys a dry run found insertable, shared by the copies of the
    // destination.
    const auto foundInDryRun = std::make_shared<std::set<SavedSessionKey>>();
    const bool dryRun = mode == ImportMode::DryRun;
    const bool skipIdentical = duplicates == Duplicates::Skip;
    return [databasePath, dryRun, skipIdentical, foundInDryRun](SessionData&& session,
                                                                std::string& reason) {
        switch (AddSavedSession(std::move(session), databasePath, dryRun, skipIdentical,
                                *foundInDryRun, reason)) {
        case SavedSessionOutcome::Inserted:
            return Handover::Taken;
        case SavedSessionOutcome::AlreadyThere:
            return Handover::AlreadyThere;
        case SavedSessionOutcome::Failed:
            break;
        }
        return Handover::Refused;
    };
}

ImportResult RunImport(const std::vector<ImportItem>& items, const SessionDestination& destination,
                       const ImportProgress& progress)
{
    ImportResult result;
    for (std::size_t item = 0; item < items.size(); ++item) {
        if (progress && !progress(item, items.size(), items[item].displayName)) {
            result.notAttempted = static_cast<int>(items.size() - item);
            break;
        }
        // Nothing of one session carries over to the next.
        SessionData session;
        std::string reason;
        ++result.checked;
        const Handover handover =
            ReadSessionData(items[item].path, session, reason, ReadOptionsOf(items[item]))
            ? destination(std::move(session), reason)
            : Handover::Refused;
        if (handover == Handover::Refused) {
            result.failures.push_back({item, reason});
            continue;
        }
        ++result.imported;
        if (handover == Handover::AlreadyThere)
            result.alreadyThere.push_back(item);
    }
    return result;
}

wxString GroupedNumber(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

wxString ImportProgressText(std::size_t item, std::size_t count, const wxString& name)
{
    return "Importing " + GroupedNumber(item + 1) + " of " + GroupedNumber(count) + ": " + name;
}

wxString ImportSummaryMessage(int imported, int checked)
{
    wxString message = wxString::Format("%d of %d imported successfully", imported, checked);
    if (checked > imported)
        message += "\n\nPlease ensure Chrome is closed before trying to import, "
                   "or locking the SQLite DB may fail!";
    return message;
}

} // namespace vandrel
