// Dates and times as JavaScript's Date writes them into JSON, read as the
// extensions' files hold them.
#include <string>

#include <gtest/gtest.h>

#include "text/UtcTime.h"

using namespace vandrel;

namespace {

// A date alone counts as UTC midnight and a missing seconds field as zero. An offset is
// subtracted, so 2016-01-01T00:00:00+01:00 is 23:00 UTC the day before, 1451602800000. Digits past
// the milliseconds are cut, not rounded, so .9999 gives 999, and dates before 1970, back to 1600,
// come out negative.
TEST(UtcTime, ReadsIsoDatesAsJavaScriptWritesThem)
{
    const struct
    {
        std::string text;
        std::int64_t milliseconds;
    } cases[] = {
        {"1970-01-01T00:00:00.000Z", 0},
        {"2017-11-18T09:05:03.120Z", 1510995903120},
        {"2017-11-18T09:05:03Z", 1510995903000},
        {"2017-11-18T09:05Z", 1510995900000},
        {"2017-11-18", 1510963200000},
        {"2017-11-18 09:05:03", 1510995903000},
        {"2016-01-01T00:00:00+01:00", 1451602800000},
        {"2016-01-01T00:00:00-05:30", 1451626200000},
        {"2024-02-29T23:59:59.9999Z", 1709251199999},
        {"1969-12-31T23:59:59.500Z", -500},
        {"1600-03-01T00:00:00Z", -11670912000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 7, which no case expects, shows that the call writes the result, even for
        // the case whose answer is 0.
        std::int64_t milliseconds = 7;
        EXPECT_TRUE(ReadIsoMilliseconds(c.text, milliseconds));
        EXPECT_EQ(milliseconds, c.milliseconds);
    }
}

TEST(UtcTime, RefusesWhatIsNoIsoDate)
{
    // Refused here: hour 24, minute 60, a dot with no digits, an offset without its colon, a zone
    // after a bare date, a two-digit year, a trailing space and a bare number.
    for (const char* text :
         {"", "yesterday", "2017-11-18T", "2017-13-01", "2017-11-32", "2017-11-18T24:00Z",
          "2017-11-18T09:60Z", "2017-11-18T09:05:03.Z", "2017-11-18T09:05:03+0100", "2017-11-18Z",
          "17-11-18", "2017-11-18T09:05:03Z ", "1510995903120"}) {
        SCOPED_TRACE(text);
        std::int64_t milliseconds = 7;
        EXPECT_FALSE(ReadIsoMilliseconds(text, milliseconds));
    }
}

} // namespace
