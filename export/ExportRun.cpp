#include "export/ExportRun.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "export/ExportFile.h"
#include "platform/OutputFile.h"
#include "platform/ResolvedPath.h"

namespace vandrel {

namespace {

// The system's words for the last failed call, after ": "; nothing when it
// left none.
std::string SystemReason()
{
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

} // namespace

ExportResult RunExport(const std::vector<SessionSource>& sources, const RunOptions& options,
                       ExportFormat format, const FilePath& target)
{
    ExportResult result;
    result.run.attempted = static_cast<int>(sources.size());
    const FilePath& path = target;
    if (path.empty()) {
        result.fileProblem = "the file name cannot be used on this system";
        return result;
    }
    // A finished file is never put in a folder's place; a device or a pipe
    // is written to as it is.
    if (path != "-" && ResolveOutputTarget(path).kind == OutputTarget::Kind::Folder) {
        result.fileProblem = "it is a folder";
        return result;
    }
    ExportFile file(path);
    errno = 0;
    if (!file.Open()) {
        result.fileProblem = "it cannot be created" + SystemReason();
        return result;
    }
    result.toStandardOutput = file.IsStandardOutput();

    // The file's opening waits for the first session read, so that a run in
    // which none reads writes nothing, not even to standard output.
    const auto writer = MakeSessionWriter(format, file.Stream(), CurrentExportStamp());
    bool begun = false;
    result.run = RunSessions(sources, options, [&](SessionData&& session, std::string&) {
        if (!begun)
            writer->Begin();
        begun = true;
        writer->Add(session);
        if (session.encrypted)
            ++result.encryptedWritten;
        return Handover::Taken;
    });
    if (!begun) {
        result.fileProblem = "no session could be read";
        result.run.delivered = 0;
        return result;
    }
    writer->Finish();
    errno = 0;
    if (!file.Commit()) {
        result.fileProblem = "writing it failed" + SystemReason();
        result.run.delivered = 0;
        result.encryptedWritten = 0;
    }
    return result;
}

wxString ExportSummaryMessage(int exported, int checked)
{
    return wxString::Format("%d of %d exported successfully", exported, checked);
}

} // namespace vandrel
