#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "session/Node.h"
#include "session/SessionData.h"

// One Session Manager file as read: header values and the parsed body.
struct SessionFile
{
    std::string name;
    std::int32_t timestamp = 0;
    std::unique_ptr<Node> root;
};

// Opens the file at path (8-bit, handed to the C library unchanged) in binary
// mode, reading each CR LF pair as a line feed; checks the header, reads name
// and time, skips the settings line and parses the body. True when the header
// was accepted and the body parsed. A time whose text is not a number, or
// whose seconds do not fit 32 bits, reads as 0.
bool ReadSessionFile(const std::string& path, SessionFile& file);
// The same, with reason set to why the file was not read when the result is
// false: it could not be opened (and the system's reason), it is not a
// Session Manager file (which header line is wrong), or the body is not
// readable (the parser's message).
bool ReadSessionFile(const std::string& path, SessionFile& file, std::string& reason);

// Walks the tree of a file that ReadSessionFile accepted and fills data.
// False when a required member is missing or of the wrong kind, or a window's
// geometry is not a JSON number; data is then partly filled and unusable.
bool BuildSessionData(const SessionFile& file, SessionData& data);
// The same, with reason set to what the body lacks when the result is false.
bool BuildSessionData(const SessionFile& file, SessionData& data, std::string& reason);
