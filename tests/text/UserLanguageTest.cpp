/*
 * Checks that CatalogueLanguage cuts a system's locale name or language tag to language_REGION.
 * Encoding and modifier are dropped, hyphens become underscores and script subtags such as Hans
 * go, while C, C.UTF-8, POSIX and the empty name give no language.
 */
#include <gtest/gtest.h>

#include "text/UserLanguage.h"

using namespace vandrel;

namespace {

// The system's ways of naming a language, as the catalogues name it.
TEST(CatalogueLanguage, TakesTheLanguageAndRegionOfEachSystemsNames)
{
    const struct
    {
        const char* code;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "de_DE"},
        {"de_DE.UTF-8@euro", "de_DE"},
        {"de_AT@euro", "de_AT"},
        {"ja", "ja"},
        {"de-DE", "de_DE"},
        {"pt-BR", "pt_BR"},
        {"zh-Hans-CN", "zh_CN"},
        {"sr-Latn-RS", "sr_RS"},
        {"zh_CN.GB2312", "zh_CN"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatalogueLanguage(c.code), c.language) << c.code;
}

} // namespace
