#pragma once

#include <cstddef>
#include <string>

// ---------------------------------------------------------------------------
// Decoding the model's JSON string text (used by the export writers)
//
// The model keeps the JSON escapes of a string as the session file wrote them
// (an escaped quote is already a plain quote). These turn such text into the
// UTF-8 string a JSON reader gets back from the windows text.
// ---------------------------------------------------------------------------

// Appends to out the UTF-8 of the escape sequence starting with the backslash
// at text[pos] and returns the sequence's length (12 for a surrogate pair).
// Returns 0 and appends nothing when no valid escape starts there: another
// character after the backslash, a short or non-hex \u, or a lone surrogate.
std::size_t DecodeJsonEscape(const std::string& text, std::size_t pos, std::string& out);

// The text with every valid escape decoded, left to right as a JSON reader
// reads it. A backslash that starts no valid escape, a lone surrogate's
// included, stands for itself, so its bytes are kept rather than dropped.
// Other bytes are copied unchanged.
std::string DecodeJsonString(const std::string& text);

// The text with each ill-formed UTF-8 sequence (its maximal part, as a
// browser's decoder reads it) replaced by U+FFFD; valid text is unchanged.
std::string ReplaceInvalidUtf8(const std::string& text);
