// Bodies of Session Manager 0.5 and 0.6 (toSource() text) turned into JSON.
#include <string>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "session/ToSourceBody.h"

using namespace vandrel;

namespace {

TEST(ToSourceBody, ConvertsWhatToSourceWrote)
{
    const struct
    {
        const char* label;
        std::string body;
        std::string json;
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
        {"an unknown word", "({a:banana})", "error: unknown word in the older body at 4"},
        {"a string that does not end", R"(({a:"abc}))",
         "error: the older body ends inside a string at 10"},
        {"text after the outer parentheses", "({a:1}) x",
         "error: unexpected character in the older body at 8"},
        {"a call", "({a:(new Date(1))})", "error: unexpected character in the older body at 5"},
        {"a zero byte", std::string("({a:\0})", 7), "error: zero byte in the older body at 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DescribeConversion(ConvertToSourceBody, c.body), c.json);
    }
}

} // namespace
