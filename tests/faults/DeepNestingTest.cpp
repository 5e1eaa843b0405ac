// Bodies nested far deeper than any session fail with a clear error instead
// of exhausting the stack, in the parser and in the tree's destruction.
#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "session/SessionFile.h"
#include "session/SessionParser.h"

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
};

// Names the case in test listings.
void PrintTo(const NestingCase& nesting, std::ostream* out)
{
    *out << nesting.what;
}

class DeepNestingTest : public testing::TestWithParam<NestingCase>
{
};

TEST_P(DeepNestingTest, ParseFailsWithTheNestingError)
{
    std::istringstream stream(GetParam().body);
    std::unique_ptr<Node> root;
    try {
        ParseSessionBody(stream, root);
        ADD_FAILURE() << "the parse succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Parsing failed - nesting too deep");
    }
    EXPECT_NE(root, nullptr); // the partial tree is kept, and freed with root
}

TEST_P(DeepNestingTest, SessionFileIsRejected)
{
    TempDir dir;
    WriteFile(dir / "deep.session", SessionFileText("deep", "1338700000000", GetParam().body));
    SessionFile file;
    EXPECT_FALSE(ReadSessionFile((dir / "deep.session").string(), file));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DeepNestingTest,
    testing::Values(NestingCase{"ClosedObjects", NestedObjects(kDepth, true)},
                    NestingCase{"OpenObjects", NestedObjects(kDepth, false)},
                    NestingCase{"ClosedArrays", NestedArrays(kDepth, true)},
                    NestingCase{"OpenArrays", NestedArrays(kDepth, false)}),
    [](const testing::TestParamInfo<NestingCase>& info) { return info.param.what; });

// Depth of the tree below node, counting objects and arrays.
int TreeDepth(const Node& node)
{
    int deepest = 0;
    const auto visit = [&deepest](const std::vector<Node*>& members) {
        for (const Node* member : members)
            deepest = std::max(deepest, TreeDepth(*member));
    };
    if (const auto* group = dynamic_cast<const GroupingNode*>(&node))
        visit(group->children);
    else if (const auto* array = dynamic_cast<const ArrayNode*>(&node))
        for (const auto& element : array->elements)
            visit(element);
    else
        return 0;
    return deepest + 1;
}

TEST(DeepNestingWithinBoundTest, ParsesWholly)
{
    // The outermost object is the root; each array holds its objects itself.
    const std::pair<std::string, int> bodiesAndDepths[] = {{NestedObjects(500, true), 500},
                                                           {NestedArrays(500, true), 501}};
    for (const auto& [body, depth] : bodiesAndDepths) {
        std::istringstream stream(body);
        std::unique_ptr<Node> root;
        ASSERT_NO_THROW(ParseSessionBody(stream, root));
        EXPECT_EQ(TreeDepth(*root), depth);
    }
}

} // namespace
} // namespace vandrel::test
