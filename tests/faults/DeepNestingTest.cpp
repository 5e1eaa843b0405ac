// Bodies nested far deeper than any session fail with a clear error instead
// of exhausting the stack, in the parser and in the tree's destruction.
#include <memory>
#include <ostream>
#include <sstream>

#include <gtest/gtest.h>

#include "SessionReading.h"
#include "TestSupport.h"
#include "session/SessionParser.h"

using namespace vandrel;

namespace vandrel::test {
namespace {

constexpr int kDepth = 100000;

std::string NestedObjects(int depth, bool closed)
{
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "{\"a\":";
    body += "1";
    return closed ? body + std::string(depth, '}') : body;
}

std::string NestedArrays(int depth, bool closed)
{
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "{\"a\":[";
    body += "{\"b\":1}";
    if (closed) {
        for (int i = 0; i < depth; ++i)
            body += "]}";
    }
    return body;
}

struct NestingCase
{
    const char* what;
    std::string body;
    // Where the container one past the limit of 1000 opens: the 1001st
    // {"a": of the objects; the { of the 501st {"a":[ of the arrays, after
    // 500 that open two each.
    std::uint64_t tooDeepAt;
};

// Names the case in test listings.
void PrintTo(const NestingCase& nesting, std::ostream* out)
{
    *out << nesting.what;
}

class DeepNestingTest : public testing::TestWithParam<NestingCase>
{
};

TEST_P(DeepNestingTest, SessionFileIsRejected)
{
    const std::string header = SessionFileText("deep", "1338700000000", "");
    EXPECT_EQ(Fields(ReadBytes("deep.session", header + GetParam().body).failure),
              Fields(AtByte(ReadError::BodyTooDeep, header.size() + GetParam().tooDeepAt)));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DeepNestingTest,
    testing::Values(NestingCase{"ClosedObjects", NestedObjects(kDepth, true), 1000 * 5},
                    NestingCase{"OpenObjects", NestedObjects(kDepth, false), 1000 * 5},
                    NestingCase{"ClosedArrays", NestedArrays(kDepth, true), 500 * 6},
                    NestingCase{"OpenArrays", NestedArrays(kDepth, false), 500 * 6}),
    [](const testing::TestParamInfo<NestingCase>& info) { return info.param.what; });

// A body cut off deep inside its nesting: the parser stops at the bound
// (the closed bodies are the parser tests' own cases) and the partial tree it
// keeps is freed with its root without exhausting the stack.
TEST(DeepNestingTest, AnOpenBodyFailsWithTheNestingError)
{
    for (const std::string& body : {NestedObjects(kDepth, false), NestedArrays(kDepth, false)}) {
        std::istringstream stream(body);
        std::unique_ptr<Node> root;
        try {
            ParseSessionBody(stream, root);
            ADD_FAILURE() << "the parse succeeded";
        } catch (const SessionParseError& error) {
            EXPECT_EQ(error.Code(), ReadError::BodyTooDeep);
        }
        EXPECT_NE(root, nullptr);
    }
}

} // namespace
} // namespace vandrel::test
