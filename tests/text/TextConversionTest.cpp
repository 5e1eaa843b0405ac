/*
 * Tests how text moves between bytes and wxString: DisplayText decodes UTF-8 for display, and
 * LocaleText and PathFromText encode text in the C library's current character set. The locale
 * test sets LOCPATH and the process locale through the shared scoped helpers, which put both back
 * when each case ends. A Latin-1 locale is compiled into a temporary folder with localedef; where
 * that fails, its row is left out and the test ends skipped.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "text/TextConversion.h"

using namespace vandrel;

using namespace vandrel::test;

namespace {

// Each ill-formed sequence gives one U+FFFD per maximal subpart: a valid start cut short counts as
// one, while a byte that cannot continue what came before stands alone, so "\xed\xa0\x80" gives
// three, as A0 may not follow ED.
TEST(DisplayText, DecodesUtf8AndShowsEachIllFormedSequenceAsOneReplacementCharacter)
{
    const struct
    {
        const char* what;
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"nothing", "", L""},
        {"ASCII", "Work, sprint 42", L"Work, sprint 42"},
        {"two, three and four bytes", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
         L"caf\u00e9 \u65e5\u672c \U0001F600"},
        {"a zero byte", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"bytes that start no sequence", "\xff\xfe x \x80\xbf", L"\ufffd\ufffd x \ufffd\ufffd"},
        {"overlong forms", "\xc0\xaf \xe0\x80\xaf \xf0\x8f\xbf\xbf",
         L"\ufffd\ufffd \ufffd\ufffd\ufffd \ufffd\ufffd\ufffd\ufffd"},
        {"a surrogate", "\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},
        {"sequences cut short", "\xe6\x97 \xf0\x9f\x98", L"\ufffd \ufffd"},
        // The example of the Unicode standard for maximal subparts.
        {"cut sequences among others",
         "a\xf1\x80\x80\xe1\x80\xc2"
         "b\x80"
         "c\x80\xbf"
         "d",
         L"a\ufffd\ufffd\ufffdb\ufffdc\ufffd\ufffdd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DisplayText(c.bytes), wxString(c.shown));
    }
}

// A locale whose character set is ISO-8859-1, made for the test; empty when
// the system cannot make one.
std::string MakeLatin1Locale(const TempDir& folder)
{
    // Compiles the de_DE source into the test folder under the very name the locale is later asked
    // for; the output is thrown away and only the exit status counts.
    const std::string command = "localedef -i de_DE -f ISO-8859-1 '"
        + (folder / "de_DE.ISO-8859-1").string() + "' >/dev/null 2>&1";
    // Any status other than 0 from system, including a missing localedef, yields the empty name.
    return std::system(command.c_str()) == 0 ? "de_DE.ISO-8859-1" : "";
}

TEST(LocaleText, TheLocalesCharacterSetWhenItCanShowAllOtherwiseUtf8)
{
    const wxString cafe(L"Caf\u00e9");
    const wxString japanese(L"Caf\u00e9 \u65e5\u672c \ufffd");
    TempDir locales;
    const std::string latin1 = MakeLatin1Locale(locales);
    const struct
    {
        std::string locale;
        std::string cafe;
        std::string japanese;
    } cases[] = {
        {"C", "Caf\xc3\xa9", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xef\xbf\xbd"},
        {"C.UTF-8", "Caf\xc3\xa9", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xef\xbf\xbd"},
        {latin1, "Caf\xe9", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        // An empty name marks the Latin-1 row that could not be made; setting "" would take the
        // locale from the environment instead, so the row is skipped.
        if (c.locale.empty())
            continue;
        SCOPED_TRACE(c.locale);
        // glibc looks for locales in LOCPATH, so it points at the test folder only for the Latin-1
        // row; the other rows unset it.
        const ScopedEnvironmentVariable localePath(
            "LOCPATH", c.locale == latin1 ? std::optional(locales.Path().string()) : std::nullopt);
        const ScopedLocale locale(c.locale.c_str());
        ASSERT_TRUE(locale.IsSet());
        EXPECT_EQ(LocaleText(""), "");
        EXPECT_EQ(LocaleText("plain"), "plain");
        EXPECT_EQ(LocaleText(cafe), c.cafe);
        // The Japanese text has no Latin-1 form, so even in that locale the whole string comes out
        // as UTF-8, while Café alone becomes the single byte 0xE9.
        EXPECT_EQ(LocaleText(japanese), c.japanese);
        // A path typed as text is what a shell of this locale would pass.
        EXPECT_EQ(PathFromText(cafe), c.cafe);
        EXPECT_EQ(PathFromText(japanese), c.japanese);
    }
    // The skip comes after the loop so that the C and UTF-8 rows still run and report before the
    // test is marked skipped.
    if (latin1.empty())
        GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale (Debian package locales)";
}

} // namespace
