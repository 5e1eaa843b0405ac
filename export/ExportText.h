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

// A string of the model as the plain UTF-8 text a JSON reader gets from it:
// escapes decoded, ill-formed UTF-8 replaced by U+FFFD.
std::string PlainTextOfModel(const std::string& text);

// Text on one line: each control character (line ends among them) a space.
std::string OneLine(std::string text);

// A string of the model as plain text on one line.
std::string PlainLineOfModel(const std::string& text);

// byte as %XX, as in an address.
void AppendPercentEncoded(unsigned char byte, std::string& out);

// An address of the model on one line of a text list: decoded, each space
// and control character percent-encoded, as a browser sends it, so that the
// line holds the address whole and nothing else.
std::string AddressLineOfModel(const std::string& address);

// The name a session goes by in a file, on one line: its own, or its time
// when it has none ("2024-12-30 03:40 UTC").
std::string SessionNameInFile(const SessionData& session);

// A time in milliseconds since 1970 as "YYYY-MM-DDTHH:MM:SS.mmmZ" (UTC).
std::string IsoUtcMilliseconds(std::int64_t milliseconds);

// A time in seconds since 1970 as "YYYY-MM-DD HH:MM" (UTC).
std::string UtcMinute(std::int64_t seconds);

} // namespace vandrel
