#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "session/SessionData.h"
#include "text/JsonText.h"

namespace vandrel {

// Pieces of text shared by the export writers.

// Writes a string of the model as a quoted JSON string that every JSON reader
// takes (AppendValidJsonString), in one piece.
void WriteJsonString(std::ostream& out, const std::string& text,
                     ModelText kind = ModelText::FileEscapes);

// A window's geometry text as a compact JSON number: the reader only lets
// numbers through, maybe with white space around them, which goes. Empty
// when the window has none.
std::string GeometryNumber(const std::string& text);

// True when the JSON number text is zero (0, -0, 0.00, 0e7, ...).
bool IsZeroNumber(const std::string& number);

// A time in milliseconds since 1970 as "YYYY-MM-DDTHH:MM:SS.mmmZ" (UTC).
std::string IsoUtcMilliseconds(std::int64_t milliseconds);

// A time in seconds since 1970 as "YYYY-MM-DD HH:MM" (UTC).
std::string UtcMinute(std::int64_t seconds);

} // namespace vandrel
