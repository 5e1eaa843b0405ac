#pragma once

#include <string>

#include "text/Sha256.h"
#include "session/SessionData.h"

namespace vandrel {

// Stable ids for the export files: the same session gives the same ids on
// every platform, in every version, so a second restore adds nothing twice.

// The digest of everything that makes up the session: name, time, and each
// window's geometry and tabs, every field framed by its length.
Sha256::Digest SessionDigest(const SessionData& session);

// The digest of a text, for ids derived from another id and a position.
Sha256::Digest TextDigest(const std::string& text);

// A 23-character id from 0-9A-Za-z, Session Buddy's id form, taken from the
// digest read as one big number.
std::string IdFromDigest(const Sha256::Digest& digest);

// A UUID version 4 text (lower-case hex, 8-4-4-4-12) from the digest's first
// sixteen bytes, with the version and variant bits set.
std::string UuidFromDigest(const Sha256::Digest& digest);

} // namespace vandrel
