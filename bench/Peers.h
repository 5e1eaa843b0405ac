#pragma once

#include <cstdint>
#include <filesystem>

// One reading of a session file by each contender, doing the same work:
// read the file, parse the body, pick the members Vandrel's reader picks
// (windows' geometry; each tab's "index", "attributes"."image", and the url
// and title of the history entry "index" picks) and, where said, write the
// windows text Session Buddy stores.

struct ReadResult
{
    bool ok = false;
    std::uint64_t tabs = 0;
    std::uint64_t bytes = 0; // of the picked texts, or of the written text
};

// ReadSession and WriteWindowsJson to a stream that discards: what
// vandrel-cli json does, in this process.
ReadResult ReadWithVandrel(const std::filesystem::path& path);
// RapidJSON's DOM: parse, pick, and write the windows text with its Writer.
ReadResult ReadWithRapidJson(const std::filesystem::path& path);
// simdjson's DOM: parse and pick, no output.
ReadResult ReadWithSimdjson(const std::filesystem::path& path);
// Firefox's compressed file: decompressed with liblz4 into memory, then
// simdjson's DOM: parse and pick, no output.
ReadResult ReadMozLz4WithSimdjson(const std::filesystem::path& path);
// nlohmann::json's DOM: parse and pick, no output.
ReadResult ReadWithNlohmann(const std::filesystem::path& path);
// Reading the file into a buffer and nothing else: the floor.
ReadResult ReadFileOnly(const std::filesystem::path& path);
