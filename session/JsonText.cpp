/*
 * Checks JSON text without building values: IsJsonNumber tests whether a whole string, with JSON
 * whitespace allowed around it, follows the number grammar. ValidEscapeLength measures the escape
 * at a backslash. The escaping pair runs AppendEscapedJson once into a string and once into
 * LengthCounter, whose append only adds up sizes, so the count follows the same appends.
 */
#include "session/JsonText.h"

namespace {

bool IsJsonSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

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
    // The grammar matches JsonParser::ReadNumber: for example "-0.5e+3" passes, while "01", "1."
    // and "+1" fail.
    if (i < size && text[i] == '-')
        ++i;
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
    case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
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

std::size_t EscapedJsonStringLength(const char* text, std::size_t size)
{
    LengthCounter counter;
    AppendEscapedJson(text, size, counter);
    return counter.length;
}
