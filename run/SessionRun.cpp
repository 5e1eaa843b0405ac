#include "run/SessionRun.h"

#include <utility>

#include "platform/SecretText.h"
#include "sources/SourceKinds.h"

namespace vandrel {

std::string FailureText(const FailedSession& failure)
{
    return failure.readFailure ? ReadFailureText(failure.readFailure) : failure.refusal;
}

bool ReadSessionAsking(const SessionSource& source, const RunOptions& options, SessionData& data,
                       ReadFailure& failure)
{
    FirefoxKeyStore* keys = options.read.keyStore;
    if (ReadSession(source, options.read, data, failure))
        return true;
    if (failure.code != ReadError::PrimaryPasswordNeeded || !keys)
        return false;
    // Asked here, with no lock of the key store's held, and once: a refusal
    // is kept by the store, so the sessions after this one are not asked for.
    SecretText password;
    if (!options.askPassword) {
        keys->Decline(ReadError::PrimaryPasswordNeeded);
        failure = keys->Refusal();
        return false;
    }
    if (!options.askPassword(source, keys->Folder(), password)) {
        keys->Decline(ReadError::PrimaryPasswordNotGiven);
        failure = keys->Refusal();
        return false;
    }
    return keys->LogIn(password, failure) && ReadSession(source, options.read, data, failure);
}

RunResult RunSessions(const std::vector<SessionSource>& sources, const RunOptions& options,
                      const SessionDestination& destination, const RunProgress& progress)
{
    RunResult result;
    for (std::size_t item = 0; item < sources.size(); ++item) {
        if (progress && !progress(item, sources.size(), sources[item].displayName)) {
            result.notAttempted = static_cast<int>(sources.size() - item);
            break;
        }
        // Nothing of one session carries over to the next.
        SessionData session;
        FailedSession failure;
        failure.item = item;
        ++result.attempted;
        const bool read = ReadSessionAsking(sources[item], options, session, failure.readFailure);
        if (read && session.notice)
            result.notices.push_back({item, session.notice});
        const Handover handover =
            read ? destination(std::move(session), failure.refusal) : Handover::Refused;
        if (handover == Handover::Refused) {
            result.failures.push_back(std::move(failure));
            continue;
        }
        ++result.delivered;
        if (handover == Handover::AlreadyThere)
            result.alreadyThere.push_back(item);
    }
    return result;
}

} // namespace vandrel
