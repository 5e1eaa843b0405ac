#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/Node.h"
#include "SessionDescriptions.h"
#include "TestSupport.h"
#include "session/SessionFile.h"
#include "session/SessionParser.h"

using namespace vandrel;

using namespace std::string_literals;

namespace {

constexpr char kBadKey[] = "Parsing failed with unexpected character";
constexpr char kBadSeparator[] = "Parsing failed with unexpected character (5)";
constexpr char kUnexpectedEnd[] = "Parsing failed - unexpected end of input";
constexpr char kAfterOuterObject[] = "Parsing failed - content after the outer object";
constexpr char kTooDeep[] = "Parsing failed - nesting too deep";

struct Parsed
{
    std::unique_ptr<Node> root;
    std::string error; // empty when the parse succeeded

    const GroupingNode& Root() const { return static_cast<const GroupingNode&>(*root); }
    std::string Members() const { return root ? DescribeMembers(Root().children) : "(no root)"; }
};

Parsed Parse(const std::string& body)
{
    Parsed result;
    std::istringstream in(body);
    try {
        ParseSessionBody(in, result.root);
    } catch (const std::runtime_error& error) {
        result.error = error.what();
    }
    return result;
}

struct BodyCase
{
    std::string body;
    std::string members; // the tree under the root, also what a failed parse keeps
    std::string error;
};

TEST(SessionParser, GrammarCases)
{
    const BodyCase cases[] = {
        {"({\"a\":\"x\"})\n", "a=x", ""},
        {R"({"a":1,"b":true,"c":null})", "a=1;b=true;c=null", ""},
        {R"({"a": 1})", "a= 1", ""},
        {R"({"a":1 ,"b":2})", "a=1 ;b=2", ""},
        // White space between tokens, which stays part of a value that is not
        // a string, object or array.
        {"\r\n\t ( { \"a\" : \"x\" , \"b\" : { } , \"w\" : [ { } , {\"x\": 1\n}\t] } )\n",
         "a=x;b{};w[{}{x= 1\n}]", ""},
        {"{}", "", ""},
        {"{\"a\":1,\n\"b\":2}", "a=1;b=2", ""},
        {R"({"q":"say \"hi\""})", R"(q=say "hi")", ""},
        {R"({"u":"a\/b\u00e9"})", R"(u=a\/b\u00e9)", ""},
        // A string ending in an escaped backslash closes at its quote.
        {R"({"p":"C:\\","n":1})", R"(p=C:\\;n=1)", ""},
        {R"({"p":"a\\\"b"})", R"(p=a\\"b)", ""},
        {R"({"w":[{"x":1},{"x":2}]})", "w[{x=1}{x=2}]", ""},
        {R"({"w":[{"x":1},{}]})", "w[{x=1}{}]", ""},
        {R"({"e":[],"o":{}})", "e[];o{}", ""},
        {R"({"w":[{"t":{"u":1},"v":[{"x":1}]}],"z":2})", "w[{t{u=1};v[{x=1}]}];z=2", ""},
        {R"({"n":[5,6]})", "n=5", ""},
        {R"({"n":[007],"m":[ +3]})", "n=7;m=3", ""},
        {R"({"n":[99999999999]})", "n=2147483647", ""},
        {R"({"n":[-5]})", "n=-5", ""},
        // Other arrays are checked and leave no node: of strings, of arrays,
        // beginning with 0 or a literal; inner arrays and strings with
        // brackets are skipped whole.
        {R"({"version":["sessionrestore",1],"a":1})", "a=1", ""},
        {R"({"n":[0,1],"s":[],"m":[[1,[2]],["]"],{"a":[3]}],"b":2})", "s[];b=2", ""},
        {R"({"k":[1,[2,"]["],3],"b":2})", "k=1;b=2", ""},
        {R"({"l":[true,null]})", "", ""},
        // An array of objects keeps the objects' members and skips the rest.
        {R"({"w":[{"x":1},2,"y",[3],{"x":4}, null ]})", "w[{x=1}{x=4}]", ""},
        {"{\"a\":1,\r\n\"b\":\"x\r\ny\"}\r\n", "a=1;b=x\ny", ""},
        {"{\"a\":\"x\ry\"}", "a=x\ry", ""},

        {"", "", "Parsing failed with unexpected character (0)"},
        {R"([{"a":1}])", "", "Parsing failed with unexpected character (0)"},
        {R"({1:2})", "", kBadKey},
        {R"({"a" 1})", "", "Parsing failed with unexpected character (1)"},
        {R"({"a":{"b":1]})", "a{b=1}", "Parsing failed with unexpected character (3)"},
        {R"({"a":{"b":1}{"c":2}})", "a{b=1}", "Parsing failed with unexpected character (4)"},
        {R"({"a":"x" ;"b":1})", "a=x", kBadSeparator},
        {R"({"a":"x")", "a=x", kBadSeparator},
        {"{\"a\":1,\r\"b\":2}", "a=1;b=2", ""},
        {R"({"a":"x"};)", "a=x", kBadSeparator},
        {R"({"a":"x"}})", "a=x", kAfterOuterObject},
        {R"({"a":"x"}])", "a=x", kAfterOuterObject},
        {R"({"a":"x"},"b":1)", "a=x", kAfterOuterObject},
        {R"({"a":1,"b":"x)", "a=1", kUnexpectedEnd},
        {R"({"a":"x\\\"})", "", kUnexpectedEnd},
        {R"({"n":[5,6)", "n=5", kUnexpectedEnd},
        {R"({"n":[[5],[6)", "", kUnexpectedEnd},
        {R"({"n":["a]"}})", "", kUnexpectedEnd},
        {R"({"w":[{"x":1},"y)", "w[{x=1}]", kUnexpectedEnd},
        // A body cut short with objects or arrays still open is no session,
        // also when the cut falls right after a member.
        {R"({"a":"x",)", "a=x", kUnexpectedEnd},
        {R"({"a":"x")"
         "\n",
         "a=x", kUnexpectedEnd},
        {R"({"w":[{"x":1},)", "w[{x=1}]", kUnexpectedEnd},
        {R"({"w":[{"x":1}],"o":{"p":2},)", "w[{x=1}];o{p=2}", kUnexpectedEnd},
        {"{\"a\":\"x\0y\"}"s, "", "Parsing failed - zero byte in input"},
        {"{\"a\":1\0}"s, "a=1", kBadSeparator},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("body: " + c.body);
        const Parsed parsed = Parse(c.body);
        EXPECT_EQ(parsed.error, c.error);
        ASSERT_TRUE(parsed.root);
        EXPECT_EQ(parsed.root->name, "root");
        EXPECT_EQ(parsed.Members(), c.members);
    }
}

TEST(SessionParser, StreamThatIsNotOpenFails)
{
    std::ifstream missing("/nonexistent/vandrel/session");
    std::unique_ptr<Node> root;
    try {
        ParseSessionBody(missing, root);
        FAIL() << "parsed a stream that is not open";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to create ReadBuffer - stream not open");
    }
    EXPECT_FALSE(root);
}

TEST(SessionParser, LookupsAndLeafChildren)
{
    const Parsed parsed = Parse(R"({"a":1,"a":2,"o":{},"w":[{"x":1},{"x":2,"x":3}]})");
    ASSERT_EQ(parsed.error, "");
    const Node* first = parsed.Root().FindChild("a");
    ASSERT_TRUE(first);
    EXPECT_EQ(static_cast<const LeafNode*>(first)->value, "1");
    EXPECT_FALSE(parsed.Root().FindChild("A"));
    EXPECT_FALSE(static_cast<const GroupingNode*>(parsed.Root().FindChild("o"))->FindChild("a"));

    const auto* array = static_cast<const ArrayNode*>(parsed.Root().FindChild("w"));
    ASSERT_EQ(array->type, NodeTypeArray);
    const Node* second = array->FindChild(1, "x");
    ASSERT_TRUE(second);
    EXPECT_EQ(static_cast<const LeafNode*>(second)->value, "2");
    EXPECT_FALSE(array->FindChild(2, "x"));
    EXPECT_FALSE(array->FindChild(0, "y"));

    // The child is handed over even when the leaf refuses it (a leak shows
    // under the sanitizer build).
    LeafNode leaf("l", "v");
    try {
        leaf.AddChild(new LeafNode("c", "v"));
        FAIL() << "a leaf took a child";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Parsing failed - cannot add children to leaf node");
    }
}

// Objects and arrays nested depth deep under the root, alternating.
std::string NestedBody(int depth)
{
    std::string body = "{";
    for (int level = 0; level < depth; ++level)
        body += level % 2 == 1 ? R"("a":[{)" : R"("o":{)";
    body += R"("v":1)";
    for (int level = depth - 1; level >= 0; --level)
        body += level % 2 == 1 ? "}]" : "}";
    return body + "}";
}

TEST(SessionParser, NestingIsBounded)
{
    const struct
    {
        int depth;
        const char* error;
    } cases[] = {{998, ""}, {999, ""}, {1000, kTooDeep}, {100000, kTooDeep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const Parsed parsed = Parse(NestedBody(c.depth));
        EXPECT_EQ(parsed.error, c.error);
    }
}

// Bodies nested far deeper than any session: objects in objects, or arrays
// of objects in arrays, closed or cut off. The parse fails with the nesting
// error instead of exhausting the stack, keeps its partial tree (freed with
// the root), and the file is not read.
TEST(SessionParser, FarTooDeepNestingFails)
{
    constexpr int kDepth = 100000;
    const auto objects = [](bool closed) {
        std::string body;
        for (int i = 0; i < kDepth; ++i)
            body += R"({"a":)";
        return body + "1" + (closed ? std::string(kDepth, '}') : "");
    };
    const auto arrays = [](bool closed) {
        std::string body;
        for (int i = 0; i < kDepth; ++i)
            body += R"({"a":[)";
        body += R"({"b":1})";
        for (int i = 0; closed && i < kDepth; ++i)
            body += "]}";
        return body;
    };
    const std::string numberArrays =
        R"({"a":)" + std::string(kDepth, '[') + "1" + std::string(kDepth, ']') + "}";
    const std::pair<const char*, std::string> bodies[] = {{"closed objects", objects(true)},
                                                          {"open objects", objects(false)},
                                                          {"closed arrays", arrays(true)},
                                                          {"open arrays", arrays(false)},
                                                          {"arrays of arrays", numberArrays}};
    for (const auto& [label, body] : bodies) {
        SCOPED_TRACE(label);
        const Parsed parsed = Parse(body);
        EXPECT_EQ(parsed.error, kTooDeep);
        EXPECT_TRUE(parsed.root);

        const vandrel::test::TempDir dir;
        vandrel::test::WriteFile(dir / "deep.session",
                                 vandrel::test::SessionFileText("deep", "1", body));
        SessionFile file;
        std::string reason;
        EXPECT_FALSE(ReadSessionFile((dir / "deep.session").string(), file, reason));
        EXPECT_NE(reason.find(kTooDeep), std::string::npos) << reason;
    }
}

// Depth of the tree below node, counting objects and arrays.
int TreeDepth(const Node& node)
{
    int deepest = 0;
    const auto visit = [&deepest](const std::vector<Node*>& members) {
        for (const Node* member : members)
            deepest = std::max(deepest, TreeDepth(*member));
    };
    if (node.type == NodeTypeGroup)
        visit(static_cast<const GroupingNode&>(node).children);
    else if (node.type == NodeTypeArray)
        for (const auto& element : static_cast<const ArrayNode&>(node).elements)
            visit(element);
    else
        return 0;
    return deepest + 1;
}

TEST(SessionParser, DeepNestingWithinTheBoundParsesWholly)
{
    std::string objects;
    std::string arrays;
    for (int i = 0; i < 500; ++i) {
        objects += R"({"a":)";
        arrays += R"({"a":[)";
    }
    objects += "1" + std::string(500, '}');
    arrays += R"({"b":1})";
    for (int i = 0; i < 500; ++i)
        arrays += "]}";
    // The outermost object is the root; each array holds its objects itself.
    const std::pair<std::string, int> bodiesAndDepths[] = {{objects, 500}, {arrays, 501}};
    for (const auto& [body, depth] : bodiesAndDepths) {
        const Parsed parsed = Parse(body);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(TreeDepth(*parsed.root), depth);
    }
}

// The failure's offset is where the parse stopped, counted in the input.
TEST(SessionParser, ErrorsTellWhereTheParseStopped)
{
    const std::string pad(100000, 'x');
    const struct
    {
        std::string body;
        std::size_t offset;
    } cases[] = {
        {R"({"a" ;1})", 5},
        {"{\"a\":1,\r\n\"b\":\"x\";}", 16},
        {R"({"p":")" + pad + R"(","b":1])", 6 + pad.size() + 7},
        {R"({"p":")" + pad, 6 + pad.size()},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.body);
        std::unique_ptr<Node> root;
        try {
            ParseSessionBody(in, root);
            ADD_FAILURE() << "parsed " << c.body.substr(0, 20);
        } catch (const SessionParseError& error) {
            EXPECT_EQ(error.Offset(), c.offset) << error.what();
        }
    }
}

// Window ends must not show: every token below is parsed with each of its
// bytes, in turn, landing on the first byte after a read boundary.
TEST(SessionParser, TokensAcrossReadBoundaries)
{
    const struct
    {
        std::string members;
        std::string expected;
    } tokens[] = {
        {R"("s":"q\"r\\\"t\\","e":1)", R"(s=q"r\\"t\\;e=1)"},
        {R"("r":12345,"t":true,"u":null)", "r=12345;t=true;u=null"},
        {"\"g\":{\"h\":{\"i\":1}},\n,\"j\":2", "g{h{i=1}};j=2"},
        {R"("w":[{"x":1},{"x":2}],"y":[5,66,777],"z":[])", "w[{x=1}{x=2}];y=5;z[]"},
        {"\"a\":1,\r\n\"b\":\"x\r\ny\",\"c\":\"p\rq\"", "a=1;b=x\ny;c=p\rq"},
        {R"("o":{},"k":"")", "o{};k="},
    };
    const std::string padOpen = R"({"pad":")";
    const std::string padClose = R"(",)";
    for (const std::size_t boundary : {16384u, 32767u, 32768u, 65536u}) {
        for (const auto& token : tokens) {
            const std::size_t firstStart = boundary - token.members.size() - 1;
            for (std::size_t start = firstStart; start <= boundary + 1; ++start) {
                const std::size_t padSize = start - padOpen.size() - padClose.size();
                SCOPED_TRACE("token " + token.members + " at " + std::to_string(start));
                const Parsed parsed =
                    Parse(padOpen + std::string(padSize, 'x') + padClose + token.members + "}");
                ASSERT_EQ(parsed.error, "");
                const auto& members = parsed.Root().children;
                ASSERT_FALSE(members.empty());
                EXPECT_EQ(static_cast<const LeafNode*>(members.front())->value.size(), padSize);
                EXPECT_EQ(DescribeMembers(std::vector<Node*>(members.begin() + 1, members.end())),
                          token.expected);
            }
        }
    }
}

TEST(SessionParser, TokensLongerThanTheWindow)
{
    std::string written;
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        written += R"(ab\"c\\)";
        text += R"(ab"c\\)";
    }
    const std::string digits(40000, '7');
    const Parsed parsed = Parse(R"({"s":")" + written + "\"," + std::string(40000, '\n') + R"("d":)"
                                + digits + R"(,"e":[{"k":")" + written + "\"}]}");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.Root().children.size(), 3u);
    EXPECT_EQ(static_cast<const LeafNode*>(parsed.Root().FindChild("s"))->value, text);
    EXPECT_EQ(static_cast<const LeafNode*>(parsed.Root().FindChild("d"))->value, digits);
    const auto* array = static_cast<const ArrayNode*>(parsed.Root().FindChild("e"));
    const Node* key = array->FindChild(0, "k");
    ASSERT_TRUE(key);
    EXPECT_EQ(static_cast<const LeafNode*>(key)->value, text);
}

} // namespace
