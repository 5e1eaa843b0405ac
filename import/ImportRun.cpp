/*
 * Builds Session Buddy's database as a run's destination, plus the texts that report an import.
 * The destination is a lambda that hands each session to AddSavedSession and maps its outcome to a
 * Handover. Its copies share one SavedSessionsRun, so what the run has learnt of the table carries
 * over from one session to the next. The report texts show counts through GroupedNumber and pick
 * plural forms by the number checked.
 */
#include "import/ImportRun.h"

#include <memory>
#include <utility>

#include <wx/intl.h>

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
    // Captured by value, so every copy of the destination holds the same path and flags and points
    // at the one shared run state.
    return
        [databasePath, dryRun, skipIdentical, seen](SessionData&& session, std::string& refusal) {
            // The session is moved in, and AddSavedSession empties its windows once the row's
            // values are built.
            switch (AddSavedSession(std::move(session), databasePath, dryRun, skipIdentical, *seen,
                                    refusal)) {
            case SavedSessionOutcome::Inserted:
                return Handover::Taken;
            case SavedSessionOutcome::AlreadyThere:
                return Handover::AlreadyThere;
            case SavedSessionOutcome::Failed:
                // Failed drops out of the switch to Refused; AddSavedSession has already filled
                // refusal with the reason.
                break;
            }
            return Handover::Refused;
        };
}

wxString ImportProgressText(std::size_t item, std::size_t count, const wxString& name)
{
    return wxString::Format(_("Importing %s of %s: %s"), GroupedNumber(item + 1),
                            GroupedNumber(count), name);
}

namespace {

wxString Count(int number)
{
    return GroupedNumber(static_cast<std::size_t>(number));
}

wxString ImportedOfChecked(int imported, int checked)
{
    // The plural form follows checked, the total, not the imported count.
    return wxString::Format(
        wxPLURAL("%s of %s imported successfully", "%s of %s imported successfully", checked),
        Count(imported), Count(checked));
}

wxString CloseChromeAdvice()
{
    return _("Please ensure Chrome is closed before trying to import, "
             "or locking the SQLite DB may fail!");
}

} // namespace

wxString ImportSummaryMessage(int imported, int checked)
{
    wxString message = ImportedOfChecked(imported, checked);
    // With 3 of 3 imported only the first line is shown; with 2 of 3 the advice follows.
    if (checked > imported)
        message << "\n\n" << CloseChromeAdvice();
    return message;
}

wxString ImportRunSummary(const RunResult& result)
{
    const int alreadyThere = static_cast<int>(result.alreadyThere.size());
    // Delivered counts sessions already there too, so they are subtracted. For example, delivered
    // 5, already there 2, attempted 6 and not attempted 1 give "3 of 7 imported successfully".
    wxString message =
        ImportedOfChecked(result.delivered - alreadyThere, result.attempted + result.notAttempted);
    // Otherwise the first line tells it all: each checked session was tried,
    // and went in or failed.
    if (alreadyThere > 0 || result.notAttempted > 0) {
        message << "\n\n"
                << wxString::Format(_("Tried: %s"), Count(result.attempted)) << "\n"
                << wxString::Format(_("Already in Session Buddy, not added again: %s"),
                                    Count(alreadyThere))
                << "\n"
                << wxString::Format(_("Failed: %s"),
                                    Count(static_cast<int>(result.failures.size())));
        if (result.notAttempted > 0)
            message << "\n"
                    << wxString::Format(_("Not tried, because the import was cancelled: %s"),
                                        Count(result.notAttempted));
    }
    // The advice follows failures only, not sessions already there or left untried.
    if (!result.failures.empty())
        message << "\n\n" << CloseChromeAdvice();
    return message;
}

} // namespace vandrel
