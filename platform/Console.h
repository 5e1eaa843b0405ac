#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace vandrel {

// The terminal (on Windows the console) behind the standard streams.

// Makes std::cout and std::cerr take UTF-8 text on Windows: written to a
// console through the wide console API, so that every character shows
// whatever the console's code page, and to a file or pipe as UTF-8 bytes,
// so that a redirected output has one encoding throughout. Linux and macOS
// are left as they are. Call once, before any output. True when the
// program's text for the standard streams is then to be UTF-8; false when it
// is to be in the locale's character set.
bool PrepareStandardStreams();

// True when stream is a terminal or console.
bool IsTerminal(std::FILE* stream);

// The width in columns of the terminal that stream writes to; 80 when it
// cannot be known.
std::size_t TerminalWidth(std::FILE* stream);

// Reads one line typed at the terminal behind standard input into line
// (without its line end), the typing not shown, after showing prompt on
// standard error. False when standard input is not a terminal or gives no
// line. line is to have room for what is typed (a SecretText), so that no
// copy of it is left behind.
bool ReadHiddenLine(const std::string& prompt, std::string& line);

} // namespace vandrel
