// Bodies of Session Manager 0.4 (INI sections) turned into JSON.
#include <string>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "session/IniSessionBody.h"

using namespace vandrel;

namespace {

TEST(IniSessionBody, ConvertsSectionsAsTheAddOnRead)
{
    const struct
    {
        const char* label;
        std::string body;
        std::string json;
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
        {"a line without =", "[S]\njunk\n",
         "error: a line of the INI body is neither a section nor key=value at 4"},
        {"a key given twice", "[S]\na=1\na=2\n",
         "error: a section or key of the INI body is given twice or out of order at 8"},
        {"a section given again", "[Window1]\n[Window1.Tab1]\n[Window1]\n",
         "error: a section or key of the INI body is given twice or out of order at 25"},
        {"a list out of order", "[Window2]\n",
         "error: a section of the INI body skips a number of its list at 0"},
        {"a list that skips", "[Tab1]\n[Tab3]\n",
         "error: a section of the INI body skips a number of its list at 7"},
        {"number 0", "[Tab0]\n",
         "error: a section of the INI body skips a number of its list at 0"},
        {"an empty name part", "[Window1..Tab1]\n",
         "error: a section name of the INI body has an empty part at 0"},
        {"a broken escape", "[S]\na=100%\n",
         "error: a value of the INI body has a broken %-escape at 4"},
        {"a half UTF-8 sequence", "[S]\na=%C3x\n",
         "error: a value of the INI body has a broken %-escape at 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DescribeConversion(ConvertIniSessionBody, c.body), c.json);
    }
}

} // namespace
