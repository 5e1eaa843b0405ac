#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "session/FirefoxKeyStore.h"
#include "session/ReadFailure.h"
#include "session/SessionData.h"
#include "sources/SessionReader.h"
#include "sources/SessionSource.h"

namespace vandrel {

// One run: the chosen sources read one by one, each session handed to one
// destination (Session Buddy's database, or a file's writer), counted, and
// every failure kept with its reason. The main dialog's OK and Export...,
// vandrel-cli import (and its dry run) and export all go through it, so that
// they read and report alike.

// What a destination did with a session: took it, found an identical one
// already there (and wrote nothing), or refused it with its reason.
enum class Handover { Taken, AlreadyThere, Refused };

// Where a run hands each session it has read. The session is the run's no
// longer: a destination may take its texts.
using SessionDestination = std::function<Handover(SessionData&& session, std::string& refusal)>;

// Called before each source with its index, the number of sources and its
// name; false stops the run there, before that source.
using RunProgress = std::function<bool(std::size_t item, std::size_t count, const wxString& name)>;

// Asks the person for the primary password of the key store in
// keyStoreFolder, which session needs, writing it into password; false when
// they decline.
using PasswordQuestion = std::function<bool(const SessionSource& session,
                                            const FilePath& keyStoreFolder, SecretText& password)>;

// How every session of the run is read, held once for the whole run.
struct RunOptions
{
    SessionReadOptions read;
    // Asks for the primary password of read.keyStore, holding no lock; empty
    // when nobody can be asked (then such a store is refused).
    PasswordQuestion askPassword;
};

// A source that did not go in: its index among the run's sources, and why:
// it did not read, or the destination refused it.
struct FailedSession
{
    std::size_t item = 0;
    ReadFailure readFailure; // code None when the destination refused it
    std::string refusal;     // the destination's reason
};

// The reason a person reads for failure.
std::string FailureText(const FailedSession& failure);

// A session that was read, though not all of its file (see
// SessionData::notice): its index among the run's sources, and the notice.
struct SessionNotice
{
    std::size_t item = 0;
    ReadFailure notice;
};

struct RunResult
{
    int attempted = 0;    // the sources the run read or tried to
    int delivered = 0;    // of those, the ones in the destination now, already there or not
    int notAttempted = 0; // the sources left when the run was stopped
    std::vector<std::size_t> alreadyThere; // sources found already there, nothing written
    std::vector<FailedSession> failures;   // in the order of the sources
    std::vector<SessionNotice> notices;    // of sessions read, in the order of the sources
};

// Reads source, asking for the key store's primary password when it needs
// one and nobody was asked yet.
bool ReadSessionAsking(const SessionSource& source, const RunOptions& options, SessionData& data,
                       ReadFailure& failure);

// Runs the sources in order: each is read, then handed to destination; each
// counts as attempted, and as delivered when the destination took it or
// already had it. A failure never stops the run; progress (when given) can,
// between two sessions, so that a session is always handled whole. The
// destination and the callbacks are called on the caller's thread; the next
// source is read on another while the destination takes the current one
// (so that two sessions are held at once), and read again on the caller's
// thread when its key store needs a primary password.
RunResult RunSessions(const std::vector<SessionSource>& sources, const RunOptions& options,
                      const SessionDestination& destination, const RunProgress& progress = {});

} // namespace vandrel
