/*
 * Converts between seconds since 1970 and a UTC calendar breakdown by integer arithmetic alone,
 * reads JavaScript's ISO 8601 text into milliseconds, and formats a local minute through
 * wxDateTime. BreakDownUtc and SecondsOfUtc count years from March, so a leap day is the last day
 * of its year. Both use FloorDivide so that moments before 1970 land on earlier days.
 * ReadIsoMilliseconds reads each field with ReadDigits, then hands the fields to SecondsOfUtc and
 * subtracts the offset.
 */
#include "text/UtcTime.h"

#include <ctime>

#include <wx/datetime.h>

namespace vandrel {

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    // C++ division truncates toward zero, so a negative remainder takes one more off: -1 / 86400
    // gives 0 with remainder -1, hence -1, the day 1969-12-31.
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Days to a civil date after Howard Hinnant's days_from_civil inverse.
UtcTime BreakDownUtc(std::int64_t seconds)
{
    const std::int64_t days = FloorDivide(seconds, 86400);
    // Because days is floored this is always 0 to 86399: seconds -1 gives 86399, that is 23:59:59.
    const std::int64_t secondOfDay = seconds - days * 86400;
    const std::int64_t shifted = days + 719468; // days since 0000-03-01
    // An era is 400 years of 146097 days, so dayOfEra runs 0 to 146096.
    const std::int64_t era = FloorDivide(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    // The terms take out one leap day per four years, put one back per hundred, and take out the
    // era's final day, so yearOfEra stays 0 to 399. For seconds 0: shifted 719468, era 4, dayOfEra
    // 135080, yearOfEra 369, dayOfYear 306.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // 0 is March and 11 February; dayOfYear 306 gives 10, January, day 1, so seconds 0 is
    // 1970-01-01.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    UtcTime time{};
    time.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February belong to the calendar year after the March one counted from.
    time.year = yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = static_cast<int>(secondOfDay / 3600);
    time.minute = static_cast<int>(secondOfDay / 60 % 60);
    time.second = static_cast<int>(secondOfDay % 60);
    return time;
}

// Howard Hinnant's days_from_civil.
std::int64_t SecondsOfUtc(const UtcTime& time)
{
    // January and February count in the year before, so the leap day ends that year.
    const std::int64_t year = time.year - (time.month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDivide(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t monthFromMarch = time.month > 2 ? time.month - 3 : time.month + 9;
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + time.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
}

std::string LocalMinuteText(std::int64_t seconds)
{
    return wxDateTime(static_cast<std::time_t>(seconds)).Format("%Y-%m-%d %H:%M").utf8_string();
}

namespace {

// Reads count digits at text[pos] into value and moves past them.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value)
{
    // On a false return pos may already stand past some digits; callers then give up the whole
    // text.
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t end = pos + count; pos < end; ++pos) {
        if (text[pos] < '0' || text[pos] > '9')
            return false;
        value = value * 10 + (text[pos] - '0');
    }
    return true;
}

} // namespace

bool ReadIsoMilliseconds(std::string_view text, std::int64_t& milliseconds)
{
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offsetHours = 0,
        offsetMinutes = 0;
    const auto at = [&](char c) { return pos < text.size() && text[pos] == c; };
    // Each ++pos steps past the separator that at just checked; || evaluates left to right, so the
    // order holds. The day is checked only against 31, and SecondsOfUtc runs a day past its month
    // into the next.
    if (!ReadDigits(text, pos, 4, year) || !at('-') || !ReadDigits(text, ++pos, 2, month)
        || !at('-') || !ReadDigits(text, ++pos, 2, day) || month < 1 || month > 12 || day < 1
        || day > 31)
        return false;
    std::int64_t fraction = 0;
    // A date alone keeps every time field and offset at zero: midnight UTC.
    if (at('T') || at(' ')) {
        if (!ReadDigits(text, ++pos, 2, hour) || !at(':') || !ReadDigits(text, ++pos, 2, minute)
            || hour > 23 || minute > 59)
            return false;
        // 60 admits a leap second, which SecondsOfUtc counts as the next minute's first second.
        if (at(':') && (!ReadDigits(text, ++pos, 2, second) || second > 60))
            return false;
        if (at('.')) {
            // Milliseconds from the first three digits; the rest only counted.
            std::int64_t scale = 100;
            const std::size_t first = ++pos;
            // scale goes 100, 10, 1, then 0, so ".1234" gives 123 and later digits add nothing.
            for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
                fraction += (text[pos] - '0') * scale;
            if (pos == first)
                return false;
        }
        int sign = 0;
        if (at('Z')) {
            ++pos;
        } else if (at('+') || at('-')) {
            sign = at('+') ? 1 : -1;
            if (!ReadDigits(text, ++pos, 2, offsetHours) || !at(':')
                || !ReadDigits(text, ++pos, 2, offsetMinutes) || offsetHours > 23
                || offsetMinutes > 59)
                return false;
        }
        offsetHours *= sign;
        offsetMinutes *= sign;
    }
    if (pos != text.size())
        return false;
    // An offset is local time ahead of UTC: 09:00+09:00 is 00:00 UTC.
    const std::int64_t seconds = SecondsOfUtc({year, month, day, hour, minute, second})
        - offsetHours * 3600 - offsetMinutes * 60;
    milliseconds = seconds * 1000 + fraction;
    return true;
}

} // namespace vandrel
