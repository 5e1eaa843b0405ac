/*
 * Provides the shared helpers for the fuzz targets. Fail is the failure hook behind FUZZ_CHECK,
 * and InputFile is an in-memory file that each input is written to before the reader opens it by
 * path. CheckTree and SameTree recurse through GroupingNode children and ArrayNode element lists
 * via the two member helpers. SameSession and CheckSelectedTabs compare or check a SessionData
 * field by field.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;

namespace vandrel::fuzz {

// Prints file, line and condition text to stderr, then aborts so the process ends abnormally.
void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    std::abort();
}

InputFile::InputFile() : m_fd(memfd_create("vandrel-fuzz-session", 0))
{
    if (m_fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    // The path names this object's descriptor through /proc, so it opens the file only while the
    // object is alive and the descriptor still open.
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

InputFile::~InputFile()
{
    close(m_fd);
}

const std::string& InputFile::Write(const std::uint8_t* data, std::size_t size)
{
    // Truncating first drops any leftover bytes from a longer earlier input.
    FUZZ_CHECK(ftruncate(m_fd, 0) == 0);
    std::size_t written = 0;
    // pwrite may write fewer bytes than asked; the loop resumes at the offset reached, and a zero
    // or negative result fails the check instead of looping forever.
    while (written < size) {
        const ssize_t result =
            pwrite(m_fd, data + written, size - written, static_cast<off_t>(written));
        FUZZ_CHECK(result > 0);
        written += static_cast<std::size_t>(result);
    }
    // A fixed time of change: a Firefox file without a save time is named
    // and dated by it, and each cut must read as the same session.
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    FUZZ_CHECK(futimens(m_fd, times) == 0);
    return m_path;
}

namespace {

// Sums the node counts of all members, each required to be non-null.
std::size_t CheckMembers(const std::vector<Node*>& members)
{
    std::size_t count = 0;
    for (const Node* member : members) {
        FUZZ_CHECK(member != nullptr);
        count += CheckTree(*member);
    }
    return count;
}

bool SameMembers(const std::vector<Node*>& left, const std::vector<Node*>& right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!SameTree(*left[i], *right[i]))
            return false;
    }
    return true;
}

} // namespace

std::size_t CheckTree(const Node& node)
{
    // Counts this node plus all its descendants: a group holding two leaves returns 3.
    std::size_t count = 1;
    if (const auto* group = dynamic_cast<const GroupingNode*>(&node)) {
        FUZZ_CHECK(node.type == NodeTypeGroup);
        count += CheckMembers(group->children);
    } else if (const auto* array = dynamic_cast<const ArrayNode*>(&node)) {
        FUZZ_CHECK(node.type == NodeTypeArray);
        for (const auto& element : array->elements)
            count += CheckMembers(element);
    } else {
        FUZZ_CHECK(dynamic_cast<const LeafNode*>(&node) != nullptr);
        FUZZ_CHECK(node.type == NodeTypeLeaf);
    }
    return count;
}

bool SameTree(const Node& left, const Node& right)
{
    if (left.name != right.name || left.type != right.type)
        return false;
    // The left type alone picks the branch; the check above guarantees the right side has the same
    // type, so the static casts fit both. Any type other than group or array is compared as a
    // leaf, by value.
    switch (left.type) {
    case NodeTypeGroup:
        return SameMembers(static_cast<const GroupingNode&>(left).children,
                           static_cast<const GroupingNode&>(right).children);
    case NodeTypeArray: {
        const auto& leftElements = static_cast<const ArrayNode&>(left).elements;
        const auto& rightElements = static_cast<const ArrayNode&>(right).elements;
        if (leftElements.size() != rightElements.size())
            return false;
        for (std::size_t i = 0; i < leftElements.size(); ++i) {
            if (!SameMembers(leftElements[i], rightElements[i]))
                return false;
        }
        return true;
    }
    default:
        return static_cast<const LeafNode&>(left).value
            == static_cast<const LeafNode&>(right).value;
    }
}

bool SameSession(const SessionData& left, const SessionData& right)
{
    // These fields define what counts as the same tab; any TabData field not listed here is
    // ignored.
    const auto sameTab = [](const TabData& a, const TabData& b) {
        return a.title == b.title && a.url == b.url && a.favicon == b.favicon
            && a.selected == b.selected && a.pinned == b.pinned && a.hidden == b.hidden
            && a.containerId == b.containerId && a.group == b.group;
    };
    const auto sameWindow = [&](const WindowData& a, const WindowData& b) {
        return a.screenX == b.screenX && a.screenY == b.screenY && a.width == b.width
            && a.height == b.height && a.state == b.state && a.selected == b.selected
            && a.origin == b.origin && a.originNumber == b.originNumber
            && std::equal(a.tabs.begin(), a.tabs.end(), b.tabs.begin(), b.tabs.end(), sameTab);
    };
    return left.name == right.name && left.milliseconds == right.milliseconds
        && left.group == right.group
        && std::equal(left.windows.begin(), left.windows.end(), right.windows.begin(),
                      right.windows.end(), sameWindow);
}

void CheckSelectedTabs(const SessionData& session)
{
    std::size_t selectedWindows = 0;
    std::size_t openWindows = 0;
    for (const WindowData& window : session.windows) {
        selectedWindows += window.selected ? 1 : 0;
        openWindows += window.origin == WindowOrigin::Open ? 1 : 0;
        // Example: two open windows with tabs and one closed window with tabs: each of the three
        // needs exactly one selected tab, and exactly one of the two open windows must be
        // selected, never the closed one.
        FUZZ_CHECK(!window.selected || window.origin == WindowOrigin::Open);
        std::size_t selectedTabs = 0;
        for (const TabData& tab : window.tabs)
            selectedTabs += tab.selected ? 1 : 0;
        FUZZ_CHECK(selectedTabs == (window.tabs.empty() ? 0 : 1));
    }
    FUZZ_CHECK(selectedWindows == (openWindows == 0 ? 0 : 1));
}

} // namespace vandrel::fuzz
