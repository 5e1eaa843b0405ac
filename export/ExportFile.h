#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>

namespace vandrel {

// The output of an export: either standard output (the path "-") or a file
// that appears complete or not at all. The text goes to a new temporary file
// beside the target; Commit flushes it to the disk and only then renames it
// over the target. Until then an older file of that name stays untouched,
// and an export that fails or is abandoned leaves nothing behind.
class ExportFile
{
public:
    // The path "-" stands for standard output.
    explicit ExportFile(std::filesystem::path target);
    // Removes the temporary file unless Commit succeeded.
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Creates the temporary file (nothing for standard output). False when
    // it cannot be created, for example in a folder that does not exist.
    bool Open();

    // Where the export writes. Before Open succeeded, a stream that fails
    // every write.
    std::ostream& Stream();

    // Flushes and checks everything written; for a file also syncs it, closes
    // it and renames it over the target. True when the whole text reached
    // its place; otherwise the temporary file is gone and any older target
    // is as it was.
    bool Commit();

    bool IsStandardOutput() const { return m_standardOutput; }

private:
    class FileBuffer;

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    bool m_standardOutput;
    bool m_committed = false;
    std::unique_ptr<FileBuffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    std::ostream m_unopened{nullptr};
};

} // namespace vandrel
