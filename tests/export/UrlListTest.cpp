#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ClosedWindowsFixture.h"
#include "TestSupport.h"
#include "export/UrlList.h"
#include "sources/SourceKinds.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

TEST(UrlListText, ListsTheAddressesWindowByWindow)
{
    const std::string threeWindows = SessionBody(MakeSession("s", {{"A", "B"}, {"C"}, {"D"}}));
    const struct
    {
        const char* label;
        std::string fileText;
        std::string text;                    // when it reads
        ReadError failure = ReadError::None; // when it does not
    } cases[] = {
        {"one window: no headers",
         SessionFileText("s", "1000", SessionBody(MakeSession("s", {{"A", "B", "C"}}))),
         "A\nB\nC\n"},
        {"three windows", SessionFileText("s", "1000", threeWindows, "\r\n"),
         "[Window0]\nA\nB\n[Window1]\nC\n[Window2]\nD\n"},
        {"no windows", SessionFileText("s", "1000", R"({"windows":[]})"), ""},
        {"body cut off", SessionFileText("s", "1000", threeWindows.substr(0, 42)), "",
         ReadError::BodyUnexpectedEnd},
        {"not a session file", "[SessionManager]\nname=s\n", "", ReadError::HeaderLineMissing},
    };
    const ScopedLocale locale("C.UTF-8");
    for (const auto& session : cases) {
        SCOPED_TRACE(session.label);
        TempDir temp;
        WriteFile(temp / "s.session", session.fileText);
        // A session that does not read shows why.
        SessionData unread;
        ReadFailure failure;
        ReadSessionFile(temp / "s.session", unread, failure);
        EXPECT_EQ(failure.code, session.failure);
        const std::string text =
            failure ? "Failed to read session: " + ReadFailureText(failure) : session.text;
        EXPECT_EQ(UrlListText(SourceOfFile(temp / "s.session"), RunReading()).utf8_string(), text);
    }
}

// With the closed windows and tabs, each of them is headed by its name.
TEST(UrlListText, HeadsClosedWindowsAndTabsWithTheirNames)
{
    TempDir temp;
    const fs::path file = temp / "sessionstore.js";
    WriteFile(file, ClosedWindowsBody());
    EXPECT_EQ(UrlListText(SourceOfFile(file), RunReading()).utf8_string(), kOpenWindowsUrls);
    EXPECT_EQ(UrlListText(SourceOfFile(file), RunReading(WithClosedWindowsAndTabs())).utf8_string(),
              kClosedWindowsUrls);
    // A lone window of closed tabs is headed too.
    WriteFile(file,
              R"({"windows":[],"_closedWindows":[{"tabs":[{"entries":[)"
              R"({"url":"https://gone.example/"}]}],"width":1,"height":1,"screenX":0,)"
              R"("screenY":0}]})");
    EXPECT_EQ(UrlListText(SourceOfFile(file), RunReading(WithClosedWindowsAndTabs())).utf8_string(),
              "[Closed window 1]\nhttps://gone.example/\n");
}

// Addresses are UTF-8 in the file and shown decoded as UTF-8 whatever the
// locale; bytes that are not UTF-8 show as U+FFFD, never as an empty line.
TEST(UrlListText, ShowsAddressesDecodedAsUtf8InEveryLocale)
{
    TempDir temp;
    const fs::path file = temp / "K\xc3\xa4se \xff.session"; // the path is opened as it is
    WriteSessionFile(file,
                     MakeSession("s",
                                 {{"https://de.wikipedia.org/wiki/K\xc3\xa4se",
                                   "https://example.org/\xff\xfe?q=\xe6\x97\xa5",
                                   "https://example.org/\xe6\x97", "about:blank"}}));
    for (const char* localeName : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(localeName);
        const ScopedLocale locale(localeName);
        ASSERT_TRUE(locale.IsSet());
        EXPECT_EQ(UrlListText(SourceOfFile(file), RunReading()),
                  wxString(L"https://de.wikipedia.org/wiki/K\u00e4se\n"
                           L"https://example.org/\ufffd\ufffd?q=\u65e5\n"
                           L"https://example.org/\ufffd\n"
                           L"about:blank\n"));
        // A session that does not read shows why.
        SessionData unread;
        ReadFailure missing;
        ASSERT_FALSE(ReadSessionFile(temp / "missing.session", unread, missing));
        EXPECT_EQ(UrlListText(SourceOfFile(temp / "missing.session"), RunReading()),
                  "Failed to read session: " + wxString::FromUTF8(ReadFailureText(missing)));
    }
}

} // namespace
