#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "session/Node.h"
#include "session/SessionData.h"

// The earlier session reader, kept for the differential tests only (see the
// source file for the changes applied to it since).
namespace vandrel::reference {

struct SessionFile
{
    std::string name;
    std::int64_t milliseconds = 0;
    std::unique_ptr<Node> root;
};

void ParseSessionBody(std::istream& stream, std::unique_ptr<Node>& root);
bool ReadSessionFile(const std::string& path, SessionFile& file);
bool BuildSessionData(const SessionFile& file, SessionData& data);
// The catalogue's look at the first two header lines.
bool ReadSessionName(const std::string& path, std::string& name);

} // namespace vandrel::reference
