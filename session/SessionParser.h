#pragma once

#include <istream>
#include <memory>

#include "session/Node.h"

// Parses a session body (one compact JSON object, optionally wrapped in
// parentheses) from the stream's current position into a tree under root.
// Creates root (a GroupingNode named "root") before reading anything, so the
// nodes built so far stay under it when the parse fails. Throws
// std::runtime_error with a fixed message at the first character the grammar
// does not allow, also at a zero byte, at more than 1000 containers open at
// once, and at input that ends inside a string. Reads through a 32 KiB window,
// whatever the input's size; a CR LF pair reads as a line feed.
void ParseSessionBody(std::istream& stream, std::unique_ptr<Node>& root);
