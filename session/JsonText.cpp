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

// The escape rules once, for writing and for measuring: Out takes
// append(const char*, size).
template <typename Out>
void Escape(const char* text, std::size_t size, Out& out)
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

struct LengthCounter
{
    std::size_t length = 0;
    void append(const char*, std::size_t size) { length += size; }
};

} // namespace

void AppendEscapedJsonString(const char* text, std::size_t size, std::string& out)
{
    Escape(text, size, out);
}

std::size_t EscapedJsonStringLength(const char* text, std::size_t size)
{
    LengthCounter counter;
    Escape(text, size, counter);
    return counter.length;
}
