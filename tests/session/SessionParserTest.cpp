#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/Node.h"
#include "SessionDescriptions.h"
#include "SessionReading.h"
#include "TestSupport.h"
#include "session/ByteSources.h"
#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"
#include "session/SessionParser.h"

using namespace vandrel;

using namespace std::string_literals;

namespace {

constexpr ReadError kOk = ReadError::None;
constexpr ReadError kBadStart = ReadError::BodyBadStart;
constexpr ReadError kBadName = ReadError::BodyBadMemberName;
constexpr ReadError kNoColon = ReadError::BodyNoColon;
constexpr ReadError kBadValue = ReadError::BodyBadValue;
constexpr ReadError kBadSeparator = ReadError::BodyBadSeparator;
constexpr ReadError kUnexpectedEnd = ReadError::BodyUnexpectedEnd;
constexpr ReadError kZeroByte = ReadError::BodyZeroByte;
constexpr ReadError kAfterOuterObject = ReadError::BodyAfterOuterObject;
constexpr ReadError kTooDeep = ReadError::BodyTooDeep;

struct Parsed
{
    std::unique_ptr<Node> root;
    ReadError error = kOk;
    std::uint64_t offset = 0; // where the parse stopped, when it failed

    const GroupingNode& Root() const { return static_cast<const GroupingNode&>(*root); }
    std::string Members() const { return root ? DescribeMembers(Root().children) : "(no root)"; }
};

// Runs read(root) and records where it failed.
template <typename Read>
Parsed ParseWith(Read read)
{
    Parsed result;
    try {
        read(result.root);
    } catch (const SessionParseError& error) {
        result.error = error.Code();
        result.offset = error.Offset();
    }
    return result;
}

Parsed Parse(const std::string& body)
{
    std::istringstream in(body);
    return ParseWith([&in](std::unique_ptr<Node>& root) { ParseSessionBody(in, root); });
}

// The parse that keeps only the members nodes asks for.
Parsed ParseKept(const std::string& body, BodyNodes nodes)
{
    MemorySource source(body.data(), body.size());
    ReadBuffer input(source);
    return ParseWith(
        [&input, nodes](std::unique_ptr<Node>& root) { ParseSessionBody(input, root, nodes); });
}

struct BodyCase
{
    std::string body;
    std::string members; // the tree under the root, also what a failed parse keeps
    ReadError error;
    std::uint64_t offset; // of the failure
};

// Every body is read in each mode of keeping members: what is accepted, and
// where a failure stops, must not depend on which members are kept.
TEST(SessionParser, GrammarCases)
{
    const BodyCase cases[] = {
        {"({\"a\":\"x\"})\n", "a=x", kOk, 0},
        // A closing parenthesis without its opening one is more than the object.
        {R"({"a":"x"}))", "a=x", kAfterOuterObject, 9},
        {R"({"a":1,"b":true,"c":false,"d":null})", "a=1;b=true;c=false;d=null", kOk, 0},
        {R"({"a":-0.5e+10,"b":0,"c":12E-3,"d":-7})", "a=-0.5e+10;b=0;c=12E-3;d=-7", kOk, 0},
        // A number or literal is kept as written, white space around it too.
        {R"({"a": 1})", "a= 1", kOk, 0},
        {R"({"a":1 ,"b": null })", "a=1 ;b= null ", kOk, 0},
        {"\r\n\t ( { \"a\" : \"x\" , \"b\" : { } , \"w\" : [ { } , {\"x\": 1\n}\t] } )\n",
         "a=x;b{};w[{}{x= 1\n}]", kOk, 0},
        {"{}", "", kOk, 0},
        {"{\"a\":1,\n\"b\":2}", "a=1;b=2", kOk, 0},
        {"{\"a\":1,\r\"b\":2}", "a=1;b=2", kOk, 0},
        {R"({"q":"say \"hi\""})", R"(q=say "hi")", kOk, 0},
        {R"({"u":"a\/b\u00e9"})", R"(u=a\/b\u00e9)", kOk, 0},
        // A string ending in an escaped backslash closes at its quote.
        {R"({"p":"C:\\","n":1})", R"(p=C:\\;n=1)", kOk, 0},
        {R"({"p":"a\\\"b"})", R"(p=a\\"b)", kOk, 0},
        {R"({"w":[{"x":1},{"x":2}]})", "w[{x=1}{x=2}]", kOk, 0},
        {R"({"w":[{"x":1},{}]})", "w[{x=1}{}]", kOk, 0},
        {R"({"e":[],"o":{}})", "e[];o{}", kOk, 0},
        {R"({"w":[{"t":{"u":1},"v":[{"x":1}]}],"z":2})", "w[{t{u=1};v[{x=1}]}];z=2", kOk, 0},
        // An array whose first element is a number stands for that number.
        {R"({"n":[1,2]})", "n=1", kOk, 0},
        {R"({"n":[ 7 ],"m":[1.5e3,"x"]})", "n=7;m=1", kOk, 0},
        {R"({"n":[99999999999]})", "n=2147483647", kOk, 0},
        {R"({"n":[-5]})", "n=-5", kOk, 0},
        // Other arrays are checked and leave no node: of strings, of arrays,
        // beginning with 0 or a literal.
        {R"({"version":["sessionrestore",1],"a":1})", "a=1", kOk, 0},
        {R"({"n":[0,1],"s":[],"m":[[1,[2]],["]"],{"a":[3]}],"b":2})", "s[];b=2", kOk, 0},
        {R"({"k":[1,[2,"]["],3],"b":2})", "k=1;b=2", kOk, 0},
        {R"({"l":[true,false,null],"e":[[],{}]})", "", kOk, 0},
        // An array of objects keeps the objects' members and skips the rest.
        {R"({"w":[{"x":1},2,"y",[3],{"x":4}, null ]})", "w[{x=1}{x=4}]", kOk, 0},
        {"{\"a\":1,\r\n\"b\":\"x\r\ny\"}\r\n", "a=1;b=x\ny", kOk, 0},
        {"{\"a\":\"x\ry\"}", "a=x\ry", kOk, 0},

        {"", "", kBadStart, 0},
        {R"([{"a":1}])", "", kBadStart, 0},
        {R"({1:2})", "", kBadName, 1},
        {R"({"a" 1})", "", kNoColon, 5},
        {R"({"a":{"b":1]})", "a{b=1}", kBadSeparator, 11},
        {R"({"a":{"b":1}{"c":2}})", "a{b=1}", kBadSeparator, 12},
        {R"({"a":"x" ;"b":1})", "a=x", kBadSeparator, 9},
        {"{\"a\":\"x\")", "a=x", kBadSeparator, 8},
        {R"({"a":1 2})", "a=1 ", kBadSeparator, 7},
        {R"({"a":1,,"b":2})", "a=1", kBadName, 7},
        {R"({"a":1,})", "a=1", kBadName, 7},
        {R"({"a":[1,]})", "a=1", kBadValue, 8},
        {R"({"a":"x"};)", "a=x", kAfterOuterObject, 9},
        {R"({"a":"x"}})", "a=x", kAfterOuterObject, 9},
        {R"({"a":"x"}])", "a=x", kAfterOuterObject, 9},
        {R"({"a":"x"},"b":1)", "a=x", kAfterOuterObject, 9},
        {R"(({"a":"x"})))", "a=x", kAfterOuterObject, 11},
        // A value that is missing or not JSON's.
        {R"({"a":,"b":1})", "", kBadValue, 5},
        {R"({"a":})", "", kBadValue, 5},
        {R"({"a":]})", "", kBadValue, 5},
        {R"({"a"::1})", "", kBadValue, 5},
        {R"({"a":x})", "", kBadValue, 5},
        {R"({"a":+1})", "", kBadValue, 5},
        {R"({"a":.5})", "", kBadValue, 5},
        {R"({"a":-})", "", kBadValue, 6},
        {R"({"a":1.})", "", kBadValue, 7},
        {R"({"a":1e})", "", kBadValue, 7},
        {R"({"a":tru})", "", kBadValue, 8},
        {R"({"a":NaN})", "", kBadValue, 5},
        {R"({"a":01})", "a=0", kBadSeparator, 6},
        {R"({"a":truex})", "a=true", kBadSeparator, 9},
        {R"({"a":0x10})", "a=0", kBadSeparator, 6},
        // Arrays of numbers are read by the same rule, kept or not.
        {R"({"a":[3x]})", "a=3", kBadSeparator, 7},
        {R"({"a":[3,,]})", "a=3", kBadValue, 8},
        {R"({"a":[3"]})", "a=3", kBadSeparator, 7},
        {R"({"n":[007]})", "", kBadSeparator, 7},
        {R"({"m":[+3]})", "", kBadValue, 6},
        {R"({"n":["a]"}})", "", kBadSeparator, 10},
        // Found by fuzzing: each was read while a member nobody keeps was
        // skipped loosely.
        {R"({"":[3"],"":[1"]})", "=3", kBadSeparator, 6},
        {R"({"x":[3"],"y":[1"]})", "x=3", kBadSeparator, 7},
        {"{\"windows\":[{\"tabs\":[{\"\":]\"_closedTabs\":[:],\"_closedTabs\":,\"width\"\n:1,"
         "\"height\":7,\"screenX\":4,\"screenY\":0]}",
         "windows[{tabs[{}]}]", kBadValue, 25},
        // A repeated member is checked like any other.
        {R"({"x":1,"x":]})", "x=1", kBadValue, 11},

        {R"({"a":1,"b":"x)", "a=1", kUnexpectedEnd, 13},
        {R"({"a":"x")", "a=x", kUnexpectedEnd, 8},
        {R"({"a":"x\\\"})", "", kUnexpectedEnd, 12},
        {R"({"n":[5,6)", "n=5", kUnexpectedEnd, 9},
        {R"({"n":[[5],[6)", "", kUnexpectedEnd, 12},
        {R"({"w":[{"x":1},"y)", "w[{x=1}]", kUnexpectedEnd, 16},
        {R"({"a":nul)", "", kUnexpectedEnd, 8},
        // A body cut short with objects or arrays still open is no session,
        // also when the cut falls right after a member.
        {R"({"a":"x",)", "a=x", kUnexpectedEnd, 9},
        {"{\"a\":\"x\"\n", "a=x", kUnexpectedEnd, 9},
        {R"({"w":[{"x":1},)", "w[{x=1}]", kUnexpectedEnd, 14},
        {R"({"w":[{"x":1}],"o":{"p":2},)", "w[{x=1}];o{p=2}", kUnexpectedEnd, 27},
        {"{\"a\":\"x\0y\"}"s, "", kZeroByte, 7},
        {"{\"a\":1\0}"s, "a=1", kZeroByte, 6},
        {"{\"a\":1}\0"s, "a=1", kZeroByte, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("body: " + c.body);
        const Parsed parsed = Parse(c.body);
        EXPECT_EQ(parsed.error, c.error);
        if (c.error != kOk) {
            EXPECT_EQ(parsed.offset, c.offset);
        }
        ASSERT_TRUE(parsed.root);
        EXPECT_EQ(parsed.root->name, "root");
        EXPECT_EQ(parsed.Members(), c.members);
        for (const BodyNodes nodes :
             {BodyNodes::SessionMembers, BodyNodes::SessionAndClosedMembers}) {
            const Parsed kept = ParseKept(c.body, nodes);
            EXPECT_EQ(kept.error, parsed.error);
            EXPECT_EQ(kept.offset, parsed.offset);
        }
    }
}

// The first member of a name is the one read, whichever members are kept,
// also when it leaves no node (a list that is not one of objects).
TEST(SessionParser, RepeatedMembersFirstWins)
{
    const struct
    {
        std::string body;
        std::string whole;   // every member kept
        std::string session; // the session's members, with the closed ones
    } cases[] = {
        {R"({"a":1,"a":{"b":2},"b":[1],"b":[],"c":{"d":1,"d":2}})", "a=1;b=1;c{d=1}", ""},
        {R"({"selectedWindow":2,"selectedWindow":1,"windows":[{"width":5,"width":6,"tabs":[)"
         R"({"index":1,"index":2,"entries":[{"url":"u","url":"v"}]}]}],"windows":[]})",
         "selectedWindow=2;windows[{width=5;tabs[{index=1;entries[{url=u}]}]}]",
         "selectedWindow=2;windows[{width=5;tabs[{index=1;entries[{url=u}]}]}]"},
        {R"({"windows":[{"_closedTabs":["x"],"_closedTabs":[{"state":{"index":1}}],"tabs":[]}]})",
         "windows[{tabs[]}]", "windows[{tabs[]}]"},
        {R"({"windows":{"x":1},"windows":[{"tabs":[]}]})", "windows{x=1}", "windows{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("body: " + c.body);
        const Parsed whole = Parse(c.body);
        ASSERT_EQ(whole.error, kOk);
        EXPECT_EQ(whole.Members(), c.whole);
        const Parsed kept = ParseKept(c.body, BodyNodes::SessionAndClosedMembers);
        ASSERT_EQ(kept.error, kOk);
        EXPECT_EQ(kept.Members(), c.session);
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
    ASSERT_EQ(parsed.error, kOk);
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

// Objects and arrays nested depth deep under the root, alternating: an
// object opens one container, an array of objects two.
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

// 666 levels open 1 + 333 + 2 * 333 = 1000 containers; the next level's
// object would be the 1001st, at byte 1 + 333 * 5 + 333 * 6 + 4.
TEST(SessionParser, NestingIsBounded)
{
    const struct
    {
        int depth;
        ReadError error;
    } cases[] = {{665, kOk}, {666, kOk}, {667, kTooDeep}, {100000, kTooDeep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const Parsed parsed = Parse(NestedBody(c.depth));
        EXPECT_EQ(parsed.error, c.error);
        if (c.error == kTooDeep) {
            EXPECT_EQ(parsed.offset, 3668u);
        }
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
    // Where the 1001st container opens: the 1001st object; the object of
    // the 501st {"a":[ (the 500 before open 1000); the 1000th bracket.
    const struct
    {
        const char* label;
        std::string body;
        std::uint64_t offset;
    } cases[] = {{"closed objects", objects(true), 1000 * 5},
                 {"open objects", objects(false), 1000 * 5},
                 {"closed arrays", arrays(true), 500 * 6},
                 {"open arrays", arrays(false), 500 * 6},
                 {"arrays of arrays", numberArrays, 5 + 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Parsed parsed = Parse(c.body);
        EXPECT_EQ(parsed.error, kTooDeep);
        EXPECT_EQ(parsed.offset, c.offset);
        EXPECT_TRUE(parsed.root);

        const vandrel::test::TempDir dir;
        const std::string header = vandrel::test::SessionFileText("deep", "1", "");
        vandrel::test::WriteFile(dir / "deep.session",
                                 vandrel::test::SessionFileText("deep", "1", c.body));
        EXPECT_EQ(vandrel::test::Fields(vandrel::test::ReadPath(dir / "deep.session").failure),
                  vandrel::test::Fields(vandrel::test::AtByte(kTooDeep, header.size() + c.offset)));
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
    for (int i = 0; i < 500; ++i)
        objects += R"({"a":)";
    for (int i = 0; i < 499; ++i)
        arrays += R"({"a":[)";
    objects += "1" + std::string(500, '}');
    arrays += R"({"b":1})";
    for (int i = 0; i < 499; ++i)
        arrays += "]}";
    // The outermost object is the root; each array holds its objects itself.
    // The arrays open 2 * 499 + 1 containers at the deepest.
    const std::pair<std::string, int> bodiesAndDepths[] = {{objects, 500}, {arrays, 500}};
    for (const auto& [body, depth] : bodiesAndDepths) {
        const Parsed parsed = Parse(body);
        ASSERT_EQ(parsed.error, kOk);
        EXPECT_EQ(TreeDepth(*parsed.root), depth);
    }
}

// The failure's offset is where the parse stopped, counted in the input,
// also past the first window and with CR LF pairs read as one byte.
TEST(SessionParser, ErrorsTellWhereTheParseStopped)
{
    const std::string pad(100000, 'x');
    const struct
    {
        std::string body;
        ReadError error;
        std::size_t offset;
    } cases[] = {
        {R"({"a" ;1})", kNoColon, 5},
        {"{\"a\":1,\r\n\"b\":\"x\";}", kBadSeparator, 16},
        {R"({"p":")" + pad + R"(","b":1])", kBadSeparator, 6 + pad.size() + 7},
        {R"({"p":")" + pad, kUnexpectedEnd, 6 + pad.size()},
        {R"({"p":")" + pad + R"(","b":[1,2,x])", kBadValue, 6 + pad.size() + 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 20));
        const Parsed parsed = Parse(c.body);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.offset, c.offset);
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
        {"\"g\":{\"h\":{\"i\":1}},\n\"j\":2", "g{h{i=1}};j=2"},
        {R"("l":[true,false,null,-1.25e-3],"m":[12,"s",[]])", "m=12"},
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
                ASSERT_EQ(parsed.error, kOk);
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
    ASSERT_EQ(parsed.error, kOk);
    ASSERT_EQ(parsed.Root().children.size(), 3u);
    EXPECT_EQ(static_cast<const LeafNode*>(parsed.Root().FindChild("s"))->value, text);
    EXPECT_EQ(static_cast<const LeafNode*>(parsed.Root().FindChild("d"))->value, digits);
    const auto* array = static_cast<const ArrayNode*>(parsed.Root().FindChild("e"));
    const Node* key = array->FindChild(0, "k");
    ASSERT_TRUE(key);
    EXPECT_EQ(static_cast<const LeafNode*>(key)->value, text);
}

} // namespace
