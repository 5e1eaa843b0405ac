#pragma once

#include <string>
#include <string_view>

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
};

} // namespace vandrel
