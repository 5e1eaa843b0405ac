/*
 * Checks and writes JSON string and number text for the model's text. The escaping functions share
 * AppendEscapedJson, fed either a std::string or a LengthCounter, so the escaped length is counted
 * without building the text. DecodeJsonEscape turns one escape into UTF-8; it decodes whole
 * strings and, into a scratch buffer, measures the escapes AppendValidJsonString copies unchanged.
 * Ill-formed UTF-8 is found by Utf8SequenceLength and replaced by one kReplacementCharacter per
 * maximal ill-formed prefix.
 */
#include "text/JsonText.h"

#include "text/Utf8.h"

namespace vandrel {

namespace {

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

// Accepts the JSON number grammar with JSON white space around it. An empty or all-space text
// fails at the integer part.
bool IsJsonNumber(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t size = text.size();
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < size && IsDigit(text[i]))
            ++i;
        return i > start;
    };
    while (i < size && IsJsonSpace(text[i]))
        ++i;
    if (i < size && text[i] == '-')
        ++i;
    // A leading 0 stands alone: in "01" the 1 is left unconsumed, i ends at 1 of 2, and the text
    // fails.
    if (i < size && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < size && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    while (i < size && IsJsonSpace(text[i]))
        ++i;
    return i == size;
}

std::size_t ValidEscapeLength(const char* text, std::size_t size, std::size_t pos)
{
    if (pos + 1 >= size)
        return 0;
    switch (text[pos + 1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return 2;
    case 'u':
        if (pos + 6 > size)
            return 0;
        for (std::size_t i = pos + 2; i < pos + 6; ++i) {
            if (!IsHexDigit(text[i]))
                return 0;
        }
        return 6;
    default:
        return 0;
    }
}

namespace {

// Takes the output string's place so the escaping routine only sums the lengths it would append.
struct LengthCounter
{
    std::size_t length = 0;
    void append(const char*, std::size_t size) { length += size; }
};

} // namespace

void AppendEscapedJsonString(const char* text, std::size_t size, std::string& out)
{
    AppendEscapedJson(text, size, out);
}

std::string EscapeJsonString(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    AppendEscapedJsonString(text.data(), text.size(), escaped);
    return escaped;
}

std::size_t EscapedJsonStringLength(const char* text, std::size_t size)
{
    LengthCounter counter;
    AppendEscapedJson(text, size, counter);
    return counter.length;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------------------
// Decoding the model's JSON string text (used by the export writers)
// ---------------------------------------------------------------------------

namespace {

const char kReplacementCharacter[] = "\xEF\xBF\xBD";

// The code unit of the \uXXXX at text[pos], or -1 when none is there.
long ReadUnicodeEscape(const std::string& text, std::size_t pos)
{
    // Four hex digits give at most 0xFFFF, so a long holds the unit and -1 stays free to mean
    // none.
    if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u')
        return -1;
    long unit = 0;
    for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Length of the well-formed UTF-8 sequence at text[pos], or of its maximal
// ill-formed prefix negated (at least -1), by the table of well-formed
// byte sequences of the Unicode standard.
int Utf8SequenceLength(const std::string& text, std::size_t pos)
{
    // A shape of length 0 means this byte cannot start a sequence, so the caller skips just it.
    const Utf8SequenceShape shape = Utf8ShapeAfter(static_cast<unsigned char>(text[pos]));
    if (shape.length == 0)
        return -1;
    const int length = static_cast<int>(shape.length);
    for (int i = 1; i < length; ++i) {
        // Example: a three-byte lead, a good second byte, then 'A' returns -2, so two bytes are
        // replaced and reading resumes at 'A'.
        if (pos + i >= text.size())
            return -i;
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if (next < (i == 1 ? shape.secondLow : 0x80) || next > (i == 1 ? shape.secondHigh : 0xBF))
            return -i;
    }
    return length;
}

} // namespace

std::size_t DecodeJsonEscape(const std::string& text, std::size_t pos, std::string& out)
{
    if (pos + 1 >= text.size() || text[pos] != '\\')
        return 0;
    switch (text[pos + 1]) {
    case '"':
        out += '"';
        return 2;
    case '\\':
        out += '\\';
        return 2;
    case '/':
        out += '/';
        return 2;
    case 'b':
        out += '\b';
        return 2;
    case 'f':
        out += '\f';
        return 2;
    case 'n':
        out += '\n';
        return 2;
    case 'r':
        out += '\r';
        return 2;
    case 't':
        out += '\t';
        return 2;
    case 'u':
        break;
    default:
        return 0;
    }
    const long unit = ReadUnicodeEscape(text, pos);
    if (unit < 0 || IsLowSurrogate(unit))
        return 0;
    if (!IsHighSurrogate(unit)) {
        AppendUtf8(static_cast<unsigned long>(unit), out);
        return 6;
    }
    const long low = ReadUnicodeEscape(text, pos + 6);
    if (!IsLowSurrogate(low))
        return 0;
    AppendUtf8(CodePointOfPair(unit, low), out);
    return 12;
}

std::string DecodeJsonString(const std::string& text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // A bad escape's backslash is copied as a plain byte and what follows is read as ordinary
        // text, so \q stays \q.
        const std::size_t length = text[pos] == '\\' ? DecodeJsonEscape(text, pos, decoded) : 0;
        if (length == 0)
            decoded += text[pos++];
        else
            pos += length;
    }
    return decoded;
}

void AppendValidJsonString(const std::string& text, ModelText kind, std::string& out)
{
    static const char kHex[] = "0123456789abcdef";
    std::string decoded; // scratch: only the length of an escape counts
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80) {
            const int length = Utf8SequenceLength(text, pos);
            if (length > 0) {
                out.append(text, pos, static_cast<std::size_t>(length));
                pos += static_cast<std::size_t>(length);
            } else {
                out += kReplacementCharacter;
                pos += static_cast<std::size_t>(-length);
            }
        } else if (byte == '\\') {
            decoded.clear();
            // With FileEscapes a valid escape is copied as written; otherwise, or when invalid,
            // the backslash is doubled to read as a literal one.
            const std::size_t length =
                kind == ModelText::FileEscapes ? DecodeJsonEscape(text, pos, decoded) : 0;
            if (length == 0) {
                out += "\\\\";
                ++pos;
            } else {
                out.append(text, pos, length);
                pos += length;
            }
        } else if (byte == '"') {
            out += "\\\"";
            ++pos;
        } else if (byte < 0x20) {
            const char code[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            out.append(code, sizeof code);
            ++pos;
        } else {
            out += text[pos++];
        }
    }
}

std::string ReplaceInvalidUtf8(const std::string& text)
{
    std::string valid;
    valid.reserve(text.size());
    // Well-formed runs are copied whole.
    std::size_t runStart = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const int length = Utf8SequenceLength(text, pos);
        if (length > 0) {
            pos += static_cast<std::size_t>(length);
            continue;
        }
        // Flushes the well-formed run before the bad bytes, then skips the ill-formed prefix, at
        // least one byte.
        valid.append(text, runStart, pos - runStart);
        valid += kReplacementCharacter;
        pos += static_cast<std::size_t>(-length);
        runStart = pos;
    }
    valid.append(text, runStart, std::string::npos);
    return valid;
}

void AppendLiteralJsonString(std::string_view text, std::string& out)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        if (IsPlainJsonStringByte(c)) {
            out += c;
        } else if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else {
            // The cast keeps a byte above 0x7F from shifting to a negative kHex index.
            const auto byte = static_cast<unsigned char>(c);
            const char code[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            out.append(code, sizeof code);
        }
    }
}

// Each backslash is doubled, so DecodeJsonString of the result gives plain back: each doubled pair
// decodes to one backslash.
std::string ModelTextOfPlain(std::string_view plain)
{
    std::string text;
    text.reserve(plain.size());
    for (const char byte : plain) {
        if (byte == '\\')
            text += '\\';
        text += byte;
    }
    return text;
}

} // namespace vandrel
