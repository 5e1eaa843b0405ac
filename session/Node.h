#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

// The parsed body of a session file: objects become GroupingNodes, arrays of
// objects ArrayNodes, scalars LeafNodes holding their text unconverted.

enum NodeType : std::int32_t {
    NodeTypeLeaf = 0,
    NodeTypeGroup = 1,
    NodeTypeArray = 2,
};

class Node
{
public:
    Node(std::string nodeName, std::int32_t nodeType);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    // Takes ownership of child, also when it throws (the child is then deleted).
    virtual void AddChild(Node* child) = 0;
    virtual void BeginElement();

    std::string name;
    std::int32_t type;
};

class GroupingNode : public Node
{
public:
    static constexpr std::int32_t kType = NodeTypeGroup;

    explicit GroupingNode(std::string nodeName);
    ~GroupingNode() override;

    void AddChild(Node* child) override;
    // First child named key (same bytes, case matters); null when there is none.
    Node* FindChild(const std::string& key) const;

    std::vector<Node*> children; // owned
};

class ArrayNode : public Node
{
public:
    static constexpr std::int32_t kType = NodeTypeArray;

    explicit ArrayNode(std::string nodeName);
    ~ArrayNode() override;

    // Appends to the last element; throws std::logic_error when there is none.
    void AddChild(Node* child) override;
    void BeginElement() override; // appends a new, empty element
    // First member named key of element index; null when index is out of range
    // or the element has no such member.
    Node* FindChild(std::uint32_t index, const std::string& key) const;

    std::vector<std::vector<Node*>> elements; // owned
};

class LeafNode : public Node
{
public:
    static constexpr std::int32_t kType = NodeTypeLeaf;

    LeafNode(std::string nodeName, std::string text, bool isString = true);

    void AddChild(Node* child) override; // throws std::runtime_error

    std::string value;
    // A JSON string; false for a number or literal kept as written.
    bool quoted;

    // JSON's null, which stands for a member that is absent: Firefox writes
    // "image":null for a tab without an icon. A string "null" is text.
    bool IsNull() const;
};

// node, or null when it is JSON's null: a member that counts as absent.
inline const Node* Present(const Node* node)
{
    return node && node->type == NodeTypeLeaf && static_cast<const LeafNode*>(node)->IsNull()
        ? nullptr
        : node;
}

// Looks up a member expected to be of kind T. False when it is there but of
// another kind; found is null when it is absent (or null).
template <typename T>
bool AsKind(const Node* node, const T*& found)
{
    found = nullptr;
    if (!Present(node))
        return true;
    if (node->type != T::kType)
        return false;
    found = static_cast<const T*>(node);
    return true;
}

// The same for a member that must be there.
template <typename T>
bool Required(const Node* node, const T*& found)
{
    return AsKind(node, found) && found;
}

// The first of an object's members named key; null when it has none.
const Node* Member(const std::vector<Node*>& members, std::string_view key);

} // namespace vandrel
