#pragma once

#include <string>

#include "sources/SessionReader.h"

namespace vandrel {

// A Session Manager .session file: its header lines, then a body of the
// add-on's v2 (JSON), 0.5/0.6 (toSource() text) or 0.4 (INI) form, any of
// them possibly encrypted with the profile's key store.
class SessionManagerReader : public SessionReader
{
public:
    bool Recognizes(std::string_view start, const std::string& fileName) const override;
    bool Read(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
              ReadFailure& failure) const override;
};

// Reads a v2 body held as text (a closed window's state): JSON, or
// encrypted (then decrypted with options.keyStore). data's name, time and
// group are left as they are.
bool ReadSessionManagerBody(std::string body, const SessionReadOptions& options,
                            SessionData& data, ReadFailure& failure);

} // namespace vandrel
