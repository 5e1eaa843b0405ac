#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "SessionReading.h"
#include "sources/JsonSessionFile.h"

// The extensions' JSON files of sessions read from text, as the reader tests
// compare them.

namespace vandrel::test {

// DescribeSession's picture, then the session's id and group when it has them.
inline std::string DescribeWithId(const SessionData& data)
{
    return DescribeSession(data) + (data.id.empty() ? "" : " #" + data.id)
        + (data.group.empty() ? "" : " group " + data.group);
}

// The session at entry of text, described, or the failure's fields.
inline std::string ReadJsonEntry(const JsonSessionsReader& reader, const std::string& text,
                                 std::size_t entry)
{
    JsonDocument document;
    ReadFailure failure;
    SessionData data;
    if (!document.Parse(text, failure) || !reader.ReadParsed(document.Root(), entry, data, failure))
        return "failed: " + Fields(failure);
    return DescribeWithId(data);
}

// The listing of text.
inline std::vector<ListedSession> ListJson(const JsonSessionsReader& reader,
                                           const std::string& text)
{
    JsonDocument document;
    ReadFailure failure;
    std::vector<ListedSession> listed;
    EXPECT_TRUE(document.Parse(text, failure)
                && reader.ListParsed(document.Root(), listed, failure))
        << Fields(failure);
    return listed;
}

// Every session of text, each of which must read.
inline std::vector<SessionData> ReadAllJson(const JsonSessionsReader& reader,
                                            const std::string& text)
{
    std::vector<SessionData> sessions(ListJson(reader, text).size());
    JsonDocument document;
    ReadFailure failure;
    document.Parse(text, failure);
    for (std::size_t entry = 0; entry < sessions.size(); ++entry)
        EXPECT_TRUE(reader.ReadParsed(document.Root(), entry, sessions[entry], failure))
            << Fields(failure);
    return sessions;
}

// A file that reads as JSON but not as a session at entry: the code, the
// session's number, its window and tab, the member and the value's offset.
struct JsonSessionFailure
{
    std::string text;
    std::size_t entry;
    ReadError code;
    std::uint64_t session;
    ReadPlace place;
    std::string member;
    std::uint64_t offset;
};

inline void ExpectJsonSessionFailure(const JsonSessionsReader& reader, const JsonSessionFailure& c)
{
    SCOPED_TRACE(c.text);
    JsonDocument document;
    ReadFailure failure;
    SessionData data;
    ASSERT_TRUE(document.Parse(c.text, failure));
    EXPECT_FALSE(reader.ReadParsed(document.Root(), c.entry, data, failure));
    EXPECT_EQ(failure.code, c.code);
    EXPECT_EQ(failure.number, c.session);
    EXPECT_EQ(failure.place.window, c.place.window);
    EXPECT_EQ(failure.place.tab, c.place.tab);
    EXPECT_EQ(failure.detail, c.member);
    EXPECT_EQ(failure.offset, c.offset);
    EXPECT_FALSE(ReadFailureText(failure).empty());
}

} // namespace vandrel::test
