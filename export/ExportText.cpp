#include "export/ExportText.h"

#include <cstdio>

#include "import/WindowsJson.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct UtcTime
{
    std::int64_t year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// The proleptic Gregorian calendar from the days since 1970, valid for every
// 64-bit count of seconds a session can hold (no gmtime: it fails before 1970
// on some platforms).
UtcTime BreakDownUtc(std::int64_t seconds)
{
    const std::int64_t days = FloorDivide(seconds, 86400);
    const std::int64_t secondOfDay = seconds - days * 86400;
    const std::int64_t shifted = days + 719468; // days since 0000-03-01
    const std::int64_t era = FloorDivide(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    UtcTime time{};
    time.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    time.year = yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = static_cast<int>(secondOfDay / 3600);
    time.minute = static_cast<int>(secondOfDay / 60 % 60);
    time.second = static_cast<int>(secondOfDay % 60);
    return time;
}

} // namespace

void WriteJsonString(std::ostream& out, const std::string& text)
{
    const std::string escaped = EscapeJsonString(ReplaceInvalidUtf8(text));
    out << '"';
    // Every backslash here starts an escape EscapeJsonString let through as
    // well formed; the only ones that do not decode are lone surrogates.
    std::string scratch;
    std::size_t copiedUpTo = 0;
    for (std::size_t pos = escaped.find('\\'); pos != std::string::npos;
         pos = escaped.find('\\', pos)) {
        scratch.clear();
        const std::size_t length = DecodeJsonEscape(escaped, pos, scratch);
        if (length == 0) {
            out.write(escaped.data() + copiedUpTo, static_cast<std::streamsize>(pos - copiedUpTo));
            out << '\\';
            copiedUpTo = pos;
            ++pos;
        } else {
            pos += length;
        }
    }
    out.write(escaped.data() + copiedUpTo,
              static_cast<std::streamsize>(escaped.size() - copiedUpTo));
    out << '"';
}

std::string GeometryNumber(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsJsonSpace(text[begin]))
        ++begin;
    while (end > begin && IsJsonSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool IsZeroNumber(const std::string& number)
{
    bool anyDigit = false;
    for (const char c : number) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return false;
        anyDigit = anyDigit || c == '0';
    }
    return anyDigit;
}

std::int64_t SessionMilliseconds(const SessionData& session)
{
    return static_cast<std::int64_t>(session.timestamp) * 1000;
}

std::string IsoUtcMilliseconds(std::int64_t milliseconds)
{
    const std::int64_t seconds = FloorDivide(milliseconds, 1000);
    const UtcTime time = BreakDownUtc(seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  static_cast<long long>(time.year), time.month, time.day, time.hour, time.minute,
                  time.second, static_cast<int>(milliseconds - seconds * 1000));
    return buffer;
}

std::string UtcMinuteText(std::int64_t seconds)
{
    const UtcTime time = BreakDownUtc(seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d %02d:%02d UTC",
                  static_cast<long long>(time.year), time.month, time.day, time.hour, time.minute);
    return buffer;
}

} // namespace vandrel
