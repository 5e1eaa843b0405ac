#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/ReadFailure.h"
#include "session/SessionData.h"
#include "sources/SessionSource.h"

namespace vandrel {

class FirefoxKeyStore;

// How every session of one run is read, held once by the run.
struct SessionReadOptions
{
    // Decrypts an encrypted session; without one, such a session fails with
    // ReadError::EncryptedWithoutKeyStore.
    FirefoxKeyStore* keyStore = nullptr;
    // Reads the windows and tabs the user had closed too: they follow the
    // open windows as windows of their own (WindowData::origin). One of them
    // that cannot be read fails the session, as an open one does.
    bool closedWindowsAndTabs = false;
};

// One session of a file of several, as a listing shows it.
struct ListedSession
{
    std::string name; // plain text
    // Whether the session is taken without --only: not for the sessions an
    // extension saved by itself (Tab Session Manager's automatic saves).
    bool startsChecked = true;
};

// One kind of source: tells its files apart and reads one session of them
// into the session model. A reader keeps no state between reads.
class SessionReader
{
public:
    virtual ~SessionReader() = default;

    // Whether a file named fileName whose first bytes are start is of this
    // kind (start may be shorter than the file, and empty).
    virtual bool Recognizes(std::string_view start, const std::string& fileName) const = 0;

    // Reads source into data; false with failure set when it cannot. data is
    // then unusable.
    virtual bool Read(const SessionSource& source, const SessionReadOptions& options,
                      SessionData& data, ReadFailure& failure) const = 0;

    // Whether a file of this kind holds several sessions, which ListSessions
    // then names in the file's order (SessionSource::entry counts from 0).
    virtual bool HoldsSeveralSessions() const { return false; }
    // Lists the file at path; false with the failure set when it cannot.
    virtual bool ListSessions(const FilePath& /*path*/, std::vector<ListedSession>& /*sessions*/,
                              ReadFailure& /*failure*/) const
    {
        return false;
    }
};

} // namespace vandrel
