#pragma once

#include "sources/SessionReader.h"

namespace vandrel {

// The table of kinds: each kind's reader, and which kind a file given by
// path alone is.

const SessionReader& ReaderOf(SourceKind kind);

// A source for the file at path, whose kind the table tells from its name
// and first bytes; a file no reader recognizes is taken as a Session
// Manager file, whose reader then says why it is not one.
SessionSource SourceOfFile(const FilePath& path);

// Reads source with its kind's reader.
bool ReadSession(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
                 ReadFailure& failure);

} // namespace vandrel
