#include "run/SessionRun.h"

#include <functional>
#include <future>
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

namespace {

// A session read, or why not.
struct ReadOutcome
{
    bool read = false;
    SessionData session;
    ReadFailure failure;
};

ReadOutcome ReadWithoutAsking(const SessionSource& source, const SessionReadOptions& options)
{
    ReadOutcome outcome;
    outcome.read = ReadSession(source, options, outcome.session, outcome.failure);
    return outcome;
}

} // namespace

RunResult RunSessions(const std::vector<SessionSource>& sources, const RunOptions& options,
                      const SessionDestination& destination, const RunProgress& progress)
{
    RunResult result;
    // The next source is read on a thread of its own while the destination
    // takes this one: an import spends most of each session waiting for the
    // disk to sync its commit. That read never asks anything (a question
    // belongs to the caller's thread); a source whose key store wants its
    // primary password is read again here, asking.
    std::future<ReadOutcome> nextRead;
    for (std::size_t item = 0; item < sources.size(); ++item) {
        if (progress && !progress(item, sources.size(), sources[item].displayName)) {
            result.notAttempted = static_cast<int>(sources.size() - item);
            break;
        }
        // Nothing of one session carries over to the next.
        ReadOutcome current =
            nextRead.valid() ? nextRead.get() : ReadWithoutAsking(sources[item], options.read);
        if (!current.read && current.failure.code == ReadError::PrimaryPasswordNeeded) {
            current = ReadOutcome();
            current.read =
                ReadSessionAsking(sources[item], options, current.session, current.failure);
        }
        if (item + 1 < sources.size())
            nextRead = std::async(std::launch::async, ReadWithoutAsking,
                                  std::cref(sources[item + 1]), std::cref(options.read));
        FailedSession failure;
        failure.item = item;
        if (!current.read)
            failure.readFailure = std::move(current.failure);
        ++result.attempted;
        if (current.read && current.session.notice)
            result.notices.push_back({item, current.session.notice});
        const Handover handover = current.read
            ? destination(std::move(current.session), failure.refusal)
            : Handover::Refused;
        if (handover == Handover::Refused) {
            result.failures.push_back(std::move(failure));
            continue;
        }
        ++result.delivered;
        if (handover == Handover::AlreadyThere)
            result.alreadyThere.push_back(item);
    }
    // A read ahead of a stopped run is waited for and left unused.
    if (nextRead.valid())
        nextRead.wait();
    return result;
}

} // namespace vandrel
