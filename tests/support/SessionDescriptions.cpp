/*
 * Turns parsed node trees and session models into one-line strings, so a test can compare a whole
 * result with a single expectation. Convert feeds a string to a converter and keeps either the
 * converter's JSON or its parse error.
 */
#include "SessionDescriptions.h"

#include <sstream>

#include "session/ByteSources.h"
#include "session/SessionParser.h"

using namespace vandrel;

std::string DescribeMembers(const std::vector<Node*>& nodes)
{
    std::string text;
    for (const Node* node : nodes)
        text += (text.empty() ? "" : ";") + DescribeNode(*node);
    return text;
}

std::string DescribeNode(const Node& node)
{
    // DescribeNode and DescribeMembers call each other. A leaf a=1 inside a group g gives g{a=1},
    // and an array of two elements gives arr[{a=1}{a=2}].
    switch (node.type) {
    case NodeTypeLeaf:
        return node.name + "=" + static_cast<const LeafNode&>(node).value;
    case NodeTypeGroup:
        return node.name + "{" + DescribeMembers(static_cast<const GroupingNode&>(node).children)
            + "}";
    case NodeTypeArray: {
        std::string text = node.name + "[";
        for (const auto& element : static_cast<const ArrayNode&>(node).elements)
            text += "{" + DescribeMembers(element) + "}";
        return text + "]";
    }
    }
    return "?";
}

std::string DescribeTabs(const std::vector<TabData>& tabs)
{
    std::string text;
    for (const TabData& tab : tabs)
        text += (text.empty() ? "" : ";") + tab.title + "|" + tab.url + "|" + tab.favicon
            + (tab.selected ? "|*" : "") + (tab.pinned ? "|pinned" : "")
            + (tab.group.empty() ? "" : "|group " + tab.group) + (tab.hidden ? "|hidden" : "")
            + (tab.containerId ? "|container " + std::to_string(tab.containerId) : "");
    return text;
}

std::string DescribeSession(const SessionData& data)
{
    std::string text = data.name + "@" + std::to_string(data.milliseconds);
    for (const WindowData& window : data.windows)
        text += std::string(window.selected ? "*[" : "[")
            + (window.origin == WindowOrigin::Open ? "" : ClosedWindowLabel(window) + "|")
            + window.screenX + "," + window.screenY + "," + window.width + "," + window.height + ","
            + std::to_string(static_cast<int>(window.state)) + ":" + DescribeTabs(window.tabs)
            + "]";
    return text;
}

Conversion Convert(std::string (*convert)(ReadBuffer&), const std::string& body)
{
    std::istringstream stream(body);
    StreamSource source(stream);
    ReadBuffer input(source);
    Conversion conversion;
    // Only SessionParseError is caught. When it is thrown json stays empty; otherwise error stays
    // None.
    try {
        conversion.json = convert(input);
    } catch (const SessionParseError& error) {
        conversion.error = error.Code();
        conversion.offset = error.Offset();
    }
    return conversion;
}
