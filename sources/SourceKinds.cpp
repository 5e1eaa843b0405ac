#include "sources/SourceKinds.h"

#include <string>

#include "session/ByteSources.h"
#include "sources/ChromeSessionReader.h"
#include "sources/ClosedWindowsReader.h"
#include "sources/FirefoxSessionReader.h"
#include "sources/SessionBuddyDatabaseReader.h"
#include "sources/SessionBuddyJsonReader.h"
#include "sources/SessionManagerReader.h"
#include "sources/TabSessionManagerReader.h"
#include "sources/TextListReader.h"

namespace vandrel {

namespace {

const ChromeSessionReader kChromeSessionReader;
const SessionManagerReader kSessionManagerReader;
const FirefoxSessionReader kFirefoxSessionReader;
const ClosedWindowsReader kClosedWindowsReader;
const TextListReader kTextListReader;
const SessionBuddyDatabaseReader kSavedSessionReader(SourceKind::SessionBuddySavedSession);
const SessionBuddyDatabaseReader kPreviousSessionReader(SourceKind::SessionBuddyPreviousSession);
const SessionBuddyJsonReader kSessionBuddyJsonReader;
const TabSessionManagerReader kTabSessionManagerReader;

// Every kind with its reader, in the order a file given by its path alone is
// tried: the first whose reader recognizes the file's start reads it. The
// extensions' JSON files come before Firefox's, which takes any object.
const struct
{
    SourceKind kind;
    const SessionReader& reader;
} kKinds[] = {
    {SourceKind::ChromeSessionFile, kChromeSessionReader},
    {SourceKind::SessionBuddyJson, kSessionBuddyJsonReader},
    {SourceKind::TabSessionManagerJson, kTabSessionManagerReader},
    {SourceKind::FirefoxSessionFile, kFirefoxSessionReader},
    {SourceKind::SessionManagerFile, kSessionManagerReader},
    {SourceKind::SessionBuddySavedSession, kSavedSessionReader},
    {SourceKind::TextList, kTextListReader},
    {SourceKind::SessionBuddyPreviousSession, kPreviousSessionReader},
    {SourceKind::ClosedWindowsEntry, kClosedWindowsReader},
};

// The kind taken for a file that no reader recognizes: its reader says why
// the file is not one of its kind.
constexpr SourceKind kFallbackKind = SourceKind::SessionManagerFile;

// A file's first bytes, as many as a reader needs to tell its kind (the
// white space before a plain Firefox state included); fewer when the file is
// shorter or cannot be read, which its reader then reports.
std::string FirstBytes(const FilePath& path)
{
    SessionFileSource file;
    ReadFailure unused;
    std::string start(ReadBuffer::kWindowSize, '\0');
    std::size_t read = 0;
    try {
        if (file.Open(path, unused))
            for (std::size_t got = 1; got != 0 && read < start.size(); read += got)
                got = file.Read(&start[read], start.size() - read);
    } catch (const FileReadError&) {
    }
    start.resize(read);
    return start;
}

} // namespace

const SessionReader& ReaderOf(SourceKind kind)
{
    for (const auto& known : kKinds)
        if (known.kind == kind)
            return known.reader;
    return kSessionManagerReader;
}

SessionSource SourceOfFile(const FilePath& path)
{
    SessionSource source;
    source.path = path;
    source.kind = kFallbackKind;
    source.listedName = path.filename();
    const std::string start = FirstBytes(path);
    const std::string fileName = NarrowPath(path.filename());
    for (const auto& known : kKinds) {
        if (known.reader.Recognizes(start, fileName)) {
            source.kind = known.kind;
            break;
        }
    }
    return source;
}

bool ReadSession(const SessionSource& source, const SessionReadOptions& options,
                 SessionData& data, ReadFailure& failure)
{
    failure = ReadFailure();
    return ReaderOf(source.kind).Read(source, options, data, failure);
}

} // namespace vandrel
