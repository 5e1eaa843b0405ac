#include "import/ImportRun.h"

#include <memory>
#include <utility>

#include "import/SavedSessionInsert.h"
#include "text/TextConversion.h"

namespace vandrel {

SessionDestination SavedSessionsDestination(const FilePath& databasePath, ImportMode mode,
                                            Duplicates duplicates)
{
    // What the run has learnt of the table, shared by the copies of the
    // destination.
    const auto seen = std::make_shared<SavedSessionsRun>();
    const bool dryRun = mode == ImportMode::DryRun;
    const bool skipIdentical = duplicates == Duplicates::Skip;
    return
        [databasePath, dryRun, skipIdentical, seen](SessionData&& session, std::string& refusal) {
            switch (AddSavedSession(std::move(session), databasePath, dryRun, skipIdentical, *seen,
                                    refusal)) {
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
