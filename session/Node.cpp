/*
 * Builds and queries the tree a session body is parsed into. Each node owns its children through
 * plain pointers, which the destructors delete, and every AddChild takes ownership of its argument
 * even when it throws. An ArrayNode keeps one member list per element, so BeginElement has to come
 * before the AddChild calls that fill that element. Lookups compare names byte for byte and return
 * the first match, so a repeated name resolves to its earliest member.
 */
#include "session/Node.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace vandrel {

namespace {

Node* FirstNamed(const std::vector<Node*>& nodes, const std::string& key)
{
    for (Node* node : nodes)
        if (node->name == key)
            return node;
    return nullptr;
}

// The caller keeps the vector; only the pointed-to nodes are freed.
void DeleteAll(const std::vector<Node*>& nodes)
{
    for (Node* node : nodes)
        delete node;
}

} // namespace

Node::Node(std::string nodeName, std::int32_t nodeType) : name(std::move(nodeName)), type(nodeType)
{
}

Node::~Node() = default;

void Node::BeginElement()
{
}

GroupingNode::GroupingNode(std::string nodeName) : Node(std::move(nodeName), kType)
{
}

GroupingNode::~GroupingNode()
{
    DeleteAll(children);
}

void GroupingNode::AddChild(Node* child)
{
    // Holding the child in a unique_ptr until push_back has succeeded means a throwing push_back
    // still deletes it, which keeps AddChild's promise to own the child.
    std::unique_ptr<Node> owned(child);
    children.push_back(owned.get());
    // Released only once the vector holds the pointer; from here on the destructor's DeleteAll
    // frees it.
    owned.release();
}

Node* GroupingNode::FindChild(const std::string& key) const
{
    return FirstNamed(children, key);
}

ArrayNode::ArrayNode(std::string nodeName) : Node(std::move(nodeName), kType)
{
}

ArrayNode::~ArrayNode()
{
    // Each element is a vector of owned members, so every element's members are deleted in turn.
    for (const auto& element : elements)
        DeleteAll(element);
}

void ArrayNode::AddChild(Node* child)
{
    std::unique_ptr<Node> owned(child);
    // Throwing here deletes the child through owned, so the caller never has to free it.
    if (elements.empty())
        throw std::logic_error("ArrayNode::AddChild before BeginElement");
    elements.back().push_back(owned.get());
    owned.release();
}

void ArrayNode::BeginElement()
{
    // One allocation for the few members an element of a session usually has.
    elements.emplace_back().reserve(4);
}

Node* ArrayNode::FindChild(std::uint32_t index, const std::string& key) const
{
    if (index >= elements.size())
        return nullptr;
    return FirstNamed(elements[index], key);
}

LeafNode::LeafNode(std::string nodeName, std::string text, bool isString)
    : Node(std::move(nodeName), kType), value(std::move(text)), quoted(isString)
{
}

void LeafNode::AddChild(Node* child)
{
    // Deleted before the throw so ownership passes here on every path, as Node::AddChild requires.
    delete child;
    throw std::runtime_error("Parsing failed - cannot add children to leaf node");
}

bool LeafNode::IsNull() const
{
    constexpr char kSpace[] = " \t\n\r";
    const std::size_t first = value.find_first_not_of(kSpace);
    // A quoted "null" is text, and a value of nothing but spaces is not null either.
    if (quoted || first == std::string::npos)
        return false;
    // Trims spaces on both sides before comparing: for " null\n", first is 1 and end is 5, so the
    // 4 bytes "null" are compared and match.
    const std::size_t end = value.find_last_not_of(kSpace) + 1;
    return value.compare(first, end - first, "null") == 0;
}

// Works like FirstNamed, but takes a string_view key and returns a const node.
const Node* Member(const std::vector<Node*>& members, std::string_view key)
{
    for (const Node* member : members)
        if (member->name == key)
            return member;
    return nullptr;
}

} // namespace vandrel
