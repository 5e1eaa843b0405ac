#pragma once

#include <istream>
#include <memory>

#include "session/Node.h"

// Parses a session body (one compact JSON object, optionally wrapped in
// parentheses) from the stream's current position into a tree under root.
// Creates root (a GroupingNode named "root") before reading anything, so the
// nodes built so far stay under it when the parse fails. Throws
// std::runtime_error with a fixed message at the first character the grammar
// does not allow. Reads through a 32 KiB window, whatever the input's size.
void ParseSessionBody(std::istream& stream, std::unique_ptr<Node>& root);
