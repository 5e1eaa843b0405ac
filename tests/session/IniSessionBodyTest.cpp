// Bodies of Session Manager 0.4 (INI sections) turned into JSON.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "session/IniSessionBody.h"
#include "session/SessionParser.h"

using namespace vandrel;

namespace {

// Each case gives a body and either the JSON it becomes, with no error and offset 0, or an empty
// JSON, the error and the byte where the failing line begins. For "a section given again",
// "[Window1]\n" is 10 bytes and "[Window1.Tab1]\n" is 15, so the repeated section starts at 25;
// for "a key given twice", "[S]\n" and "a=1\n" take 8 bytes before the second "a".
TEST(IniSessionBody, ConvertsSectionsAsTheAddOnRead)
{
    const struct
    {
        const char* label;
        std::string body;
        std::string json;
        // Defaulted so that the cases that convert cleanly give only a label, a body and the JSON.
        ReadError error = ReadError::None;
        std::uint64_t offset = 0;
    } cases[] = {
        {"windows, tabs, entries",
         "[Window1]\nwidth=800\nscreenX=-4\n\n[Window1.Tab1]\nindex=1\n\n"
         "[Window1.Tab1.Entry1]\nuri=http://a/\ntitle=A\n\n[Window1.Tab2]\nindex=1\n\n"
         "[Window1.Tab2.Entry1]\nuri=http://b/\n\n[Window2]\nwidth=640\n",
         R"({"windows":[{"width":800,"screenX":"-4","tabs":[{"index":1,"entries":[{"url":)"
         R"("http://a/","title":"A"}]},{"index":1,"entries":[{"url":"http://b/"}]}]},)"
         R"({"width":640}]})"},
        {"values", "[S]\na=true\nb=false\nc=007\nd=0\ne=a \"quoted\" \\ text\nf=\n",
         R"({"S":{"a":true,"b":false,"c":7,"d":0,"e":"a \"quoted\" \\ text","f":""}})"},
        {"URI-encoded values",
         "[S]\nt=%20lead%09tab%0Aline%3Bsemi%25pct\nu=a%3Fb%26c%23d%2Fe\nw=caf%C3%A9\n",
         R"({"S":{"t":" lead\u0009tab\u000Aline;semi%pct","u":"a%3Fb%26c%23d%2Fe","w":"caf)"
         "\xC3\xA9"
         R"("}})"},
        {"comments, children and cookies",
         "; saved\n[Window1.Tab1.Entry1.Child1]\nuri=x\n[Window1.Tab1.Entry1.Child2]\nuri=y\n"
         "[Window1.Tab1.Cookies]\ncount=0\n",
         R"({"windows":[{"tabs":[{"entries":[{"children":[{"url":"x"},{"url":"y"}]}],)"
         R"("cookies":{"count":0}}]}]})"},
        {"the favicon's xultab kept", "[W]\nxultab=image=http://a/i.ico busy=true\n",
         R"({"W":{"xultab":"image=http://a/i.ico busy=true"}})"},
        {"empty", "", "{}"},
        {"a line without =", "[S]\njunk\n", "", ReadError::IniBadEntry, 4},
        {"a key given twice", "[S]\na=1\na=2\n", "", ReadError::IniRepeated, 8},
        {"a section given again", "[Window1]\n[Window1.Tab1]\n[Window1]\n", "",
         ReadError::IniRepeated, 25},
        {"a list out of order", "[Window2]\n", "", ReadError::IniSkippedNumber, 0},
        {"a list that skips", "[Tab1]\n[Tab3]\n", "", ReadError::IniSkippedNumber, 7},
        {"number 0", "[Tab0]\n", "", ReadError::IniSkippedNumber, 0},
        {"an empty name part", "[Window1..Tab1]\n", "", ReadError::IniBadSection, 0},
        {"a broken escape", "[S]\na=100%\n", "", ReadError::IniBadEscape, 4},
        {"a half UTF-8 sequence", "[S]\na=%C3x\n", "", ReadError::IniBadEscape, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All three results are checked on every case, so a failing conversion must also leave its
        // JSON empty and a clean one must report offset 0.
        const Conversion conversion = Convert(ConvertIniSessionBody, c.body);
        EXPECT_EQ(conversion.json, c.json);
        EXPECT_EQ(conversion.error, c.error);
        EXPECT_EQ(conversion.offset, c.offset);
    }
}

// A section opens one JSON object, an element of a list two containers (the
// list and its object); the root is one more. The converter stops at the
// line that would open more than the parser takes, and within the bound the
// parser reads what it makes.
TEST(IniSessionBody, NestingIsBoundedAsInTheParser)
{
    // Builds a comment line, then one section whose name is part repeated parts times and joined
    // by dots, then one key; section("S", 3) gives "; deep\n[S.S.S]\nv=1\n", and the 7-byte
    // comment puts the header at offset 7.
    const auto section = [](const char* part, std::size_t parts) {
        std::string name = "[";
        for (std::size_t i = 0; i < parts; ++i)
            name += (i ? "." : "") + std::string(part);
        return "; deep\n" + name + "]\nv=1\n";
    };
    // With the root counted, 999 objects make 1,000 containers and pass while 1,000 make 1,001 and
    // fail; 499 list elements make 2 × 499 + 1 = 999 and pass, while 500 make 1,001 and fail.
    const struct
    {
        const char* label;
        std::string body;
        ReadError error;
    } cases[] = {
        {"999 objects", section("S", 999), ReadError::None},
        {"1000 objects", section("S", 1000), ReadError::IniTooDeep},
        {"499 list elements", section("L1", 499), ReadError::None},
        {"500 list elements", section("L1", 500), ReadError::IniTooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Conversion conversion = Convert(ConvertIniSessionBody, c.body);
        EXPECT_EQ(conversion.error, c.error);
        // A refused body is checked only for where it stopped; its empty JSON is not handed to the
        // parser.
        if (c.error != ReadError::None) {
            EXPECT_EQ(conversion.offset, 7u); // the section's line, after the comment
            continue;
        }
        // Only a clean conversion reaches here, and the parser must take its JSON without
        // throwing.
        std::istringstream json(conversion.json);
        std::unique_ptr<Node> root;
        EXPECT_NO_THROW(ParseSessionBody(json, root));
    }
}

} // namespace
