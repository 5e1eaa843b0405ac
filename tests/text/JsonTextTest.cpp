#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "import/WindowsJson.h"
#include "text/JsonText.h"

using namespace vandrel;

using namespace std::string_literals;

namespace {

// The model's text (JSON escapes as the session file wrote them, an escaped
// quote already plain) and the UTF-8 string it stands for.
const struct
{
    std::string model;
    std::string decoded;
    bool windowsTextIsStrictJson; // what a strict JSON reader accepts
} DecodeCases[] = {
    {"", "", true},
    {R"(Say "hi")", R"(Say "hi")", true},
    {R"(a\\b \\\\server)", R"(a\b \\server)", true},
    {R"(\" \/ \b\f\n\r\t)", "\" / \b\f\n\r\t", true},
    {R"(caf\u00e9 \u00C9 \u20AC \u0041)", "caf\xC3\xA9 \xC3\x89 \xE2\x82\xAC A", true},
    {R"(\u0000\u001f)", "\0\x1F"s, true},
    {R"(\ud83d\ude00 \uD83D\uDE00)", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x80", true},
    {R"(\uDBFF\uDFFF)", "\xF4\x8F\xBF\xBF", true},
    // A backslash that starts no valid escape stands for itself.
    {R"(C:\dir\x end\)", R"(C:\dir\x end\)", true},
    {R"(\u12 \u00zz \U00e9)", R"(\u12 \u00zz \U00e9)", true},
    {R"(\\u00e9 \\\u00e9)", "\\u00e9 \\\xC3\xA9", true},
    // A lone surrogate keeps its escape as text; what follows is read on.
    {R"(cut \ud83d)", R"(cut \ud83d)", false},
    {R"(\ude00 first)", R"(\ude00 first)", false},
    {R"(\ud83d\u0041)", R"(\ud83dA)", false},
    {R"(\ud83d\ud83d\ude00)", "\\ud83d\xF0\x9F\x98\x80", false},
    {R"(\ud83d\\ude00)", R"(\ud83d\ude00)", false},
    // Raw bytes are copied, control bytes and UTF-8 included.
    {"a\x01z\t\r\n\x7F"s, "a\x01z\t\r\n\x7F"s, true},
    {"Z\xC3\xBCrich \xE6\x97\xA5 \xF0\x9F\x98\x80", "Z\xC3\xBCrich \xE6\x97\xA5 \xF0\x9F\x98\x80",
     true},
};

TEST(JsonText, EscapesTextForAJsonString)
{
    const struct
    {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"x", "x"},
        {R"(a"b"c)", R"(a\"b\"c)"},
        {R"("")", R"(\"\")"},
        // Escapes the session file wrote stay as they are.
        {R"(\" \\ \/ \b \f \n \r \t)", R"(\" \\ \/ \b \f \n \r \t)"},
        {R"(caf\u00e9 \u00E9 \uD83D\uDE00)", R"(caf\u00e9 \u00E9 \uD83D\uDE00)"},
        // A backslash that starts no escape stands for itself.
        {R"(C:\dir\x)", R"(C:\\dir\\x)"},
        {R"(end\)", R"(end\\)"},
        {R"(\u12)", R"(\\u12)"},
        {R"(\u00g9)", R"(\\u00g9)"},
        {"\\\xC3\xA9", "\\\\\xC3\xA9"},
        // Pairs are read left to right, as a JSON reader reads them.
        {R"(\\\)", R"(\\\\)"},
        {R"(\\")", R"(\\\")"},
        {R"(\\u00e9)", R"(\\u00e9)"},
        {"\\\x01", R"(\\\u0001)"},
        // Raw control bytes; DEL, space, UTF-8 and invalid bytes are copied.
        {"a\x01z\x1F\t\n\r"s + '\0', R"(a\u0001z\u001f\u0009\u000a\u000d\u0000)"},
        {"\x7F \xC3\xBC\xE6\x97\xA5", "\x7F \xC3\xBC\xE6\x97\xA5"},
        {"\xFF\xFE\xC3", "\xFF\xFE\xC3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeJsonString(c.text), c.escaped);
    }
}

TEST(JsonTextDecode, DecodesEscapesAndKeepsWhatDoesNotDecode)
{
    for (const auto& c : DecodeCases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(DecodeJsonString(c.model), c.decoded);
    }
}

// Decoding agrees with a real JSON reader reading the windows text, wherever
// that reader accepts the text.
TEST(JsonTextDecode, AgreesWithAJsonReaderOfTheWindowsText)
{
    for (const auto& c : DecodeCases) {
        SCOPED_TRACE(c.model);
        const std::string quoted = '"' + EscapeJsonString(c.model) + '"';
        if (!c.windowsTextIsStrictJson) {
            nlohmann::json rejected;
            EXPECT_THROW(rejected = nlohmann::json::parse(quoted), nlohmann::json::parse_error);
            continue;
        }
        EXPECT_EQ(nlohmann::json::parse(quoted).get<std::string>(), DecodeJsonString(c.model));
    }
}

TEST(JsonTextDecode, ReplacesEachIllFormedUtf8SequenceByOneReplacementCharacter)
{
    const std::string R = "\xEF\xBF\xBD";
    const struct
    {
        std::string text;
        std::string valid;
    } cases[] = {
        {"", ""},
        {"plain \x7F\x01", "plain \x7F\x01"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {"a\xFF"
         "b",
         "a" + R + "b"},
        {"\x80\xBF", R + R},
        {"\xC0\xAF \xC1\xBF", R + R + " " + R + R},                 // overlong forms
        {"\xE0\x80\x80", R + R + R},                                // overlong three bytes
        {"\xED\xA0\x80", R + R + R},                                // an encoded surrogate
        {"\xF4\x90\x80\x80 \xF5\x80", R + R + R + R + " " + R + R}, // past U+10FFFF
        {"\xE2\x82", R},                                            // cut at the end
        {"\xE2\x82"
         "x",
         R + "x"},                                // cut before ASCII
        {"\xF0\x9F\x98\xC3\xA9", R + "\xC3\xA9"}, // cut before a character
        {"\xC3", R},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplaceInvalidUtf8(c.text), c.valid);
    }
}

} // namespace
