// Names and titles holding SQL, quotes, control and binary bytes and invalid
// UTF-8 go into the database byte for byte and change nothing else.
#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "TestSupport.h"

using namespace vandrel;

namespace vandrel::test {
namespace {

// Every byte but zero, or but zero and the line ends (a name is the rest of
// its header line).
std::string AllBytes(bool lineEndsToo)
{
    // Without line ends this is 253 bytes (1 to 255 but '\n' and '\r'); with them, 255.
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) {
        if (lineEndsToo || (byte != '\n' && byte != '\r'))
            bytes += static_cast<char>(byte);
    }
    return bytes;
}

struct HostileText
{
    std::string name;
    std::string title;
};

// The pairs cover SQL injection, mixed quoting, format specifiers and script text, invalid UTF-8
// sequences, valid multi-byte UTF-8, nearly every byte value, and empty strings.
const HostileText kHostileTexts[] = {
    {"'); DROP TABLE SavedSessions; --", "\"); DELETE FROM Settings; --"},
    {"Robert'); UPDATE SavedSessions SET name='x' WHERE 1; --", "' OR '1'='1"},
    {"quotes ' \" '' \"\" ` ; -- /* */", "say \"hi\" and 'bye'; \\'; \\\\ end"},
    {"%s %n %x {0} ${x} $(id)", "<script>alert(1)</script>"},
    {"\xc3\x28 \xa0\xa1 \xe2\x28\xa1 \xf0\x28\x8c\xbc \xc0\xaf \xed\xa0\x80 \xff\xfe",
     "\xe2\x82 \x80 \xfe\xff"},
    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
    {AllBytes(false), AllBytes(true)},
    {"", ""},
};

TEST(HostileTextTest, StoredByteForByteAndNothingElseChanges)
{
    TempDir dir;
    const auto database = dir / "databases" / "1";
    CreateSessionBuddyDatabase(database);
    // The fresh database's last id splits its seed rows, which the snapshot holds, from the new
    // rows, which start at seedId + 1.
    const int seedId = LastSavedId(database);
    const std::string before = DatabaseSnapshot(database, seedId);

    std::vector<std::string> paths;
    std::vector<std::vector<std::string>> expectedRows;
    int fileNumber = 0;
    for (const HostileText& text : kHostileTexts) {
        SessionData session = MakeSession(
            text.name,
            {{"http://example.com/1", "http://example.com/2"}, {"http://example.com/3"}});
        // The hostile title goes into two titles, a favicon and a URL query, so every text field
        // of the windows JSON carries it.
        session.windows[0].tabs[0].title = text.title;
        session.windows[0].tabs[1].title = "plain";
        session.windows[1].tabs[0].title = text.title;
        session.windows[0].tabs[1].favicon = text.title;
        session.windows[1].tabs[0].url += "?q=" + text.title;
        const auto path = dir / "sessions" / (std::to_string(++fileNumber) + ".session");
        WriteSessionFile(path, session);
        paths.push_back(path.string());
        // The expected row is built from the same session object that was written, before the
        // import runs.
        expectedRows.push_back(ExpectedRow(session));
    }
    ImportCount count;
    ImportInto(database.string(), paths, count);

    // Every file must go in, none refused for its text.
    EXPECT_EQ(count.imported, count.checked);
    EXPECT_EQ(SavedRowsFrom(database, seedId + 1), expectedRows);
    EXPECT_EQ(DatabaseSnapshot(database, seedId), before);
    EXPECT_EQ(IntegrityCheck(database), "ok");
}

} // namespace
} // namespace vandrel::test
