#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>

#include "platform/OutputFile.h"

namespace vandrel {

// The output of an export: either standard output (the path "-", or any name
// of it such as /dev/stdout), a stream written as it is (a terminal, a pipe,
// a device), or a file that appears complete or not at all. The file's text
// goes to a new file in the target's folder (the real file's folder when the
// target is a link); Commit flushes it to the disk and only then puts it in
// the target's place. Until then an older file of that name stays untouched,
// and an export that fails, is abandoned or is ended by a signal leaves
// nothing behind.
class ExportFile
{
public:
    // The path "-" stands for standard output.
    explicit ExportFile(std::filesystem::path target);
    // Removes the temporary file unless Commit succeeded.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Creates the new file or opens the stream (nothing for standard
    // output). False, with errno set, when it cannot be created, for example
    // in a folder that does not exist.
    bool Open();

    // Where the export writes. Before Open succeeded, a stream that fails
    // every write.
    std::ostream& Stream();

    // Flushes and checks everything written; for a file also syncs it and
    // puts it in the target's place. True when the whole text reached its
    // place; otherwise (errno set) the new file is gone and any older target
    // is as it was.
    bool Commit();

    // For "-" from the start; for another name of standard output once Open
    // found it.
    bool IsStandardOutput() const { return m_standardOutput; }

private:
    class FileBuffer;

    std::filesystem::path m_target;
    bool m_standardOutput;
    bool m_standardOpened = false; // Open chose standard output
    bool m_committed = false;
    std::unique_ptr<OutputFile> m_output;
    std::unique_ptr<FileBuffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    std::ostream m_unopened{nullptr};
};

} // namespace vandrel
