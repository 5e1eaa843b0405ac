#pragma once

#include <fstream>
#include <istream>
#include <string>

// The Session Manager header lines, shared by the session reader and the
// session catalogue so that both judge a file alike.

// Opens the file at path for reading in binary mode, but only a regular
// file: a folder opens and fails only when read, and a pipe or device could
// block or never end. The path is the file name's exact bytes on Linux and
// macOS; on Windows it is the UTF-16 name written as UTF-8.
bool OpenSessionFile(const std::string& path, std::ifstream& file);

// Reads one line from a stream opened in binary mode, up to and consuming the
// line feed, without it; a carriage return right before the line feed is
// dropped, as reading in text mode on Windows does. False at end of input
// with nothing read, and for a line longer than kMaxHeaderLineLength (the rest
// of such a line is not read).
bool ReadHeaderLine(std::istream& in, std::string& line);

// Line 1 exactly "[SessionManager v2]" and line 2 starting with "name=";
// name receives the rest of line 2.
bool ReadSessionHeader(std::istream& in, std::string& name);

constexpr std::size_t kMaxHeaderLineLength = 1 << 20;
