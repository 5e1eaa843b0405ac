// Whole files of Session Manager's versions before 0.7: their headers of
// three or four lines (0.5, 0.6) or with an INI body (0.4), read to the same
// session model as v2 files.
#include <filesystem>
#include <string>
#include <utime.h>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "SessionReading.h"
#include "TestSupport.h"
#include "session/SessionHeader.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::AtByte;
using vandrel::test::AtPlace;
using vandrel::test::Fields;
using vandrel::test::Numbered;
using vandrel::test::Reading;
using vandrel::test::TempDir;
using vandrel::test::WithLineEnds;
using vandrel::test::WriteFile;

namespace {

// toSource() text as Firefox 2 wrote it: the favicon in "xultab" (tab 1) or,
// as later, in "attributes" (tab 2, which wins over its xultab).
const std::string kToSourceBody =
    R"(({windows:[{tabs:[{entries:[{url:"http://a/", title:"A \xBB B"}, {url:"http://b/"}], )"
    R"(index:1, xultab:"busy=false image=http://a/favicon.ico", text:"", ownerURI:"x"}, )"
    R"({entries:[{url:"http://c/", title:"C\u2019s", children:[]}], index:1, )"
    R"(xultab:"image=http://c/old.ico", attributes:{image:"http://c/new.ico"}}], selected:2, )"
    R"(width:1062, height:990, screenX:55, screenY:49, _closedTabs:[]}], )"
    R"(session:{state:"running"}}))";
const std::string kToSourceTabs = "*[55,49,1062,990,0:A \\u00BB B|http://a/|http://a/favicon.ico;"
                                  "C\\u2019s|http://c/|http://c/new.ico|*]";

// The INI text of 0.4, an empty line before each section, values with
// characters that it URI-encoded.
const std::string kIniBody = "[Window1]\nwidth=800\nheight=600\nscreenX=0\nscreenY=22\n"
                             "\n[Window1.Tab1]\nindex=1\nxultab=image=http://w/i.ico\n"
                             "\n[Window1.Tab1.Entry1]\nuri=http://w/?a=1%3Bb\n"
                             "title=%20Semi%3Bcolon%09tab%25\n";
const std::string kIniTabs = "*[0,22,800,600,0: Semi;colon\\u0009tab%|http://w/?a=1;b|"
                             "http://w/i.ico|*]";

// The session read from text written at path, or "(not read)" with its
// failure.
std::string Described(const fs::path& path, const std::string& text, ReadFailure& failure)
{
    WriteFile(path, text);
    Reading result = vandrel::test::ReadPath(path);
    failure = result.failure;
    return result.read ? DescribeSession(result.data) : "(not read)";
}

TEST(OlderSessionManagerFile, EachGenerationReadsToTheSession)
{
    const struct
    {
        const char* label;
        std::string text;
        std::string session;
    } cases[] = {
        {"0.5: three header lines",
         "[SessionManager]\nname=Old\ntimestamp=1186523179484\n" + kToSourceBody + "\n",
         "Old@1186523179484" + kToSourceTabs},
        {"0.6: a settings line, CR LF lines",
         "[SessionManager]\r\nname=Four\r\ntimestamp=1200000000000\r\n"
         "autosave=false\tcount=1/2\r\n"
             + kToSourceBody,
         "Four@1200000000000" + kToSourceTabs},
        {"0.6.4: a JSON body under the older header",
         "[SessionManager]\nname=J\ntimestamp=1000\nautosave=session/\tcount=1/1\n"
         R"(({"windows":[{"tabs":[{"entries":[{"url":"u"}],"index":1,"xultab":""}],"width":1,)"
         R"("height":2,"screenX":3,"screenY":4}]}))",
         "J@1000*[3,4,1,2,0:u|u||*]"},
        {"0.4: an INI body", "[SessionManager]\nname=Ini\ntimestamp=1150000000000\n\n" + kIniBody,
         "Ini@1150000000000" + kIniTabs},
        {"0.5: CR lines of an old Mac",
         "[SessionManager]\rname=Mac\rtimestamp=1186523179484\r" + kToSourceBody + "\r",
         "Mac@1186523179484" + kToSourceTabs},
        {"0.4: an INI body, CR lines",
         WithLineEnds("[SessionManager]\nname=Ini\ntimestamp=1150000000000\n\n" + kIniBody, "\r"),
         "Ini@1150000000000" + kIniTabs},
    };
    const TempDir dir;
    const fs::path path = dir / "s.session";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ReadFailure failure;
        EXPECT_EQ(Described(path, c.text, failure), c.session) << ReadFailureText(failure);

        // The catalogue's look at the file finds the same name.
        std::string name;
        EXPECT_TRUE(ReadSessionNameFromFile(path.string(), name));
        EXPECT_EQ(c.session.compare(0, name.size() + 1, name + "@"), 0) << name;
    }
}

// A 0.4 file that the add-on converted from its own earlier format has no
// time: the add-on took the file's modification time.
TEST(OlderSessionManagerFile, WithoutATimeTheFileTimeCounts)
{
    const TempDir dir;
    const fs::path path = dir / "untimed.session";
    WriteFile(path, "[SessionManager]\nname=Untimed\n\n" + kIniBody);
    const utimbuf times{1160000000, 1160000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    const Reading result = vandrel::test::ReadPath(path);
    ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
    EXPECT_EQ(DescribeSession(result.data), "Untimed@1160000000000" + kIniTabs);
}

TEST(OlderSessionManagerFile, FailuresSayWhereAnOlderBodyFails)
{
    const std::string header = "[SessionManager]\nname=a\ntimestamp=1000\n";
    const struct
    {
        const char* label;
        std::string text;
        ReadFailure failure;
    } cases[] = {
        {"another first line", "[SessionManager v3]\nname=a\n",
         Numbered(ReadError::HeaderFirstLineWrong)},
        {"no time line", "[SessionManager]\nname=a\ntime=1\n",
         Numbered(ReadError::HeaderNoTimestamp)},
        // The conversion counts its bytes in the file: "banana" begins 17
        // bytes into the body.
        {"an unknown word", header + "({windows:[{tabs:banana}]})",
         AtByte(ReadError::OlderUnknownWord, header.size() + 17)},
        {"converted but not a session's shape", header + "({windows:[{tabs:[{a:1}, 1]}]})",
         AtPlace(ReadError::WindowGeometryUnusable, {1, 0}, "width")},
        // The second "[Window1]" begins 12 bytes into the body.
        {"an INI section out of order", header + "\n[Window1]\n\n[Window1]\n",
         AtByte(ReadError::IniRepeated, header.size() + 12)},
        {"an xultab that is not text",
         header
             + "({windows:[{tabs:[{entries:[{url:\"u\"}], index:1, xultab:{image:\"i\"}}], "
               "width:1, height:1, screenX:0, screenY:0}]})",
         AtPlace(ReadError::TabXulTabNotText, {1, 1})},
        {"an encrypted body", header + "MDoEEPgAAAAAAAAAAAAAAAAAAAEwFAYIKoZIhvcNAwcECPd3QV8tsdPd",
         Numbered(ReadError::EncryptedWithoutKeyStore)},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ReadFailure failure;
        EXPECT_EQ(Described(dir / "s.session", c.text, failure), "(not read)");
        EXPECT_EQ(Fields(failure), Fields(c.failure));
    }
}

} // namespace
