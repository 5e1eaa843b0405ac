#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "session/SessionData.h"

namespace vandrel {

// Pieces of text shared by the export writers.

// Writes a string of the model as a quoted JSON string, byte for byte as the
// windows text writes it (EscapeJsonString), except where that text would not
// be valid JSON: an ill-formed UTF-8 sequence becomes U+FFFD, as a browser
// reads it, and the backslash of a lone surrogate escape is doubled, so a
// reader gets the same string as DecodeJsonString gives.
void WriteJsonString(std::ostream& out, const std::string& text);

// A window's geometry text as a compact JSON number: the reader only lets
// numbers through, maybe with white space around them, which goes. Empty
// when the window has none.
std::string GeometryNumber(const std::string& text);

// True when the JSON number text is zero (0, -0, 0.00, 0e7, ...).
bool IsZeroNumber(const std::string& number);

// The session's time in milliseconds since 1970, 64-bit whatever the width
// of the model's seconds.
std::int64_t SessionMilliseconds(const SessionData& session);

// A time in milliseconds since 1970 as "YYYY-MM-DDTHH:MM:SS.mmmZ" (UTC).
std::string IsoUtcMilliseconds(std::int64_t milliseconds);

// A time in seconds since 1970 as "YYYY-MM-DD HH:MM UTC".
std::string UtcMinuteText(std::int64_t seconds);

} // namespace vandrel
