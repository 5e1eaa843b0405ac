/*
 * Rewrites a toSource-style or JSON session body into compact JSON in one forward pass over a
 * ReadBuffer. Convert drops white space and the outer parentheses and hands every other byte to
 * ConvertToken. ConvertToken tracks open containers in m_open and whether the next word is a key
 * in m_keyNext, copies structural bytes, and passes strings, words and (void 0) to their
 * converters. Each failure throws SessionParseError with the file offset of the cursor, or of the
 * word's start for an unknown word.
 */
#include "session/ToSourceBody.h"

#include <string_view>
#include <vector>

#include "session/BodyLimits.h"
#include "session/ReadBuffer.h"
#include "session/SessionParser.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

// A byte of an unquoted key or word: names, numbers and any non-ASCII byte
// (a name may hold letters of any script).
bool IsWordByte(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
        || (byte >= '0' && byte <= '9') || byte == '_' || byte == '$' || byte == '.' || byte == '+'
        || byte == '-' || static_cast<unsigned char>(byte) >= 0x80;
}

class ToSourceConverter
{
public:
    explicit ToSourceConverter(ReadBuffer& input) : m_input(input) {}

    std::string Convert()
    {
        std::string out;
        // Reserving the remaining bound avoids regrowth, since the output is about as long as the
        // input; a bound of 0, or of 1 GiB and over, reserves nothing.
        const std::uint64_t bound = m_input.RemainingBound();
        if (bound > 0 && bound < (std::uint64_t{1} << 30))
            out.reserve(static_cast<std::size_t>(bound));
        bool outerParenthesis = false;
        bool outerClosed = false;
        while (m_input.Available()) {
            const char byte = m_input.Peek();
            if (IsJsonSpace(byte)) {
                m_input.Advance();
                continue;
            }
            // Once the outer ')' is read, only white space may follow.
            if (outerClosed)
                Fail(ReadError::OlderUnexpectedCharacter);
            // Only a '(' before any output opens the outer parenthesis; a later one goes to
            // ConvertToken as the start of (void 0).
            if (byte == '(' && out.empty() && !outerParenthesis) {
                outerParenthesis = true;
                m_input.Advance();
                continue;
            }
            // The closing ')' counts only with every container closed and something written;
            // elsewhere it reaches ConvertToken, where it is no word byte and fails.
            if (byte == ')' && outerParenthesis && m_open.empty() && !out.empty()) {
                outerClosed = true;
                m_input.Advance();
                continue;
            }
            ConvertToken(byte, out);
        }
        return out;
    }

private:
    std::uint64_t Offset() const { return m_input.SourceOffset(m_input.Cursor()); }

    [[noreturn]] void Fail(ReadError code, std::uint64_t offset)
    {
        throw SessionParseError(code, offset);
    }
    [[noreturn]] void Fail(ReadError code) { Fail(code, Offset()); }

    void ConvertToken(char byte, std::string& out)
    {
        // Every token clears the key flag, and only '{' or a ',' inside an object sets it again.
        // So in {a:b}, a is quoted as a key and b is read as a value word.
        const bool key = m_keyNext;
        m_keyNext = false;
        switch (byte) {
        case '{':
        case '[':
            // The outer object counts, as in ParseSessionBody.
            if (m_open.size() >= kMaxBodyDepth)
                Fail(ReadError::OlderTooDeep);
            m_open.push_back(byte);
            m_keyNext = byte == '{';
            break;
        case '}':
        case ']':
            // A close is copied as it is, popping only when something is open.
            if (!m_open.empty())
                m_open.pop_back();
            break;
        case ',':
            m_keyNext = !m_open.empty() && m_open.back() == '{';
            break;
        case ':':
            break;
        case '"':
        case '\'':
            m_input.Advance();
            ConvertString(byte, out);
            return;
        case '(':
            ConvertVoid(out);
            return;
        case '\0':
            Fail(ReadError::OlderZeroByte);
        default:
            if (!IsWordByte(byte))
                Fail(ReadError::OlderUnexpectedCharacter);
            ConvertWord(key, out);
            return;
        }
        out += byte;
        m_input.Advance();
    }

    // A key without quotes, a number, or a word standing for a value.
    void ConvertWord(bool key, std::string& out)
    {
        const std::uint64_t start = Offset();
        m_word.clear();
        while (m_input.Available() && IsWordByte(m_input.Peek())) {
            m_word += m_input.Peek();
            m_input.Advance();
        }
        if (key) {
            out += '"';
            out += m_word;
            out += '"';
            return;
        }
        // The word has at least one byte, since ConvertToken calls here only on a word byte;
        // "-Infinity" starts with '-' but is sent on to become null.
        const char first = m_word[0];
        if ((first >= '0' && first <= '9') || (first == '-' && m_word != "-Infinity")) {
            out += m_word;
            return;
        }
        if (m_word == "true" || m_word == "false" || m_word == "null") {
            out += m_word;
            return;
        }
        if (m_word == "undefined" || m_word == "NaN" || m_word == "Infinity"
            || m_word == "-Infinity") {
            out += "null";
            return;
        }
        // The offset is the word's first byte, not the cursor after it.
        Fail(ReadError::OlderUnknownWord, start);
    }

    // toSource's "(void 0)" for undefined.
    void ConvertVoid(std::string& out)
    {
        static constexpr std::string_view kVoid = "(void 0)";
        // Each byte must match in turn, its single space included, so "(void  0)" fails.
        for (const char expected : kVoid) {
            if (m_input.Peek() != expected)
                Fail(ReadError::OlderUnexpectedCharacter);
            m_input.Advance();
        }
        out += "null";
    }

    // A string whose opening quote (given) is consumed, up to and consuming
    // its closing quote, written double-quoted with JSON's escapes.
    void ConvertString(char quote, std::string& out)
    {
        out += '"';
        for (;;) {
            if (!m_input.Available())
                Fail(ReadError::OlderEndsInsideString);
            const char byte = m_input.Peek();
            m_input.Advance();
            // Only the quote kind that opened the string closes it; the other kind is content.
            if (byte == quote) {
                out += '"';
                return;
            }
            if (byte == '\\')
                ConvertEscape(out);
            else
                AppendLiteralJsonString(std::string_view(&byte, 1), out);
        }
    }

    // Appends up to count hex digits that follow; returns how many there were.
    std::size_t TakeHex(std::size_t count, std::string& digits)
    {
        digits.clear();
        while (digits.size() < count && m_input.Available() && HexDigitValue(m_input.Peek()) >= 0) {
            digits += m_input.Peek();
            m_input.Advance();
        }
        return digits.size();
    }

    // The escape whose backslash is consumed.
    void ConvertEscape(std::string& out)
    {
        if (!m_input.Available())
            Fail(ReadError::OlderEndsInsideString);
        const char byte = m_input.Peek();
        m_input.Advance();
        std::string digits;
        const char pair[] = {'\\', byte};
        if (byte != 'u' && ValidEscapeLength(pair, sizeof pair, 0) == sizeof pair) {
            out.append(pair, sizeof pair); // one of JSON's own
            return;
        }
        switch (byte) {
        case 'v':
            out += "\\u000B";
            return;
        case '0':
            out += "\\u0000";
            return;
        case '\n':
            return; // a line continuation
        case 'x':
            if (TakeHex(2, digits) == 2)
                out += "\\u00" + digits;
            else
                out += "x" + digits; // not an escape: the letter itself
            return;
        case 'u':
            if (TakeHex(4, digits) == 4)
                out += "\\u" + digits;
            else
                out += "u" + digits;
            return;
        default:
            // \' and any other character stand for themselves
            AppendLiteralJsonString(std::string_view(&byte, 1), out);
        }
    }

    ReadBuffer& m_input;
    // The depth check and the key rule after ',' both read this stack.
    std::vector<char> m_open; // '{' or '[' for each container open
    // True when the next word is a key to be double-quoted.
    bool m_keyNext = false;
    // Reused for every word so that its storage is kept between words.
    std::string m_word;
};

} // namespace

std::string ConvertToSourceBody(ReadBuffer& input)
{
    // Each call builds a fresh converter, so no open containers or key state carry over between
    // bodies.
    return ToSourceConverter(input).Convert();
}

} // namespace vandrel
