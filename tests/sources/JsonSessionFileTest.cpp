// A JSON file of sessions is parsed once while it stays as it was: known
// again by its size and time of change, unless it changed just before.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "sources/SourceKinds.h"

using namespace vandrel;
namespace fs = std::filesystem;

namespace {

// A session named name, in a file whose size does not hang on the name's
// letters.
std::string FileNaming(const std::string& name)
{
    return R"([{"windows":{},"name":")" + name + R"(","date":1}])";
}

std::string NameRead(const fs::path& path)
{
    SessionSource source = SourceOfFile(path);
    EXPECT_EQ(source.kind, SourceKind::TabSessionManagerJson);
    SessionData data;
    ReadFailure failure;
    EXPECT_TRUE(ReadSession(source, {}, data, failure)) << ReadFailureText(failure);
    return data.name;
}

TEST(JsonSessionFile, AFileOfTheSameSizeAndTimeIsReadFromItsParseUnlessItIsNew)
{
    const test::TempDir dir;
    const fs::path path = dir / "sessions.json";
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);

    test::WriteFile(path, FileNaming("AAA"));
    fs::last_write_time(path, hourAgo);
    EXPECT_EQ(NameRead(path), "AAA");
    // Rewritten with its size and time kept: the kept parse stands for it.
    test::WriteFile(path, FileNaming("BBB"));
    fs::last_write_time(path, hourAgo);
    EXPECT_EQ(NameRead(path), "AAA");
    // A time of change of its own: parsed again.
    fs::last_write_time(path, hourAgo + std::chrono::seconds(1));
    EXPECT_EQ(NameRead(path), "BBB");

    // Changed just now, it may change again within the same tick of the
    // clock: never taken for the same file.
    const auto now = fs::file_time_type::clock::now();
    test::WriteFile(path, FileNaming("CCC"));
    fs::last_write_time(path, now);
    EXPECT_EQ(NameRead(path), "CCC");
    test::WriteFile(path, FileNaming("DDD"));
    fs::last_write_time(path, now);
    EXPECT_EQ(NameRead(path), "DDD");
}

} // namespace
