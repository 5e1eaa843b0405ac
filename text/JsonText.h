#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vandrel {

// The small JSON text rules that the session reader and the Session Buddy
// writers share.

// The value of a hexadecimal digit of either case, or -1 (JSON's \uXXXX,
// a URI's %XX).
int HexDigitValue(char c);

// Session Buddy's numbering in its windows text, which the Tab Session
// Manager file follows too: windows and tabs share one counter from 20.
constexpr std::size_t kFirstWindowId = 20;

// JSON's white space: space, tab, line feed, carriage return.
inline bool IsJsonSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

// A JSON number, with JSON white space around it allowed: the reader accepts
// a window's geometry only in this form, since the writer copies it unquoted.
bool IsJsonNumber(const std::string& text);

// Length of the valid JSON escape sequence that starts with the backslash at
// text[pos] (2, or 6 for \uXXXX), or 0 when that backslash starts none.
std::size_t ValidEscapeLength(const char* text, std::size_t size, std::size_t pos);

// True for the bytes that EscapeJsonString copies unchanged: everything but a
// backslash, a double quote and a control byte below 0x20.
inline bool IsPlainJsonStringByte(char c)
{
    return c != '\\' && c != '"' && static_cast<unsigned char>(c) >= 0x20;
}

// The escape rules of AppendEscapedJsonString for any output: Out takes
// append(const char*, std::size_t), called for runs of plain bytes and for
// each escape.
template <typename Out>
void AppendEscapedJson(const char* text, std::size_t size, Out& out)
{
    static const char kHex[] = "0123456789abcdef";
    // Left to right, so that a backslash pair is read as a JSON reader reads it.
    for (std::size_t pos = 0; pos < size;) {
        std::size_t plain = pos;
        while (plain < size && IsPlainJsonStringByte(text[plain]))
            ++plain;
        out.append(text + pos, plain - pos);
        pos = plain;
        if (pos == size)
            break;
        const char c = text[pos];
        if (c == '\\') {
            const std::size_t length = ValidEscapeLength(text, size, pos);
            if (length == 0) {
                out.append("\\\\", 2);
                ++pos;
            } else {
                out.append(text + pos, length);
                pos += length;
            }
        } else if (c == '"') {
            out.append("\\\"", 2);
            ++pos;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            const char code[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            out.append(code, sizeof code);
            ++pos;
        }
    }
}

// Makes text, a string value as the session file had it (JSON escapes kept,
// escaped quotes already plain), safe between the quotes of a JSON string:
// a valid escape stays as written, a backslash that starts none is doubled, a
// double quote gets a backslash, a control byte becomes \u00XX; every other
// byte is copied. Appends the result to out.
void AppendEscapedJsonString(const char* text, std::size_t size, std::string& out);

// AppendEscapedJsonString's result as a string of its own.
std::string EscapeJsonString(const std::string& text);

// The length that AppendEscapedJsonString would append.
std::size_t EscapedJsonStringLength(const char* text, std::size_t size);

// Appends text, whose every byte stands for itself (a backslash too), as the
// inside of a JSON string: a backslash or double quote gets a backslash, a
// control byte becomes \u00XX, every other byte is copied.
void AppendLiteralJsonString(std::string_view text, std::string& out);

// Plain text (every byte standing for itself) as the model keeps a value
// of a session body: each backslash doubled, so that none reads as the
// start of an escape. For sources whose texts are not JSON.
std::string ModelTextOfPlain(std::string_view plain);

// What a string of the model holds.
enum class ModelText {
    FileEscapes, // a value from the session body: its JSON escapes kept
    Plain,       // the session's name: every byte stands for itself
};

// Appends text between the quotes of a JSON string that every JSON reader
// takes, in one pass: like AppendEscapedJsonString, but an ill-formed UTF-8
// sequence becomes U+FFFD (as a browser reads it), and a backslash that
// starts no escape a reader decodes (a lone surrogate's too) is doubled. Plain
// text keeps no escape: each of its backslashes is doubled.
void AppendValidJsonString(const std::string& text, ModelText kind, std::string& out);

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

} // namespace vandrel
