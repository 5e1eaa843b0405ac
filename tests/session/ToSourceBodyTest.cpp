// Bodies of Session Manager 0.5 and 0.6 (toSource() text) turned into JSON.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "session/BodyLimits.h"
#include "session/SessionParser.h"
#include "session/ToSourceBody.h"

using namespace vandrel;

namespace {

// Each row pairs toSource() text with the JSON ConvertToSourceBody should give, or, for a failing
// row, an empty json, the error code and the byte offset where conversion stopped. In
// "({a:banana})" the unknown word starts after the four bytes "({a:", so its offset is 4. An
// unclosed string fails at 10, the length of the whole body. In "({a:(new Date(1))})" the
// parenthesis at 4 is taken, as with "(void 0)", and the failure is at 5, where "new" starts.
TEST(ToSourceBody, ConvertsWhatToSourceWrote)
{
    const struct
    {
        const char* label;
        std::string body;
        std::string json;
        // The defaults let a succeeding row give only its label, body and json.
        ReadError error = ReadError::None;
        std::uint64_t offset = 0;
    } cases[] = {
        {"parentheses, unquoted keys, spaces", "({windows:[{tabs:[], width:1062}], index:-1})\n",
         R"({"windows":[{"tabs":[],"width":1062}],"index":-1})"},
        {"single-quoted keys", R"({cookies:{'labpixies.com':"a", 'it\'s':1, 'say "hi"':2}})",
         R"({"cookies":{"labpixies.com":"a","it's":1,"say \"hi\"":2}})"},
        {"\\x and \\u escapes", R"({title:"Mania\u2019s Arcania \xBB Headed \xe9"})",
         R"({"title":"Mania\u2019s Arcania \u00BB Headed \u00e9"})"},
        {"JSON's own escapes stay", R"({t:"a\"b\\c\/d\n\t\r\b\f"})",
         R"({"t":"a\"b\\c\/d\n\t\r\b\f"})"},
        {"other escapes", R"({t:"\v\0\'\q\x4"})", R"({"t":"\u000B\u0000'qx4"})"},
        {"a single-quoted value", R"({t:'it\'s "so"'})", R"({"t":"it's \"so\""})"},
        {"a control byte in a string", "({t:\"a\tb\"})", R"({"t":"a\u0009b"})"},
        {"undefined and friends", "({a:(void 0), b:NaN, c:Infinity, d:-Infinity, e:null})",
         R"({"a":null,"b":null,"c":null,"d":null,"e":null})"},
        {"numbers and booleans", "({a:1.5e+3, b:-0, c:true, d:false, 0:[1, 2]})",
         R"({"a":1.5e+3,"b":-0,"c":true,"d":false,"0":[1,2]})"},
        {"JSON unchanged", R"({"windows":[{"tabs":[{"index":1}]}]})",
         R"({"windows":[{"tabs":[{"index":1}]}]})"},
        {"a name of any script", "({caf\xC3\xA9:1})", "{\"caf\xC3\xA9\":1}"},
        {"an unknown word", "({a:banana})", "", ReadError::OlderUnknownWord, 4},
        {"a string that does not end", R"(({a:"abc}))", "", ReadError::OlderEndsInsideString, 10},
        {"text after the outer parentheses", "({a:1}) x", "", ReadError::OlderUnexpectedCharacter,
         8},
        {"a call", "({a:(new Date(1))})", "", ReadError::OlderUnexpectedCharacter, 5},
        {"a zero byte", std::string("({a:\0})", 7), "", ReadError::OlderZeroByte, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A succeeding row must also report offset 0, and a failing row must give no partial JSON,
        // because all three fields are checked for every row.
        const Conversion conversion = Convert(ConvertToSourceBody, c.body);
        EXPECT_EQ(conversion.json, c.json);
        EXPECT_EQ(conversion.error, c.error);
        EXPECT_EQ(conversion.offset, c.offset);
    }
}

// The converter stops at the nesting the parser stops at, so that a deeper
// body fails where it was written; within the bound the parser reads what it
// makes.
TEST(ToSourceBody, NestingIsBoundedAsInTheParser)
{
    // The first '[' sits at offset 4, after "({a:", so bracket k (counting from 0) is at 4 + k.
    const auto nested = [](std::size_t arrays) {
        return "({a:" + std::string(arrays, '[') + "1" + std::string(arrays, ']') + "})";
    };
    // With the outer object, kMaxBodyDepth - 1 arrays is the deepest body that converts without
    // error.
    const Conversion deepest = Convert(ConvertToSourceBody, nested(kMaxBodyDepth - 1));
    ASSERT_EQ(deepest.error, ReadError::None);
    // The converted JSON goes through ParseSessionBody, so the parser must accept the deepest
    // nesting the converter lets through.
    std::istringstream json(deepest.json);
    std::unique_ptr<Node> root;
    EXPECT_NO_THROW(ParseSessionBody(json, root));

    // The outer object and 999 brackets are open: the next one is at 4 + 999.
    const Conversion tooDeep = Convert(ConvertToSourceBody, nested(kMaxBodyDepth));
    // One more array is refused at its own opening bracket, the last '[', rather than at the end
    // of the body.
    EXPECT_EQ(tooDeep.error, ReadError::OlderTooDeep);
    EXPECT_EQ(tooDeep.offset, 4u + 999u);
}

} // namespace
