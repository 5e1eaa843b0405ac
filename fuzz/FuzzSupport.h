#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "session/Node.h"
#include "session/SessionData.h"

// Shared by the fuzz targets: a file to hand the reader, and the checks that
// every parse and every read must pass whatever the input.

// Aborts with a message when a property does not hold, so libFuzzer keeps the
// input as a crash.
#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : vandrel::fuzz::Fail(#condition, __FILE__, __LINE__))

namespace vandrel::fuzz {

[[noreturn]] void Fail(const char* condition, const char* file, int line);

// One in-memory file (memfd) rewritten for every input: the reader opens it
// by path like any session file, without touching the disk.
class InputFile
{
public:
    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Replaces the file's content; returns the path that opens it.
    const std::string& Write(const std::uint8_t* data, std::size_t size);

private:
    int m_fd;
    std::string m_path;
};

// Walks the whole tree: every node's type tag matches its class, and every
// container's contents are reachable. Returns the number of nodes.
std::size_t CheckTree(const vandrel::Node& node);

// Same names, types, texts and shape throughout.
bool SameTree(const vandrel::Node& left, const vandrel::Node& right);

// Same name, time, group, windows and tabs, field by field.
bool SameSession(const vandrel::SessionData& left, const vandrel::SessionData& right);

// What a successful BuildSessionData promises: exactly one selected tab in
// every window with tabs, and exactly one selected window when there are open
// ones, never a closed one.
void CheckSelectedTabs(const vandrel::SessionData& session);

} // namespace vandrel::fuzz
