#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vandrel {

// Decimal numbers written as text, read the ways the session files' readers
// have always read them.

// A decimal integer at the start of a text, as the C library reads one:
// leading white space (space, \t to \r), an optional sign, then digits up to
// the first other byte.
struct DecimalPrefix
{
    bool negative = false;
    bool anyDigit = false;
    bool overflow = false;       // the digits exceed the bound; magnitude holds it
    std::uint64_t magnitude = 0; // at most the bound
};

// Reads a DecimalPrefix from source, whose magnitude is bounded by the range
// of a signed integer of valueBits bits (its minimum's magnitude for a
// negative number). Source offers Peek() (a zero byte at its end) and
// Advance().
template <typename Source>
DecimalPrefix ReadDecimalPrefixParts(Source& source, unsigned valueBits)
{
    const auto isSpace = [](char byte) {
        return byte == ' ' || (byte >= '\t' && byte <= '\r');
    };
    while (isSpace(source.Peek()))
        source.Advance();
    DecimalPrefix prefix;
    prefix.negative = source.Peek() == '-';
    if (prefix.negative || source.Peek() == '+')
        source.Advance();
    const std::uint64_t bound = (std::uint64_t{1} << (valueBits - 1)) - (prefix.negative ? 0 : 1);
    for (char byte = source.Peek(); byte >= '0' && byte <= '9'; byte = source.Peek()) {
        const auto digit = static_cast<std::uint64_t>(byte - '0');
        prefix.anyDigit = true;
        if (prefix.magnitude > (bound - digit) / 10) {
            prefix.overflow = true;
            prefix.magnitude = bound;
        } else if (!prefix.overflow) {
            prefix.magnitude = prefix.magnitude * 10 + digit;
        }
        source.Advance();
    }
    return prefix;
}

// The prefix as atoi reads it: 0 when there are no digits; a value beyond
// the 32-bit range saturates, as atoi does where long is 32 bits, instead of
// being undefined. Indices, counts and a number list's first number.
template <typename Source, typename = decltype(std::declval<Source&>().Peek())>
std::int32_t ReadDecimalPrefix(Source& source)
{
    const DecimalPrefix prefix = ReadDecimalPrefixParts(source, 32);
    const auto magnitude = static_cast<std::int64_t>(prefix.magnitude);
    return static_cast<std::int32_t>(prefix.negative ? -magnitude : magnitude);
}

std::int32_t ReadDecimalPrefix(const std::string& text);

// The prefix as stream extraction reads a 64-bit integer: 0 when there are
// no digits or the number does not fit. Time stamps in milliseconds.
std::int64_t ReadInt64Prefix(std::string_view text);

// The whole of text as a decimal number (std::from_chars's general form, no
// white space, no leading '+'); false when text is anything else.
bool ReadWholeDecimal(std::string_view text, double& value);

} // namespace vandrel
