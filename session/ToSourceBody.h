#pragma once

#include <string>

namespace vandrel {

class ReadBuffer;

// Session Manager 0.5 and 0.6 saved Firefox's session state as the browser's
// toSource() wrote it: the object in parentheses, keys without quotes (or in
// single quotes when they are not names), ", " between members, strings with
// \xNN and \uNNNN escapes, (void 0) for undefined. Later 0.6 versions wrote
// JSON under the same header. This turns either into the compact JSON that
// ParseSessionBody reads, from the ReadBuffer's cursor to the end of the
// input:
//   - white space outside strings and the outer parentheses are dropped;
//   - every key is double-quoted; a single-quoted string becomes a double-
//     quoted one;
//   - \xNN becomes \u00NN, \v and \0 their \u form, \' and any other escape
//     of a plain character that character; JSON's own escapes stay;
//   - a control byte inside a string becomes its \u00XX escape;
//   - (void 0), undefined, NaN and the infinities become null, as JSON.stringify
//     writes them.
// The result is about as long as the input: quotes added to keys are mostly
// paid for by the spaces dropped, and an escape grows by two bytes at most.
// Throws SessionParseError, with the offset in the file, at text toSource
// never wrote (a name where a value belongs, an unterminated string, an
// unknown word, a zero byte, a stray ')').
std::string ConvertToSourceBody(ReadBuffer& input);

} // namespace vandrel
