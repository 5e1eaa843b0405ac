// The text exports (OneTab's list, a list of addresses, Markdown): their
// layout byte for byte, and Markdown read back by a real CommonMark reader
// (cmark) as the very titles and addresses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "ExportedNames.h"
#include "TestSupport.h"
#include "export/ExportText.h"
#include "export/SessionExport.h"

using namespace vandrel;
using vandrel::test::ChildProgram;
using vandrel::test::FindOnPath;
using vandrel::test::WrittenExport;
using namespace std::string_literals;

namespace {

// Builds a TabData with only the address and title set; every other field keeps its default, so
// windows differ only where the test sets them.
TabData Tab(const std::string& url, const std::string& title)
{
    TabData tab;
    tab.url = url;
    tab.title = title;
    return tab;
}

// A named session of two windows, one tab without an address; an unnamed
// one with a closed window and a window of nothing but a tab without one.
std::vector<SessionData> TwoSessions()
{
    SessionData named;
    named.name = "Work & play";
    named.windows.resize(2);
    // The first address holds a space, and the third title holds the literal escapes backslash-n
    // and backslash-u00e9, which the expected texts show written as a space and as é.
    named.windows[0].tabs = {Tab("https://a.test/x y", "A [1] | *b*"), Tab("", "no address"),
                             Tab("https://a.test/2", R"(line\nbreak \u00e9)")};
    // An empty title: Markdown falls back to the address as link text, while OneTab leaves nothing
    // after the bar.
    named.windows[1].tabs = {Tab("https://b.test/wiki/Crash_(computing)", "")};
    SessionData unnamed;
    unnamed.milliseconds = 1735523400000; // 2024-12-30 01:50 UTC
    unnamed.windows.resize(3);
    // This window has only an address-less tab, so it is dropped entirely: Markdown calls the next
    // window "Window 1", and no blank line is written for it.
    unnamed.windows[0].tabs = {Tab("", "nothing")};
    unnamed.windows[1].tabs = {Tab("https://c.test/", "C")};
    // A closed window is labelled from originNumber, giving "Closed window 1" in Markdown.
    unnamed.windows[2].origin = WindowOrigin::ClosedWindow;
    unnamed.windows[2].originNumber = 1;
    unnamed.windows[2].tabs = {Tab("https://closed.test/<x>", "Closed # one")};
    return {named, unnamed};
}

TEST(TextListWriters, WriteTheDocumentedLayoutByteForByte)
{
    // Each format's exact expected output for TwoSessions(). OneTab drops session names; Addresses
    // and Markdown head each session with its name or its UTC time. Windows are separated by a
    // blank line in all three.
    const struct
    {
        ExportFormat format;
        std::string text;
    } cases[] = {
        {ExportFormat::OneTab,
         "https://a.test/x%20y | A [1] | *b*\n"
         "https://a.test/2 | line break \xC3\xA9\n"
         "\n"
         "https://b.test/wiki/Crash_(computing) | \n"
         "\n"
         "https://c.test/ | C\n"
         "\n"
         "https://closed.test/<x> | Closed # one\n"},
        {ExportFormat::Addresses,
         "# Work & play\n"
         "https://a.test/x%20y\n"
         "https://a.test/2\n"
         "\n"
         "https://b.test/wiki/Crash_(computing)\n"
         "\n"
         "# 2024-12-30 01:50 UTC\n"
         "https://c.test/\n"
         "\n"
         "https://closed.test/<x>\n"},
        {ExportFormat::Markdown,
         "# Work \\& play\n"
         "\n"
         "## Window 1\n"
         "\n"
         "- [A \\[1\\] \\| \\*b\\*](<https://a.test/x%20y>)\n"
         "- [line break \xC3\xA9](<https://a.test/2>)\n"
         "\n"
         "## Window 2\n"
         "\n"
         "- [https://b.test/wiki/Crash\\_(computing)]"
         "(<https://b.test/wiki/Crash_(computing)>)\n"
         "\n"
         "# 2024-12-30 01:50 UTC\n"
         "\n"
         "## Window 1\n"
         "\n"
         "- [C](<https://c.test/>)\n"
         "\n"
         "## Closed window 1\n"
         "\n"
         "- [Closed \\# one](<https://closed.test/\\<x\\>>)\n"},
    };
    for (const auto& c : cases) {
        // Names the format in any failure, since the three cases share one assertion.
        SCOPED_TRACE(ExportFormatKey(c.format));
        EXPECT_EQ(WrittenExport(c.format, TwoSessions()), c.text);
    }
}

// What cmark's XML gives of each link and heading: the destination, then
// the text, one per line; entities decoded, text nodes joined.
std::string LinksAndHeadings(const std::string& xml)
{
    // Entities are decoded with &amp; last, so "&amp;lt;" becomes "&lt;" and is not decoded a
    // second time into "<".
    const auto unescape = [](std::string text) {
        const std::pair<const char*, const char*> entities[] = {
            {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
        for (const auto& [entity, plain] : entities)
            for (std::size_t at = text.find(entity); at != std::string::npos;
                 at = text.find(entity, at + 1))
                text.replace(at, std::string(entity).size(), plain);
        return text;
    };
    std::string found;
    std::size_t at = 0;
    for (;;) {
        const std::size_t link = xml.find("<link destination=\"", at);
        const std::size_t heading = xml.find("<heading", at);
        // npos is the largest size_t, so a tag kind that is absent never wins over one still
        // present.
        const std::size_t start = std::min(link, heading);
        if (start == std::string::npos)
            return found;
        const bool isLink = start == link;
        if (isLink) {
            // 19 is the length of the opening text searched for above, so begin points at the
            // first character of the destination.
            const std::size_t begin = link + 19;
            found += "link " + unescape(xml.substr(begin, xml.find('"', begin) - begin)) + "\n";
        }
        const std::size_t end = xml.find(isLink ? "</link>" : "</heading>", start);
        std::string text;
        // Every text node before the closing tag is joined. When find returns npos, the loop ends
        // because npos is not below end.
        for (std::size_t node = xml.find("<text", start); node < end;
             node = xml.find("<text", node + 1)) {
            const std::size_t begin = xml.find('>', node) + 1;
            text += unescape(xml.substr(begin, xml.find("</text>", begin) - begin));
        }
        found += (isLink ? "text " : "heading ") + text + "\n";
        // Resumes at the closing tag, so nodes already read are not matched again.
        at = end;
    }
}

TEST(TextListWriters, MarkdownReadsBackAsTheTitlesAndAddresses)
{
    const std::filesystem::path cmark = FindOnPath("cmark");
    // An empty path means cmark was not found; the test is skipped rather than failed.
    if (cmark.empty())
        GTEST_SKIP() << "no cmark on PATH (scripts/install-deps.sh --tests installs it)";
    // Texts as the model holds them, markup and escapes among them.
    const std::vector<std::string> texts = {
        R"(Say "hi" & 'bye' <b> *em* _u_ `code` [x](y) ![i](j) # ~s~ | \ \\ !)",
        R"(caf\u00e9 \ud83d\ude00 \u0026 line\nbreak)",
        "1. not a list",
        "https://e.test/a(b)c?d=\"1\"&e=<2>#\\f",
        "",
    };
    SessionData session;
    session.name = "# Not *a* [heading] \\";
    session.windows.resize(1);
    for (const std::string& text : texts)
        session.windows[0].tabs.push_back(Tab(
            "https://e.test/" + std::to_string(session.windows[0].tabs.size()) + " " + text, text));

    const test::TempDir scratch;
    const std::filesystem::path file = test::WrittenFile(
        scratch / "sessions.md", WrittenExport(ExportFormat::Markdown, {session}));
    ChildProgram reader({cmark.string(), "--to", "xml", file.string()}, scratch.Path());
    // ASSERT stops here, so no XML is parsed from a failed run.
    ASSERT_EQ(reader.Wait(), 0) << reader.Errors();

    // The session name must come back as literal heading text, proving its markup was escaped; the
    // window gets a "Window 1" heading.
    std::string expected = "heading # Not *a* [heading] \\\nheading Window 1\n";
    for (const TabData& tab : session.windows[0].tabs) {
        const std::string title = PlainLineOfModel(tab.title);
        // The last text is empty, so its link text is expected to be the address, matching how
        // Window 2 is written in the first test.
        expected += "link " + AddressLineOfModel(tab.url) + "\ntext "
            + (title.empty() ? AddressLineOfModel(tab.url) : title) + "\n";
    }
    EXPECT_EQ(LinksAndHeadings(reader.Output()), expected);
    // The plain texts, written out by hand for two of them.
    EXPECT_EQ(PlainLineOfModel(texts[1]), "caf\xC3\xA9 \xF0\x9F\x98\x80 & line break");
    // The space becomes %20 and the line break %0A. é, the emoji and & stay as they are.
    EXPECT_EQ(AddressLineOfModel("https://e.test/1 " + texts[1]),
              "https://e.test/1%20caf\xC3\xA9%20\xF0\x9F\x98\x80%20&%20line%0Abreak");
}

} // namespace
