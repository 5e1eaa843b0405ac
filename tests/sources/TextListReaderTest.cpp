// Lists of addresses (OneTab's export, plain lists) read into the session
// model: small lists written here, with the windows and tabs each should
// give written out by hand.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportedNames.h"
#include "TestSupport.h"
#include "sources/SourceKinds.h"
#include "sources/TextListReader.h"

using namespace vandrel;
using vandrel::test::WrittenExport;
using namespace std::string_literals;

namespace {

// One line per window: its tabs as [address|title] as the model holds
// them, the selected window and tabs starred.
std::string Describe(const SessionData& data)
{
    // Builds one line per window: a star first for the selected window, then each tab after a
    // space, with a star added when it is selected. For a window holding selected A then B this
    // gives "* *[a|A] [b|B]" and a newline.
    std::string text;
    for (const WindowData& window : data.windows) {
        text += window.selected ? "*" : "";
        for (const TabData& tab : window.tabs)
            text += std::string(tab.selected ? " *" : " ") + "[" + tab.url + "|" + tab.title + "]";
        text += "\n";
    }
    return text;
}

// A blank line, or a run of them, ends a window, and # lines are skipped. Only the first " | "
// splits the address from the title, so B keeps " | and more". A line with no title, or an empty
// one, uses its address as the title. The first window and each window's first tab come out
// selected. In titles a tab becomes a space, a backslash is doubled and a byte that is not UTF-8
// becomes the replacement character.
TEST(TextListReader, ReadsOneTabListsAndPlainListsAsWindowsOfTabs)
{
    const struct
    {
        const char* name;
        std::string text;
        std::string windows;
    } cases[] = {
        {"OneTab's export",
         "https://a.test/ | A\nhttps://b.test/x | B | and more\n\n"
         "https://c.test/ | C\n",
         "* *[https://a.test/|A] [https://b.test/x|B | and more]\n *[https://c.test/|C]\n"},
        {"a plain list, with comments and runs of blank lines",
         "# Work\nhttps://a.test/\n\n\n# more\nabout:config\nfile:///home/me/x.html\n\n",
         "* *[https://a.test/|https://a.test/]\n"
         " *[about:config|about:config] [file:///home/me/x.html|file:///home/me/x.html]\n"},
        {"a byte order mark, CR LF, white space around both parts",
         "\xEF\xBB\xBF  https://a.test/  |  Caf\xC3\xA9\t\r\n\r\nhttps://b.test/\r\n",
         "* *[https://a.test/|Caf\xC3\xA9]\n *[https://b.test/|https://b.test/]\n"},
        {"an empty title, control characters, a backslash and bad UTF-8 in a title",
         "https://a.test/ | \nhttps://b.test/ | x\ty\\n \xFF\n",
         "* *[https://a.test/|https://a.test/] [https://b.test/|x y\\\\n \xEF\xBF\xBD]\n"},
        {"no line end at the end", "https://a.test/", "* *[https://a.test/|https://a.test/]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionData data;
        ReadFailure failure;
        ASSERT_TRUE(ReadTextList(c.text, data, failure)) << ReadFailureText(failure);
        EXPECT_EQ(Describe(data), c.windows);
        // Every list that reads must also pass the content check for a text list.
        EXPECT_TRUE(LooksLikeTextList(c.text));
    }
}

TEST(TextListReader, ALineThatIsNotAnAddressFailsWithItsNumber)
{
    const struct
    {
        std::string text;
        ReadError code;
        std::uint64_t line;
        std::uint64_t offset;
    } cases[] = {
        {"https://a.test/\n\nnot an address\n", ReadError::TextListNotAnAddress, 3, 17},
        {"https://a.test/\nhttps:\n", ReadError::TextListNotAnAddress, 2, 16},
        {"https://a.test/\n | a title\n", ReadError::TextListNotAnAddress, 2, 16},
        {"1https://a.test/\n", ReadError::TextListNotAnAddress, 1, 0},
        {"https://a.test/x y | T\n", ReadError::TextListNotAnAddress, 1, 0},
        {"", ReadError::TextListEmpty, 0, 0},
        {"# nothing\n\n  \n", ReadError::TextListEmpty, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SessionData data;
        ReadFailure failure;
        EXPECT_FALSE(ReadTextList(c.text, data, failure));
        EXPECT_EQ(failure.code, c.code);
        EXPECT_EQ(failure.number, c.line);
        EXPECT_EQ(failure.offset, c.offset);
        EXPECT_FALSE(ReadFailureText(failure).empty());
    }
}

TEST(TextListReader, OnlyAListIsTakenForOne)
{
    // Content in other formats, prose that only contains a scheme-like word, a lone comment and
    // empty text are all refused.
    for (const std::string& start :
         {"[SessionManager v2]\nname=x\n"s, "{\"windows\":[]}"s, "SNSS\x03\x00\x00\x00"s,
          "notes about: things\nhttps://a.test/\n"s, "mozLz40\0"s, "# only a comment\n"s, ""s}) {
        SCOPED_TRACE(start);
        EXPECT_FALSE(LooksLikeTextList(start));
    }
}

// OneTab's list read and written again is the same text; the list of
// addresses read gives the windows it was written from.
TEST(TextListReader, ReadsBackWhatTheTextExportsWrite)
{
    // Quotes, a backslash, parentheses, an ampersand, UTF-8 and a second " | " inside a title must
    // come back unchanged in OneTab's export.
    const std::string oneTab = "https://a.test/?q=1&r=(2) | Say \"hi\" \\ caf\xC3\xA9\n"
                               "https://b.test/ | B\n\nhttps://c.test/ | C | D\n";
    SessionData read;
    ReadFailure failure;
    ASSERT_TRUE(ReadTextList(oneTab, read, failure)) << ReadFailureText(failure);
    EXPECT_EQ(WrittenExport(ExportFormat::OneTab, {read}), oneTab);

    SessionData addresses;
    // The plain address export drops titles, so each tab reads back with its address as its title,
    // while the blank line still splits the two windows.
    ASSERT_TRUE(ReadTextList(WrittenExport(ExportFormat::Addresses, {read}), addresses, failure));
    EXPECT_EQ(Describe(addresses),
              "* *[https://a.test/?q=1&r=(2)|https://a.test/?q=1&r=(2)] "
              "[https://b.test/|https://b.test/]\n"
              " *[https://c.test/|https://c.test/]\n");
}

// A list given by its path is told apart by its content and named by the
// file.
TEST(TextListReader, AFileIsReadByItsPathAndNamedByIt)
{
    const test::TempDir dir;
    // The file name has a space and an extension; the session takes the name without the
    // extension.
    const auto file = test::WrittenFile(dir / "my tabs.txt", "https://a.test/ | A\n");
    const SessionSource source = SourceOfFile(file);
    EXPECT_EQ(source.kind, SourceKind::TextList);
    SessionData data;
    ReadFailure failure;
    ASSERT_TRUE(ReadSession(source, {}, data, failure)) << ReadFailureText(failure);
    EXPECT_EQ(data.name, "my tabs");
    EXPECT_GT(data.milliseconds, 0);
    EXPECT_EQ(Describe(data), "* *[https://a.test/|A]\n");
}

} // namespace
