/*
 * Checks the export format table and the text helpers exports use: each format's key, extension,
 * default file name and title, parsing a key back into a format, the language tag derived from a
 * locale name, the stamp of time, id and language, and UTC time formatting. The stamp test is the
 * only one that touches the environment, setting LC_ALL and putting it back.
 */
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "export/ExportText.h"
#include "export/SessionExport.h"

using namespace vandrel;

namespace {

// An export id is exactly 23 ASCII letters or digits; any other length or character fails.
bool IsExportId(const std::string& id)
{
    if (id.size() != 23)
        return false;
    for (const char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

TEST(ExportFormat, NamesExtensionsAndDefaultFileNames)
{
    const struct
    {
        ExportFormat format;
        const char* key;
        const char* extension;
        const char* fileName;
    } cases[] = {
        {ExportFormat::SessionBuddy, "sessionbuddy", "json", "sessions.json"},
        {ExportFormat::Bookmarks, "bookmarks", "html", "sessions.html"},
        {ExportFormat::TabSessionManager, "tabsessionmanager", "json",
         "sessions-tab-session-manager.json"},
        {ExportFormat::OneTab, "onetab", "txt", "sessions-onetab.txt"},
        {ExportFormat::Addresses, "urls", "txt", "sessions-addresses.txt"},
        {ExportFormat::Markdown, "markdown", "md", "sessions.md"},
    };
    ASSERT_EQ(ExportFormats().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(ExportFormatKey(c.format), c.key);
        EXPECT_STREQ(ExportFileExtension(c.format), c.extension);
        EXPECT_STREQ(DefaultExportFileName(c.format), c.fileName);
        EXPECT_STRNE(ExportFormatTitle(c.format), "");
        // parsed starts at a different format than the expected one, so a parser that left it
        // untouched could not pass by chance.
        ExportFormat parsed = c.format == ExportFormat::Bookmarks ? ExportFormat::SessionBuddy
                                                                  : ExportFormat::Bookmarks;
        ASSERT_TRUE(ExportFormatFromKey(c.key, parsed));
        EXPECT_EQ(parsed, c.format);
    }
    // Rejected keys, among them a different letter case, an extension and a file name, return
    // false and leave the out-parameter as it was.
    ExportFormat unchanged = ExportFormat::Bookmarks;
    for (const char* key : {"", "json", "SessionBuddy", "bookmarks.html", "tab-session-manager"}) {
        EXPECT_FALSE(ExportFormatFromKey(key, unchanged)) << key;
        EXPECT_EQ(unchanged, ExportFormat::Bookmarks);
    }
}

// The language is lowercased and the region uppercased, codeset and @modifier are dropped except
// @latin, which becomes the script Latn, and hyphenated names pass through. "C", "POSIX", empty
// and malformed names (a trailing underscore, a space, a digit, a quote) fall back to en-US.
TEST(ExportFormat, LanguageTagFromTheLocaleName)
{
    const struct
    {
        const char* localeName;
        const char* tag;
    } cases[] = {
        {"en_US.UTF-8", "en-US"},
        {"de_DE", "de-DE"},
        {"fr_CA.ISO-8859-1", "fr-CA"},
        {"de_DE.UTF-8@euro", "de-DE"},
        {"sr_RS@latin", "sr-Latn-RS"},
        {"pt", "pt"},
        {"ast_ES.UTF-8", "ast-ES"},
        {"es_419", "es-419"},
        {"zh-Hans-CN", "zh-Hans-CN"},
        {"nb-NO", "nb-NO"},
        {"EN_gb", "en-GB"},
        {"", "en-US"},
        {"C", "en-US"},
        {"C.UTF-8", "en-US"},
        {"POSIX", "en-US"},
        {"de_", "en-US"},
        {"de DE", "en-US"},
        {"1a_US", "en-US"},
        {"en_\"US", "en-US"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageTagFromLocaleName(c.localeName), c.tag) << c.localeName;
}

TEST(ExportFormat, CurrentStampTakesTheClockARandomIdAndTheLocale)
{
    const char* previous = std::getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    ASSERT_EQ(setenv("LC_ALL", "fr_CA.UTF-8", 1), 0);

    const auto Now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const auto before = Now();
    const ExportStamp first = CurrentExportStamp();
    const ExportStamp second = CurrentExportStamp();
    const auto after = Now();

    // LC_ALL goes back right after the two stamps, before any check runs, so the tests that follow
    // see the previous locale.
    if (previous)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");

    EXPECT_GE(first.createdMilliseconds, before);
    EXPECT_LE(second.createdMilliseconds, after);
    EXPECT_TRUE(IsExportId(first.exportId)) << first.exportId;
    EXPECT_TRUE(IsExportId(second.exportId)) << second.exportId;
    EXPECT_NE(first.exportId, second.exportId);
    EXPECT_EQ(first.language, "fr-CA");
}

TEST(ExportFormat, UtcTimesAsText)
{
    const struct
    {
        std::int64_t milliseconds;
        const char* iso;
        const char* minute;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z", "1970-01-01 00:00"},
        {1338700000123, "2012-06-03T05:06:40.123Z", "2012-06-03 05:06"},
        {951782400000, "2000-02-29T00:00:00.000Z", "2000-02-29 00:00"},
        {4107542399999, "2100-02-28T23:59:59.999Z", "2100-02-28 23:59"},
        {4102444800000, "2100-01-01T00:00:00.000Z", "2100-01-01 00:00"},
        {-1, "1969-12-31T23:59:59.999Z", "1969-12-31 23:59"},
        {-86400000, "1969-12-31T00:00:00.000Z", "1969-12-31 00:00"},
        {253402300799000, "9999-12-31T23:59:59.000Z", "9999-12-31 23:59"},
    };
    // The cases cover the epoch, a leap day in 2000, the end of February 2100 (not a leap year),
    // times before 1970 and the last second of year 9999.
    for (const auto& c : cases) {
        EXPECT_EQ(IsoUtcMilliseconds(c.milliseconds), c.iso) << c.milliseconds;
        // Floor division to seconds: for -1 ms, -1 / 1000 is 0 and -1 % 1000 is -1, so 1 is
        // subtracted to give -1 s, 23:59 on 1969-12-31; for -86400000 the remainder is 0 and the
        // result stays -86400.
        const std::int64_t seconds = c.milliseconds / 1000 - (c.milliseconds % 1000 < 0 ? 1 : 0);
        EXPECT_EQ(UtcMinute(seconds), c.minute) << c.milliseconds;
    }
}

} // namespace
