/*
 * Reads a file of closed windows and turns one of its entries into session data. ReadClosedWindows
 * loads the whole file through SessionFileSource. It refuses files over kMaxClosedWindowsFileSize
 * and files that changed while being read, then SplitClosedWindows cuts the text into name and
 * state pairs. ReadClosedWindow calls it, picks one entry by zero-based index, parses that entry's
 * state with ReadSessionText, and gives the result a name and a time. Each call reads the file
 * again, so an index taken from an earlier read may no longer exist.
 */
#include "session/ClosedWindowsFile.h"

#include <new>
#include <stdexcept>

#include "session/SessionHeader.h"

namespace vandrel {

std::vector<ClosedWindowEntry> SplitClosedWindows(const std::string& text)
{
    // Line ends are made uniform first: "\r\n" and a lone "\r" both become "\n". So "a\r\n\r\nb"
    // becomes "a\n\nb" and splits into two entries.
    std::string lines;
    lines.reserve(text.size());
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
    // A blank line ("\n\n") separates entries, and the first line of each entry is its name. E.g.
    // "w1\nS1\n\nw2" gives {"w1", "S1"} and {"w2", ""}.
    for (std::size_t start = 0;;) {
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
        // Skips both line feeds. After three in a row, the next entry starts with "\n", so its
        // name is empty.
        start = end + 2;
    }
}

std::string ClosedWindowSessionName(const std::string& name)
{
    return "Closed window: " + name;
}

bool ReadClosedWindows(const FilePath& path, std::vector<ClosedWindowEntry>& entries,
                       std::int64_t& modifiedSeconds, std::string& reason)
{
    SessionFileSource source;
    if (!source.Open(path, reason))
        return false;
    if (source.Size() > kMaxClosedWindowsFileSize) {
        reason = "the closed windows file is larger than 256 MiB";
        return false;
    }
    std::string text;
    try {
        // The loop stops early when Read returns 0. Any unread tail then stays as the zero bytes
        // that resize put there.
        text.resize(static_cast<std::size_t>(source.Size()));
        for (std::size_t read = 0; read < text.size();) {
            const std::size_t got = source.Read(&text[read], text.size() - read);
            if (got == 0)
                break;
            read += got;
        }
    } catch (const std::runtime_error& error) {
        reason = error.what();
        return false;
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read the file";
        return false;
    }
    // Checked after the whole read, so a file that changed mid-read is reported instead of being
    // split.
    if (!source.ReadWholeUnchanged()) {
        reason = kFileChangedUnderRead;
        return false;
    }
    modifiedSeconds = source.ModifiedSeconds();
    entries = SplitClosedWindows(text);
    return true;
}

bool ReadClosedWindow(const FilePath& path, std::size_t index, SessionData& data,
                      std::string& reason, const SessionReadOptions& options)
{
    std::vector<ClosedWindowEntry> entries;
    std::int64_t modifiedSeconds = 0;
    if (!ReadClosedWindows(path, entries, modifiedSeconds, reason))
        return false;
    if (index >= entries.size()) {
        // The message counts from one: index 2 is reported as "window 3".
        reason = "the closed windows file no longer holds window " + std::to_string(index + 1);
        return false;
    }
    if (!ReadSessionText(std::move(entries[index].state), data, reason, options))
        return false;
    data.name = ClosedWindowSessionName(entries[index].name);
    // The file's modification time in seconds, scaled by 1000 into data.milliseconds.
    data.milliseconds = modifiedSeconds * 1000;
    return true;
}

} // namespace vandrel
