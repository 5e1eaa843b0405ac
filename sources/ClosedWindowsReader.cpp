/*
 * Reads a text file of closed windows and turns one of its entries into a session.
 * ReadClosedWindows loads the file whole and refuses one that is too large or that changed.
 * SplitClosedWindows folds the line ends and cuts the text into name and state pairs. Read then
 * picks source.entry and hands its state to ReadSessionManagerBody. Each Read reads and splits the
 * whole file again.
 */
#include "sources/ClosedWindowsReader.h"

#include <new>
#include <utility>

#include "session/ByteSources.h"
#include "session/ReadGuard.h"
#include "sources/SessionManagerReader.h"

namespace vandrel {

std::vector<ClosedWindowEntry> SplitClosedWindows(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    // CR LF and a lone CR both become one LF: "a\r\nb\rc" gives "a\nb\nc".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            lines += text[i];
        } else {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    std::vector<ClosedWindowEntry> entries;
    if (lines.empty())
        return entries;
    for (std::size_t start = 0;;) {
        // An empty line ends an entry: "A\ns1\n\nB" gives {A, s1} and {B, ""}; with a third LF,
        // "A\n\n\nB" gives {A, ""} and {"", B}.
        const std::size_t end = lines.find("\n\n", start);
        const std::string entry =
            lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t nameEnd = entry.find('\n');
        if (nameEnd == std::string::npos)
            entries.push_back({entry, std::string()});
        else
            entries.push_back({entry.substr(0, nameEnd), entry.substr(nameEnd + 1)});
        if (end == std::string::npos)
            return entries;
        start = end + 2;
    }
}

std::string ClosedWindowSessionName(const std::string& name)
{
    return "Closed window: " + name;
}

bool ReadClosedWindows(const FilePath& path, std::vector<ClosedWindowEntry>& entries,
                       std::int64_t& modifiedSeconds, ReadFailure& failure)
{
    SessionFileSource source;
    if (!source.Open(path, failure))
        return false;
    if (source.Size() > kMaxClosedWindowsFileSize) {
        // Reset so that no field of an earlier failure is left in it.
        failure = ReadFailure();
        failure.code = ReadError::ClosedWindowsFileTooLarge;
        return false;
    }
    std::string text;
    if (!CatchReadFailure(OffsetIn::File, failure, [&] {
            text = source.ReadRest();
            return true;
        }))
        return false;
    // Checked after the read, so the entries only ever come from one unchanged copy of the file.
    if (!source.ReadWholeUnchanged()) {
        failure = ReadFailure();
        failure.code = ReadError::ChangedUnderRead;
        return false;
    }
    modifiedSeconds = source.ModifiedSeconds();
    entries = SplitClosedWindows(text);
    return true;
}

bool ClosedWindowsReader::Recognizes(std::string_view, const std::string&) const
{
    // Its entries are told apart only by the listing of a profile.
    return false;
}

bool ClosedWindowsReader::Read(const SessionSource& source, const SessionReadOptions& options,
                               SessionData& data, ReadFailure& failure) const
{
    data = SessionData();
    std::vector<ClosedWindowEntry> entries;
    std::int64_t modifiedSeconds = 0;
    if (!ReadClosedWindows(source.path, entries, modifiedSeconds, failure))
        return false;
    if (source.entry >= entries.size()) {
        failure = ReadFailure();
        failure.code = ReadError::ClosedWindowGone;
        // entry counts from 0 and number from 1, so entry 3 of a file with three entries reports
        // 4.
        failure.number = source.entry + 1;
        return false;
    }
    if (!ReadSessionManagerBody(std::move(entries[source.entry].state), options, data, failure))
        return false;
    data.name = ClosedWindowSessionName(entries[source.entry].name);
    // The file's time is known only in whole seconds, so the milliseconds always end in 000.
    data.milliseconds = modifiedSeconds * 1000;
    return true;
}

} // namespace vandrel
