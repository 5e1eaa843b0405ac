#include "session/SessionParser.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "session/DecimalPrefix.h"
#include "session/ReadBuffer.h"

namespace {

// Containers open at once, the root included. The tree is freed by recursive
// destructors, so its depth must stay far below what the stack can take.
constexpr std::size_t kMaxOpenContainers = 1000;

constexpr char kBadStart[] = "Parsing failed with unexpected character (0)";
constexpr char kBadKey[] = "Parsing failed with unexpected character";
constexpr char kNoColon[] = "Parsing failed with unexpected character (1)";
constexpr char kBadNumberArray[] = "Parsing failed with unexpected character (2)";
constexpr char kCloseNotArray[] = "Parsing failed with unexpected character (3)";
constexpr char kOpenNotArray[] = "Parsing failed with unexpected character (4)";
constexpr char kBadSeparator[] = "Parsing failed with unexpected character (5)";
constexpr char kUnexpectedEnd[] = "Parsing failed - unexpected end of input";
constexpr char kZeroByte[] = "Parsing failed - zero byte in input";
constexpr char kAfterOuterObject[] = "Parsing failed - content after the outer object";
constexpr char kTooDeep[] = "Parsing failed - nesting too deep";

[[noreturn]] void Fail(const char* message)
{
    throw std::runtime_error(message);
}

class Parser
{
public:
    Parser(ReadBuffer& input, GroupingNode& root) : m_input(input), m_open{&root} {}

    void Parse()
    {
        ReadStart();
        for (;;) {
            if (ReadMember())
                continue; // a container was opened: its first member follows directly
            ReadSeparatorRun();
            if (m_input.AtEnd())
                return;
        }
    }

private:
    void ReadStart()
    {
        if (m_input.Peek() == '(')
            m_input.Advance();
        if (m_input.Take() != '{')
            Fail(kBadStart);
    }

    // One "key":value member; true when the value opened a container.
    bool ReadMember()
    {
        if (m_open.empty())
            Fail(kAfterOuterObject);
        if (m_input.Take() != '"')
            Fail(kBadKey);
        std::string key = ReadQuotedRest();
        if (m_input.Take() != ':')
            Fail(kNoColon);

        switch (m_input.Peek()) {
        case '{':
            m_input.Advance();
            if (m_input.Peek() == '}') {
                m_input.Advance();
                Add(std::make_unique<GroupingNode>(std::move(key)));
                return false;
            }
            Open(std::make_unique<GroupingNode>(std::move(key)));
            return true;
        case '[':
            m_input.Advance();
            return ReadArray(std::move(key));
        case '"':
            m_input.Advance();
            Add(std::make_unique<LeafNode>(std::move(key), ReadQuotedRest()));
            return false;
        default:
            Add(std::make_unique<LeafNode>(std::move(key), ReadRawScalar()));
            return false;
        }
    }

    // After the '[': an array of objects, an empty array, or a number array
    // that stands for its first number.
    bool ReadArray(std::string key)
    {
        if (m_input.Peek() == ']') {
            m_input.Advance();
            Add(std::make_unique<ArrayNode>(std::move(key)));
            return false;
        }
        if (m_input.Peek() == '{') {
            m_input.Advance();
            auto array = std::make_unique<ArrayNode>(std::move(key));
            array->BeginElement();
            Open(std::move(array));
            return true;
        }
        const std::int32_t first = ReadDecimalPrefix(m_input);
        if (first == 0)
            Fail(kBadNumberArray);
        Add(std::make_unique<LeafNode>(std::move(key), std::to_string(first)));
        if (first < 0)
            Fail(kBadSeparator); // the separator run would start on a digit
        SkipPastClosingBracket();
        return false;
    }

    void SkipPastClosingBracket()
    {
        for (;;) {
            if (m_input.AtEnd())
                Fail(kUnexpectedEnd);
            const char byte = m_input.Take();
            if (byte == ']')
                return;
            if (byte == '\0')
                Fail(kZeroByte);
        }
    }

    // The text of a quoted string whose opening quote is consumed, up to and
    // consuming the closing quote. A quote is escaped when an odd number of
    // backslashes stands right before it; it then replaces the last of them.
    std::string ReadQuotedRest()
    {
        std::string text;
        std::size_t backslashes = 0;
        for (;;) {
            if (m_input.AtEnd())
                Fail(kUnexpectedEnd);
            const char byte = m_input.Take();
            if (byte == '\0')
                Fail(kZeroByte);
            if (byte == '"') {
                if (backslashes % 2 == 0)
                    return text;
                text.back() = '"';
                backslashes = 0;
                continue;
            }
            backslashes = byte == '\\' ? backslashes + 1 : 0;
            text.push_back(byte);
        }
    }

    // Everything up to the next '}', ']' or ',' unchanged; a zero byte or the
    // end of input stops it too and is left to the separator run.
    std::string ReadRawScalar()
    {
        std::string text;
        for (char byte = m_input.Peek(); byte != '}' && byte != ']' && byte != ',' && byte != '\0';
             byte = m_input.Peek()) {
            text.push_back(byte);
            m_input.Advance();
        }
        return text;
    }

    // Closes containers and begins array elements up to the next key; the
    // first byte is always judged, so a value must be followed by a separator.
    void ReadSeparatorRun()
    {
        do {
            ApplySeparator(m_input.Peek());
            m_input.Advance();
        } while (!m_input.AtEnd() && m_input.Peek() != '"');
    }

    void ApplySeparator(char byte)
    {
        switch (byte) {
        case '}':
            if (Top().type == NodeTypeGroup)
                m_open.pop_back();
            break; // in an array, '}' only ends one of its objects
        case ']':
            if (Top().type != NodeTypeArray)
                Fail(kCloseNotArray);
            m_open.pop_back();
            break;
        case '{':
            if (Top().type != NodeTypeArray)
                Fail(kOpenNotArray);
            Top().BeginElement();
            break;
        case ',':
        case '\n':
        case ')':
            break;
        default:
            Fail(kBadSeparator);
        }
    }

    Node& Top()
    {
        if (m_open.empty())
            Fail(kAfterOuterObject);
        return *m_open.back();
    }

    void Add(std::unique_ptr<Node> node) { Top().AddChild(node.release()); }

    void Open(std::unique_ptr<Node> container)
    {
        Node* opened = container.get();
        Add(std::move(container));
        if (m_open.size() >= kMaxOpenContainers)
            Fail(kTooDeep);
        m_open.push_back(opened);
    }

    ReadBuffer& m_input;
    std::vector<Node*> m_open; // not owned: the tree owns every node
};

} // namespace

void ParseSessionBody(std::istream& stream, std::unique_ptr<Node>& root)
{
    ReadBuffer input(stream);
    auto* tree = new GroupingNode("root");
    root.reset(tree);
    Parser(input, *tree).Parse();
}
