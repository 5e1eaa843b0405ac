#pragma once

#include <filesystem>
#include <string>

namespace vandrel {

// A file's or folder's path as the core carries it: on Linux and macOS the
// exact bytes of the name, as a folder listing or the user's shell gave them,
// never converted, so that any name opens whatever the locale (also names
// that are not UTF-8); on Windows the UTF-16 name, so that any name opens
// whatever the ANSI code page. std::filesystem::path holds each platform's
// native form as it is, and the standard library opens, joins and splits it
// on both. A path is shown to a person only through DisplayPath (text/).
using FilePath = std::filesystem::path;

// The path that a command-line argument names, the argument as
// ProgramArguments gives it: its bytes on Linux and macOS, UTF-8 on Windows.
FilePath PathFromArgument(const std::string& argument);

// The path as SQLite takes a file name: the bytes on Linux and macOS, UTF-8
// on Windows (SQLite turns that into UTF-16 itself). Empty when the path has
// no UTF-8 form (a lone UTF-16 surrogate on Windows).
std::string SqlitePath(const FilePath& path);

} // namespace vandrel
