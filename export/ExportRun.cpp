#include "export/ExportRun.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <wx/intl.h>

#include "export/ExportFile.h"
#include "platform/OutputFile.h"
#include "platform/ResolvedPath.h"

namespace vandrel {

namespace {

// problem (untranslated), translated, then ": " and the system's words for
// the last failed call when it left some.
std::string WithSystemReason(const char* problem)
{
    // Taken before the translation's calls can change it.
    const int reason = errno;
    std::string text = wxGetTranslation(problem).utf8_string();
    if (reason != 0)
        text += std::string(": ") + std::strerror(reason);
    return text;
}

} // namespace

ExportResult RunExport(const std::vector<SessionSource>& sources, const RunOptions& options,
                       ExportFormat format, const FilePath& target)
{
    ExportResult result;
    result.run.attempted = static_cast<int>(sources.size());
    const FilePath& path = target;
    if (path.empty()) {
        result.fileProblem = _("the file name cannot be used on this system").utf8_string();
        return result;
    }
    // A finished file is never put in a folder's place; a device or a pipe
    // is written to as it is.
    if (path != "-" && ResolveOutputTarget(path).kind == OutputTarget::Kind::Folder) {
        result.fileProblem = _("it is a folder").utf8_string();
        return result;
    }
    ExportFile file(path);
    errno = 0;
    if (!file.Open()) {
        result.fileProblem = WithSystemReason(wxTRANSLATE("it cannot be created"));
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
        result.fileProblem = _("no session could be read").utf8_string();
        result.run.delivered = 0;
        return result;
    }
    writer->Finish();
    errno = 0;
    if (!file.Commit()) {
        result.fileProblem = WithSystemReason(wxTRANSLATE("writing it failed"));
        result.run.delivered = 0;
        result.encryptedWritten = 0;
    }
    return result;
}

wxString ExportSummaryMessage(int exported, int checked)
{
    return wxString::Format(
        wxPLURAL("%d of %d exported successfully", "%d of %d exported successfully", checked),
        exported, checked);
}

} // namespace vandrel
