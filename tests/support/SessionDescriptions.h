#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/Node.h"
#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"
#include "session/SessionData.h"

// Compact pictures of what the reader gives, for comparing in tests.

// A tree: leaf name=text, object name{...}, array name[{...}{...}], members
// separated by ';'.
std::string DescribeNode(const vandrel::Node& node);
std::string DescribeMembers(const std::vector<vandrel::Node*>& nodes);

// Tabs as title|url|favicon, with |* for the selected one, |pinned,
// |group <name>, |hidden and |container <id> where they are so, separated by ';'.
std::string DescribeTabs(const std::vector<vandrel::TabData>& tabs);

// name@timestamp, then per window [screenX,screenY,width,height:tabs].
std::string DescribeSession(const vandrel::SessionData& data);

// What convert makes of body, read through a ReadBuffer: its JSON, or the
// code and offset of the SessionParseError it throws.
struct Conversion
{
    std::string json;
    vandrel::ReadError error = vandrel::ReadError::None;
    std::uint64_t offset = 0;
};
Conversion Convert(std::string (*convert)(vandrel::ReadBuffer&), const std::string& body);
