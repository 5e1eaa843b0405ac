#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "export/UrlList.h"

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
        std::string text;
    } cases[] = {
        {"one window: no headers", SessionFileText("s", "1000", SessionBody(MakeSession("s", {{"A", "B", "C"}}))),
         "A\nB\nC\n"},
        {"three windows", SessionFileText("s", "1000", threeWindows, "\r\n"),
         "[Window0]\nA\nB\n[Window1]\nC\n[Window2]\nD\n"},
        {"no windows", SessionFileText("s", "1000", R"({"windows":[]})"), ""},
        {"body cut off", SessionFileText("s", "1000", threeWindows.substr(0, 42)), "Failed to read session"},
        {"not a session file", "[SessionManager]\nname=s\n", "Failed to read session"},
    };
    const ScopedLocale locale("C.UTF-8");
    for (const auto& session : cases) {
        SCOPED_TRACE(session.label);
        TempDir temp;
        WriteFile(temp / "s.session", session.fileText);
        EXPECT_EQ(UrlListText(wxString::FromUTF8((temp / "s.session").string())).utf8_string(),
                  session.text);
    }
}

TEST(UrlListText, ShowsAnAddressTheLocaleCannotReadAsAnEmptyLine)
{
    const ScopedLocale locale("C.UTF-8");
    TempDir temp;
    const fs::path file = temp / "Käse.session"; // the path itself goes through wxConvLibc too
    WriteSessionFile(file, MakeSession("s", {{"https://de.wikipedia.org/wiki/Käse",
                                              "https://example.org/\xff\xfe", "about:blank"}}));
    EXPECT_EQ(UrlListText(wxString::FromUTF8(file.string())).utf8_string(),
              "https://de.wikipedia.org/wiki/Käse\n\nabout:blank\n");
    EXPECT_EQ(UrlListText(wxString::FromUTF8((temp / "missing.session").string())),
              "Failed to read session");
}

} // namespace
