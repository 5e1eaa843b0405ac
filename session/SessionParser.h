#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>

#include "session/Node.h"
#include "session/ReadFailure.h"

namespace vandrel {

class ReadBuffer;

// A parse failure: Code() says what broke the grammar; Offset() is where in
// the input the parse stopped, counting from the first byte the ReadBuffer
// delivered (for a session file, from the start of the file).
class SessionParseError : public std::runtime_error
{
public:
    SessionParseError(ReadError code, std::uint64_t offset)
        : std::runtime_error("the body breaks the grammar"), m_code(code), m_offset(offset)
    {
    }
    ReadError Code() const { return m_code; }
    std::uint64_t Offset() const { return m_offset; }

private:
    ReadError m_code;
    std::uint64_t m_offset;
};

// Parses a session body (one JSON object, optionally wrapped in parentheses,
// white space allowed between tokens) from the stream's current position into
// a tree under root. The grammar is JSON's but for two tolerances: the
// parentheses, and a string's escapes and control bytes are not checked. A
// string's only escape read is \" (the rest stay as written); a number,
// true, false or null is kept as written, with the white space around it
// up to the next ',', '}' or ']'. An array of objects becomes an ArrayNode
// of their members (its other elements are checked and skipped), an array
// whose first element is a number other than 0 a leaf of that number, and any
// other array no node. A member repeated in its object is checked, and only
// the first one of its name becomes a node.
// Creates root (a GroupingNode named "root") before reading anything, so the
// nodes built so far stay under it when the parse fails. Throws
// SessionParseError (a std::runtime_error) with its code at the first byte
// the grammar does not allow, at a zero byte, at the bracket that would open
// more than kMaxBodyDepth containers at once (session/BodyLimits.h), and at
// the end of input inside a string or with any object or array still open.
// Reads through a 32 KiB window, whatever the input's size; a CR LF pair
// reads as a line feed.
void ParseSessionBody(std::istream& stream, std::unique_ptr<Node>& root);

// Which members become nodes: every one, or only those that BuildSessionData
// looks at (the first "windows" and "selectedWindow", and the save time
// "lastUpdate" of the first "session"; in each window its geometry,
// "selected", "sizemode", "tabs" and the "id" and "name" of its "groups"; in
// each tab "index", "image", "pinned", "hidden", "userContextId", "groupId",
// "xultab", "attributes" with its "image", and "entries" with each entry's
// "url" and "title"), or those and the closed windows and tabs: the first
// "_closedWindows", whose windows keep what an open window keeps, and in every
// window the first "_closedTabs" with the "state" of each, which keeps what a
// tab keeps. Either way the whole body is checked by the same grammar and
// fails alike; skipped members cost no node and no copy.
enum class BodyNodes {
    All,
    SessionMembers,
    SessionAndClosedMembers,
};

// Takes each tab of the kept "windows" (not of the closed windows, nor a
// closed tab, which stay in the tree) as soon as the parse is past it: at the
// end of its object, so that no member of it can follow. window and tab count from 0;
// tabs.elements[tab] holds the tab's kept members, which the receiver may take (the element then
// stays empty).
class TabReceiver
{
public:
    virtual ~TabReceiver() = default;
    virtual void TabRead(std::uint32_t window, ArrayNode& tabs, std::uint32_t tab) = 0;
};

// The same parse from a ReadBuffer positioned at the body. Unless nodes is
// BodyNodes::All, tabs (when not null) receives each tab as the parse passes
// it, in the order of the file.
void ParseSessionBody(ReadBuffer& input, std::unique_ptr<Node>& root, BodyNodes nodes,
                      TabReceiver* tabs = nullptr);

} // namespace vandrel
