// What the session list reads of a Session Manager header without its body:
// the time, the "count=" setting and the group.

#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "session/SessionHeader.h"

using namespace vandrel;
using namespace vandrel::test;

namespace {

// Both counts start at -1 in each case, so every rejected line shows that neither count was
// written, even "count=2/", whose window number alone would parse. Of the accepted cases the
// largest window count is 999999999; 1000000000 is rejected.
TEST(SessionCountFromSettings, ReadsTwoNumbersOrLeavesTheCountsAlone)
{
    const struct
    {
        const char* settings;
        bool read;
        int windows;
        int tabs;
    } cases[] = {
        {"autosave=false\tcount=2/15\tgroup=Work", true, 2, 15},
        {"count=0/0", true, 0, 0},
        {"autosave=session/5\tcount=999999999/1", true, 999999999, 1},
        {"autosave=false\tgroup=Work", false, -1, -1},
        {"xcount=2/15", false, -1, -1},
        {"count=2", false, -1, -1},
        {"count=2/", false, -1, -1},
        {"count=-2/15", false, -1, -1},
        {"count=2/15x", false, -1, -1},
        {"count= 2/15", false, -1, -1},
        // More than an int may hold is no count.
        {"count=1000000000/1", false, -1, -1},
    };
    for (const auto& c : cases) {
        int windows = -1;
        int tabs = -1;
        EXPECT_EQ(SessionCountFromSettings(c.settings, windows, tabs), c.read) << c.settings;
        EXPECT_EQ(windows, c.windows) << c.settings;
        EXPECT_EQ(tabs, c.tabs) << c.settings;
    }
}

// Headers of both generations are read, with LF or CR LF line ends, and only the header lines are
// used: the bodies here are stubs.
TEST(ReadSessionSummaryFromFile, TakesTheTimeCountsAndGroupOfEitherGeneration)
{
    const TempDir temp;
    const struct
    {
        const char* text;
        bool read;
        std::int64_t milliseconds;
        int windows;
        int tabs;
        const char* group;
    } cases[] = {
        {"[SessionManager v2]\r\nname=A\r\ntimestamp=1338700000000\r\n"
         "autosave=false\tcount=2/7\tgroup=Work\r\n{}",
         true, 1338700000000, 2, 7, "Work"},
        {"[SessionManager]\nname=Old\ntimestamp=1200000000000\nautosave=false\tcount=1/4\n\n({})",
         true, 1200000000000, 1, 4, ""},
        // A 0.4 file without a time, nor settings.
        {"[SessionManager]\nname=Oldest\n\n[Window1]\n", true, 0, -1, -1, ""},
        // Listed by its first two lines, but no whole header.
        {"[SessionManager v2]\nname=Cut\ntimestamp=1338700000000\n", false, 0, -1, -1, ""},
        {"[SessionManager v2]\nname=NoTime\nsaved=yesterday\ncount=1/1\n{}", false, 0, -1, -1, ""},
    };
    int number = 0;
    for (const auto& c : cases) {
        // A new file name for each case, so no case reads a file left by an earlier one.
        const auto path = temp / ("s" + std::to_string(++number) + ".session");
        WriteFile(path, c.text);
        SessionHeaderSummary summary;
        EXPECT_EQ(ReadSessionSummaryFromFile(path, summary), c.read) << c.text;
        // A failed read's summary fields are not checked.
        if (!c.read)
            continue;
        // The 0.4 case expects milliseconds 0 and counts of -1, so a header with no time and no
        // settings line leaves those fields at these values.
        EXPECT_EQ(summary.milliseconds, c.milliseconds) << c.text;
        EXPECT_EQ(summary.windows, c.windows) << c.text;
        EXPECT_EQ(summary.tabs, c.tabs) << c.text;
        EXPECT_EQ(summary.group, c.group) << c.text;
    }
    // A path with no file behind it gives false, the same result as a header that is not whole.
    SessionHeaderSummary summary;
    EXPECT_FALSE(ReadSessionSummaryFromFile(temp / "missing.session", summary));
}

} // namespace
