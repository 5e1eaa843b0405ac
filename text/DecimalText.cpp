#include "text/DecimalText.h"

#include <charconv>
#include <system_error>

namespace vandrel {

namespace {

// A text as the Source of ReadDecimalPrefixParts.
struct TextSource
{
    std::string_view text;
    std::size_t position = 0;
    char Peek() const { return position < text.size() ? text[position] : '\0'; }
    void Advance() { ++position; }
};

} // namespace

std::int32_t ReadDecimalPrefix(const std::string& text)
{
    TextSource source{text};
    return ReadDecimalPrefix(source);
}

std::int64_t ReadInt64Prefix(std::string_view text)
{
    TextSource source{text};
    const DecimalPrefix prefix = ReadDecimalPrefixParts(source, 64);
    if (!prefix.anyDigit || prefix.overflow)
        return 0;
    // The most negative value has no positive twin: negate in unsigned.
    return static_cast<std::int64_t>(prefix.negative ? ~prefix.magnitude + 1 : prefix.magnitude);
}

bool ReadWholeDecimal(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    return !text.empty() && read.ec == std::errc() && read.ptr == end;
}

} // namespace vandrel
