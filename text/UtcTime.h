#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrel {

// A moment broken down in UTC by the proleptic Gregorian calendar.
struct UtcTime
{
    std::int64_t year;
    int month; // 1 to 12
    int day;
    int hour;
    int minute;
    int second;
};

// Seconds since 1970 broken down in UTC, for every 64-bit count that keeps
// the year in 64 bits, before 1970 too: no gmtime, which stops at 3000 on
// Windows, at 2038 with a 32-bit time_t, and before 1970 on some platforms.
UtcTime BreakDownUtc(std::int64_t seconds);

// The inverse: seconds since 1970 of a time whose fields are in their ranges
// (month 1 to 12, day 1 to 31, hour 0 to 23, ...) and whose year is within
// +-10^9; a day past its month's end runs into the next month.
std::int64_t SecondsOfUtc(const UtcTime& time);

// seconds since 1970 as a local date and time to the minute, "2026-12-16 10:33".
std::string LocalMinuteText(std::int64_t seconds);

// value / divisor rounded toward minus infinity (divisor > 0).
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor);

// The milliseconds since 1970 of an ISO 8601 date and time as JavaScript's
// Date writes it, "2017-11-18T09:05:03.120Z": the date alone, or with hours
// and minutes, seconds and a fraction; "Z", an offset "+09:00" or none (then
// taken as UTC). False for any other text.
bool ReadIsoMilliseconds(std::string_view text, std::int64_t& milliseconds);

} // namespace vandrel
