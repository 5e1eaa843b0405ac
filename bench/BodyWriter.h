#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Session Manager files of a realistic shape for the benchmark: windows of
// about 45 tabs, each tab with several history entries (with subframe
// children, ids, scroll and form data, \u escapes and escaped quotes),
// closed tabs and windows, cookies; titles, addresses and favicons about a
// fifth of the bytes.

// Writes a session file whose body holds at least bodyBytes bytes; with
// crlf, the header lines end in CR LF. Returns the body's size.
std::uint64_t WriteRealisticSession(const std::filesystem::path& path, std::uint64_t bodyBytes,
                                    bool crlf);

// A session file that is nearly all one long title (escaped quotes in it):
// the case where the session model and its text are the floor of memory.
std::uint64_t WriteLongTitleSession(const std::filesystem::path& path, std::uint64_t bodyBytes);

// Writes count small session files of about fileBytes each into folder.
void WriteSessionFolder(const std::filesystem::path& folder, int count, std::uint64_t fileBytes);

// Firefox's recovery.jsonlz4 of the same shape: Firefox's state (its
// "version" first) of at least bodyBytes bytes, in the mozLz40 container.
// Returns the decompressed size.
std::uint64_t WriteRealisticRecoveryFile(const std::filesystem::path& path,
                                         std::uint64_t bodyBytes);
