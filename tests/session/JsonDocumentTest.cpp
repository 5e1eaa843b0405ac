// The JSON document reader: values, string decoding, every failure with its
// offset, the limits, and agreement with nlohmann's reader on valid text.
#include <sys/mman.h>

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "session/BodyLimits.h"
#include "session/JsonDocument.h"

using namespace vandrel;
using namespace std::string_literals;

namespace {

// The tree in a short form written out by hand in the cases: numbers as
// #text, strings as 'text' (decoded), members as name:value.
std::string Describe(JsonValue value)
{
    // Text is filled only by the two container cases, which describe each element recursively and
    // put a comma before every element but the first.
    std::string text;
    switch (value.Type()) {
    case JsonType::Absent:
        return "absent";
    case JsonType::Null:
        return "null";
    case JsonType::False:
        return "false";
    case JsonType::True:
        return "true";
    case JsonType::Number:
        // A number is shown as its source text, so "-12.5e+3" stays as written and is not
        // normalized.
        return "#" + std::string(value.Text());
    case JsonType::String:
        return "'" + std::string(value.Text()) + "'";
    case JsonType::Array:
        for (std::size_t i = 0; i < value.Size(); ++i)
            text += (i ? "," : "") + Describe(value.At(i));
        return "[" + text + "]";
    case JsonType::Object:
        for (std::size_t i = 0; i < value.Size(); ++i)
            text += (i ? ","s : ""s) + std::string(value.NameAt(i)) + ":" + Describe(value.At(i));
        return "{" + text + "}";
    }
    // Reached only for a type value outside the cases above.
    return "?";
}

// Returns the tree's short form, or "failed at" and the failure's byte offset, so one string
// comparison checks either outcome.
std::string Parsed(const std::string& text)
{
    JsonDocument document;
    ReadFailure failure;
    if (!document.Parse(text, failure))
        return "failed at " + std::to_string(failure.offset);
    return Describe(document.Root());
}

// Surrounding whitespace is skipped, a leading UTF-8 byte order mark is dropped, and a repeated
// member name yields both members in source order.
TEST(JsonDocument, ReadsEveryKindOfValueKeepingMemberOrder)
{
    const struct
    {
        std::string text;
        std::string tree;
    } cases[] = {
        {"0", "#0"},
        {" \t\r\n-12.5e+3 ", "#-12.5e+3"},
        {"1E-2", "#1E-2"},
        {"-0", "#-0"},
        {R"("")", "''"},
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"[ 1 , [ ] , { } , \"x\" , null ]", "[#1,[],{},'x',null]"},
        {R"({"z":1,"a":{"m":[true,false]},"b":"t"})", "{z:#1,a:{m:[true,false]},b:'t'}"},
        {R"({"a":1,"a":2})", "{a:#1,a:#2}"},
        {R"({"":""})", "{:''}"},
        {"[[[[]]],[[1]]]", "[[[[]]],[[#1]]]"},
        {"\xEF\xBB\xBF{\"bom\":1}", "{bom:#1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parsed(c.text), c.tree);
    }
}

TEST(JsonDocument, DecodesStringsAndRepairsWhatABrowserRepairs)
{
    const struct
    {
        std::string literal;
        std::string decoded;
    } cases[] = {
        {R"("plain text")", "plain text"},
        {R"("\" \\ \/ \b \f \n \r \t")", "\" \\ / \b \f \n \r \t"},
        {R"("caf\u00e9 \u00C9 \u20ac \u0041")", "caf\xC3\xA9 \xC3\x89 \xE2\x82\xAC A"},
        {R"("\u0000!")", "\0!"s},
        {R"("\ud83d\ude00\uDBFF\uDFFF")", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        // A lone surrogate, either half, becomes U+FFFD; the next escape is
        // read on its own.
        {R"("a\ud83d")", "a\xEF\xBF\xBD"},
        {R"("\ude00b")",
         "\xEF\xBF\xBD"
         "b"},
        {R"("\ud83d\u0041")",
         "\xEF\xBF\xBD"
         "A"},
        {R"("\ud83d\ud83d\ude00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        // Raw UTF-8 is kept; each ill-formed sequence's maximal part becomes
        // one U+FFFD.
        {"\"Z\xC3\xBCrich \xE6\x97\xA5 \xF0\x9F\x98\x80\"",
         "Z\xC3\xBCrich \xE6\x97\xA5 \xF0\x9F\x98\x80"},
        {"\"\xFF\xC0\xAF\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\"\xE6\x97x\"", "\xEF\xBF\xBDx"},
        {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\"\xF0\x9F\x98\"", "\xEF\xBF\xBD"},
        {"\"\x7F\"", "\x7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        JsonDocument document;
        ReadFailure failure;
        // The failure's code is printed when a literal that should parse does not.
        ASSERT_TRUE(document.Parse(c.literal, failure)) << static_cast<int>(failure.code);
        EXPECT_EQ(document.Root().Type(), JsonType::String);
        EXPECT_EQ(document.Root().Text(), c.decoded);
    }
}

TEST(JsonDocument, FailsWithTheCodeAndTheByteWhereTheTextBreaks)
{
    const struct
    {
        std::string text;
        ReadError code;
        std::uint64_t offset;
    } cases[] = {
        {"", ReadError::JsonUnexpectedEnd, 0},
        {"  ", ReadError::JsonUnexpectedEnd, 2},
        {"[1", ReadError::JsonUnexpectedEnd, 2},
        {R"({"a":)", ReadError::JsonUnexpectedEnd, 5},
        {R"(["abc)", ReadError::JsonUnexpectedEnd, 5},
        {R"(["a\)", ReadError::JsonUnexpectedEnd, 4},
        {R"(["\u12)", ReadError::JsonUnexpectedEnd, 2},
        {R"({"a")", ReadError::JsonUnexpectedEnd, 4},
        {"nul", ReadError::JsonBadValue, 0},
        {"[1,]", ReadError::JsonBadValue, 3},
        {"[,1]", ReadError::JsonBadValue, 1},
        {"{'a':1}", ReadError::JsonBadMemberName, 1},
        {R"({"a":1,})", ReadError::JsonBadMemberName, 7},
        {"{1:2}", ReadError::JsonBadMemberName, 1},
        {R"({"a" 1})", ReadError::JsonNoColon, 5},
        {"[1 2]", ReadError::JsonBadSeparator, 3},
        {R"({"a":1]})", ReadError::JsonBadSeparator, 6},
        {"[1}", ReadError::JsonBadSeparator, 2},
        {"{} {}", ReadError::JsonAfterValue, 3},
        {"1 x", ReadError::JsonAfterValue, 2},
        {"[01]", ReadError::JsonBadNumber, 1},
        {"[-]", ReadError::JsonBadNumber, 1},
        {"[1.]", ReadError::JsonBadNumber, 1},
        {"[.5]", ReadError::JsonBadValue, 1},
        {"[1e]", ReadError::JsonBadNumber, 1},
        {"[+1]", ReadError::JsonBadValue, 1},
        {"[NaN]", ReadError::JsonBadValue, 1},
        {"[\"a\tb\"]", ReadError::JsonControlInString, 3},
        {"[\"a\0b\"]"s, ReadError::JsonControlInString, 3},
        {"[\"a\nb\"]", ReadError::JsonControlInString, 3},
        {R"(["a\x"])", ReadError::JsonBadEscape, 3},
        {R"(["\u12zz"])", ReadError::JsonBadEscape, 2},
        {R"(["\U0041"])", ReadError::JsonBadEscape, 2},
        {"[1]\0"s, ReadError::JsonAfterValue, 3},
        {"\xEF\xBB", ReadError::JsonBadValue, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument document;
        ReadFailure failure;
        EXPECT_FALSE(document.Parse(c.text, failure));
        EXPECT_EQ(failure.code, c.code);
        EXPECT_EQ(failure.offset, c.offset);
        // After a failure Root() yields a value that tests false, and every failure has some text.
        EXPECT_FALSE(document.Root());
        EXPECT_FALSE(ReadFailureText(failure).empty());
    }
}

TEST(JsonDocument, TakesContainersOpenUpToTheLimitAndFailsAtTheOneBeyond)
{
    // kMaxBodyDepth arrays nested inside each other, the most the reader takes.
    const std::string deepest = std::string(kMaxBodyDepth, '[') + std::string(kMaxBodyDepth, ']');
    JsonDocument document;
    ReadFailure failure;
    ASSERT_TRUE(document.Parse(deepest, failure));
    JsonValue inner = document.Root();
    // kMaxBodyDepth - 1 steps down from the root reach the innermost array, which must be empty.
    for (std::size_t depth = 1; depth < kMaxBodyDepth; ++depth)
        inner = inner.At(0);
    EXPECT_TRUE(inner.Is(JsonType::Array));
    EXPECT_EQ(inner.Size(), 0u);

    // One object plus kMaxBodyDepth arrays is one container too many. The object's prefix {"a": is
    // 5 bytes, so the last "[" and the failure sit at byte 5 + kMaxBodyDepth - 1. The same
    // document is parsed again here after a success.
    const std::string tooDeep = "{\"a\":" + std::string(kMaxBodyDepth, '[');
    EXPECT_FALSE(document.Parse(tooDeep, failure));
    EXPECT_EQ(failure.code, ReadError::JsonTooDeep);
    EXPECT_EQ(failure.offset, 5 + kMaxBodyDepth - 1);
}

TEST(JsonDocument, RefusesADocumentBeyondItsLimitBeforeReadingIt)
{
    // Reserved, never touched: the limit is checked before the first byte.
    const std::size_t size = kMaxJsonDocumentSize + 1;
    // The view is one byte longer than kMaxJsonDocumentSize, the smallest size the limit refuses.
    void* pages =
        mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    JsonDocument document;
    ReadFailure failure;
    EXPECT_FALSE(document.Parse(std::string_view(static_cast<const char*>(pages), size), failure));
    EXPECT_EQ(failure.code, ReadError::JsonTooLarge);
    EXPECT_EQ(failure.number, 1024u);
    munmap(pages, size);
}

TEST(JsonDocument, AnswersEachAccessorAsItsContractSays)
{
    JsonDocument document;
    ReadFailure failure;
    ASSERT_TRUE(document.Parse(
        R"({"id":"x","n":[1700000000123,-7,2.5,1e2,9223372036854775808,1e999],"id":"y","t":true})",
        failure));
    const JsonValue root = document.Root();
    // Size counts both "id" members, so the object holds 4 and the second "id" is at index 2.
    EXPECT_EQ(root.Size(), 4u);
    EXPECT_EQ(root.NameAt(2), "id");
    EXPECT_EQ(root.Member("id").Text(), "y"); // the last of a repeated name
    // Offset is the byte where the value begins: the "[" after {"id":"x","n": is byte 14.
    EXPECT_EQ(root.Member("n").Offset(), 14u);
    EXPECT_TRUE(root.Member("t").Is(JsonType::True));
    // A missing member yields a value that tests false, and Member and At called on it also give
    // false values.
    EXPECT_FALSE(root.Member("missing"));
    EXPECT_FALSE(root.Member("missing").Member("deeper").At(0));
    EXPECT_FALSE(root.At(4));
    EXPECT_EQ(root.NameAt(4), "");

    const JsonValue numbers = root.Member("n");
    // Integer answers only for a number with no fraction or exponent that fits a signed 64-bit
    // value. 1e2 equals 100 yet gives no integer, and 9223372036854775808 is one past the largest.
    EXPECT_EQ(numbers.At(0).Integer(), 1700000000123);
    EXPECT_EQ(numbers.At(1).Integer(), -7);
    EXPECT_EQ(numbers.At(2).Integer(), std::nullopt);
    EXPECT_EQ(numbers.At(2).Number(), 2.5);
    EXPECT_EQ(numbers.At(3).Integer(), std::nullopt);
    EXPECT_EQ(numbers.At(3).Number(), 100.0);
    EXPECT_EQ(numbers.At(4).Integer(), std::nullopt); // beyond 64 bits
    // 1e999 does not fit a double, so Number gives nothing as well; a string answers neither
    // Integer nor Number.
    EXPECT_EQ(numbers.At(5).Number(), std::nullopt);
    EXPECT_EQ(root.Member("id").Integer(), std::nullopt);
    EXPECT_EQ(root.Member("id").Number(), std::nullopt);

    // An array has no members, whatever the name asked for.
    ASSERT_TRUE(document.Parse(R"([""])", failure));
    // NameAt on an array gives an empty name, even for an index that holds an element.
    EXPECT_FALSE(document.Root().Member(""));
    EXPECT_EQ(document.Root().NameAt(0), "");
    EXPECT_EQ(document.Root().At(0).Text(), "");
}

TEST(JsonDocument, ReadsValidTextAsNlohmannDoes)
{
    const std::string texts[] = {
        R"({"collections":[{"id":3,"title":"Work \u00e9","folders":[{"links":[
            {"url":"https://a.test/?q=\"x\"","title":"A\nB","active":true}]}]}],
            "type":"nxs.json.v2","n":[0,-1,1.5e-3,{}]})",
        R"([{"windows":{"12":{"100":{"url":"about:blank","pinned":false}}},"tag":["a","b"],
            "date":1700000000000}])",
    };
    for (const std::string& text : texts) {
        JsonDocument document;
        ReadFailure failure;
        ASSERT_TRUE(document.Parse(text, failure));
        // Rebuilt as nlohmann's tree, member order kept.
        const auto rebuilt = [](const auto& self, JsonValue value) -> nlohmann::ordered_json {
            switch (value.Type()) {
            case JsonType::Null:
                return nullptr;
            case JsonType::False:
            case JsonType::True:
                return value.Is(JsonType::True);
            case JsonType::Number:
                return nlohmann::ordered_json::parse(value.Text());
            case JsonType::String:
                return std::string(value.Text());
            case JsonType::Array: {
                auto array = nlohmann::ordered_json::array();
                for (std::size_t i = 0; i < value.Size(); ++i)
                    array.push_back(self(self, value.At(i)));
                return array;
            }
            // Objects fall here, together with any type not listed above.
            default: {
                auto object = nlohmann::ordered_json::object();
                for (std::size_t i = 0; i < value.Size(); ++i)
                    object[std::string(value.NameAt(i))] = self(self, value.At(i));
                return object;
            }
            }
        };
        EXPECT_EQ(rebuilt(rebuilt, document.Root()), nlohmann::ordered_json::parse(text));
    }
}

} // namespace
