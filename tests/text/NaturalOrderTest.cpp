#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include "text/NaturalOrder.h"

using namespace vandrel;

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Restores the C library's locale when the test ends.
class LocaleScope
{
public:
    LocaleScope() : m_saved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleScope() { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

} // namespace

// The key orders every pair of texts as wxCmpNaturalGeneric does, in the
// locales at hand: kinds of runs, digit values (leading zeros, runs past 20
// digits), case, punctuation and text that is not ASCII.
TEST(NaturalSortKey, OrdersEveryPairAsWxCmpNaturalGeneric)
{
    const std::vector<wxString> texts = {
        "",
        " ",
        "a",
        "A",
        "Session 1",
        "session 1",
        "Session 01",
        "Session 2",
        "Session 10",
        "Session 10b",
        "SESSION 100",
        "Session  2",
        "Session-2",
        "Session_2",
        "Session2",
        "2 Session",
        "10",
        "9 lives",
        "x12345678901234567890",
        "x12345678901234567890123",
        "x12345678901234567891",
        "x18446744073709551615",
        "a1b2c3",
        "a1b2c10",
        "a.b",
        "a,b",
        "a!",
        "Trip 9",
        "trip 09 b",
        wxString::FromUTF8("\xC3\x89t\xC3\xA9 2019"), // Été 2019
        wxString::FromUTF8("\xC3\xA9t\xC3\xA9 2019"), // été 2019
        wxString::FromUTF8("Stra\xC3\x9F"
                           "e 3"),                        // Straße 3
        wxString::FromUTF8("\xE6\x97\x85\xE8\xA1\x8C 7"), // 旅行 7
        wxString::FromUTF8("\xEF\xBC\x91\xEF\xBC\x92"),   // fullwidth 12
        wxString::FromUTF8("\xF0\x9F\x98\x80 1"),         // an emoji, then 1
        wxString("tab\there"),
        wxString("nul\0after", 9),
    };
    const LocaleScope restore;
    for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            continue; // not installed here
        SCOPED_TRACE(locale);
        std::vector<NaturalSortKey> keys;
        for (const wxString& text : texts)
            keys.emplace_back(text);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = 0; j < texts.size(); ++j) {
                EXPECT_EQ(Sign(keys[i].Compare(keys[j])),
                          Sign(wxCmpNaturalGeneric(texts[i], texts[j])))
                    << '"' << texts[i].utf8_string() << "\" against \"" << texts[j].utf8_string()
                    << '"';
            }
        }
    }
}

// A digit run past the largest 64-bit value ranks as that value, above every
// smaller number (wxCmpNaturalGeneric takes it as 0 and lists it first).
TEST(NaturalSortKey, DigitRunsPastTheLargestValueRankAsIt)
{
    const NaturalSortKey huge(wxString("x99999999999999999999"));
    const NaturalSortKey justPast(wxString("x18446744073709551616"));
    const NaturalSortKey largest(wxString("x18446744073709551615"));
    const NaturalSortKey small(wxString("x1"));
    EXPECT_GT(huge.Compare(small), 0);
    EXPECT_LT(small.Compare(justPast), 0);
    EXPECT_EQ(huge.Compare(justPast), 0);
    EXPECT_EQ(justPast.Compare(largest), 0);
}
