#include "export/ExportRun.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "export/ExportFile.h"

namespace vandrel {

namespace {

// The system's words for the last failed call, after ": "; nothing when it
// left none.
std::string SystemReason()
{
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

} // namespace

ExportResult RunExport(const std::vector<ImportItem>& items, ExportFormat format,
                       const FilePath& target)
{
    ExportResult result;
    result.run.checked = static_cast<int>(items.size());
    const std::filesystem::path& path = target;
    std::error_code ignored;
    if (path.empty()) {
        result.fileProblem = "the file name cannot be used on this system";
        return result;
    }
    // The finished file is renamed over the target: never over a folder, a
    // device such as /dev/null or a pipe.
    const std::filesystem::file_status existing = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(existing)) {
        result.fileProblem = "it is a folder";
        return result;
    }
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing)) {
        result.fileProblem = "it is not a regular file";
        return result;
    }
    ExportFile file(path);
    errno = 0;
    if (!file.Open()) {
        result.fileProblem = "it cannot be created" + SystemReason();
        return result;
    }

    // The file's opening waits for the first session read, so that a run in
    // which none reads writes nothing, not even to standard output.
    const auto writer = MakeSessionWriter(format, file.Stream(), CurrentExportStamp());
    bool begun = false;
    result.run = RunImport(items, [&](SessionData&& session, std::string&) {
        if (!begun)
            writer->Begin();
        begun = true;
        writer->Add(session);
        return Handover::Taken;
    });
    if (!begun) {
        result.fileProblem = "no session could be read";
        result.run.imported = 0;
        return result;
    }
    writer->Finish();
    errno = 0;
    if (!file.Commit()) {
        result.fileProblem = "writing it failed" + SystemReason();
        result.run.imported = 0;
    }
    return result;
}

wxString ExportSummaryMessage(int exported, int checked)
{
    return wxString::Format("%d of %d exported successfully", exported, checked);
}

} // namespace vandrel
