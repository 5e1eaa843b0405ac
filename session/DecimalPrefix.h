#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace vandrel {

// Reads a decimal integer from source the way the C library's atoi does:
// leading white space, an optional sign, then digits up to the first other
// byte; 0 when there are no digits. A value beyond the 32-bit range saturates,
// as atoi does where long is 32 bits, instead of being undefined. Source
// offers Peek() (a zero byte at its end) and Advance().
template <typename Source>
std::int32_t ReadDecimalPrefix(Source& source)
{
    const auto isSpace = [](char byte) {
        return byte == ' ' || (byte >= '\t' && byte <= '\r');
    };
    while (isSpace(source.Peek()))
        source.Advance();
    const bool negative = source.Peek() == '-';
    if (negative || source.Peek() == '+')
        source.Advance();
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (char byte = source.Peek(); byte >= '0' && byte <= '9'; byte = source.Peek()) {
        magnitude = std::min(limit, magnitude * 10 + (byte - '0'));
        source.Advance();
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

inline std::int32_t ReadDecimalPrefix(const std::string& text)
{
    struct TextSource
    {
        const std::string& text;
        std::size_t position;
        char Peek() const { return position < text.size() ? text[position] : '\0'; }
        void Advance() { ++position; }
    } source{text, 0};
    return ReadDecimalPrefix(source);
}

} // namespace vandrel
