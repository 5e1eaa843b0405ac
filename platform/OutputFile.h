#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

namespace vandrel {

// Where an export's bytes go: a file replaced whole, or a stream written as
// it is.

// What an output name leads to, every symbolic link followed.
struct OutputTarget
{
    enum class Kind {
        // A regular file, or none yet: path is the real file's name, which a
        // new file replaces whole (a link to it stays a link).
        File,
        // A terminal, pipe, device, or a file this or another process holds
        // open under /proc: written to through its name as it is, never
        // renamed over.
        Stream,
        // This process's own standard output, by whatever name.
        StandardOutput,
        Folder,
    };
    Kind kind = Kind::File;
    std::filesystem::path path;
};
OutputTarget ResolveOutputTarget(const std::filesystem::path& name);

// An open output: the bytes written in order, then Finish.
class OutputFile
{
public:
    virtual ~OutputFile() = default;
    // False (errno set) unless every byte was written.
    virtual bool Write(const char* data, std::size_t size) = 0;
    // True when every byte reached its place; once only.
    virtual bool Finish() = 0;
};

// Opens a target of kind File or Stream; nothing (errno set) when it cannot
// be opened. For a File, the bytes go to a new file in the target's folder:
// Finish syncs it, gives it an older file's permission bits (and, as root,
// its owner and group), puts it in the target's place in one step and syncs
// the folder. Until then an older file stays as it was, and nothing is left
// behind by a failure, by closing without Finish, or by SIGINT, SIGTERM,
// SIGHUP or SIGXFSZ (the new file has no name where the file system allows
// it, otherwise a short hidden one that those signals remove).
std::unique_ptr<OutputFile> OpenOutputFile(const OutputTarget& target);

// Makes standard output take the bytes as they are (on Windows, no CR
// before each LF).
void SetStandardOutputBinary();

} // namespace vandrel
