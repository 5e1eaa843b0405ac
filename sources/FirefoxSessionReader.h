#pragma once

#include <string>

#include "sources/SessionReader.h"

namespace vandrel {

// Firefox's own session state: a mozLz4 file (sessionstore.jsonlz4,
// recovery.jsonlz4, ...) or, before Firefox 56, a plain one (sessionstore.js,
// ...). Named by FirefoxSessionName, at the state's "lastUpdate", else at
// the file's time of change.
class FirefoxSessionReader : public SessionReader
{
public:
    bool Recognizes(std::string_view start, const std::string& fileName) const override;
    bool Read(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
              ReadFailure& failure) const override;
};

// The name the file at path is listed under, from a read that builds no
// window; dated by the file's time of change when the file does not read
// (it may be cut short, or being rewritten by Firefox). False when it cannot
// be opened, name then saying so in place of a time.
bool ListedFirefoxSessionName(const FilePath& path, std::string& name);

} // namespace vandrel
