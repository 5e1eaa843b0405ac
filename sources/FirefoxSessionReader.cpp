#include "sources/FirefoxSessionReader.h"

#include <cstring>
#include <memory>

#include "session/ByteSources.h"
#include "session/MozLz4File.h"
#include "session/ReadGuard.h"
#include "session/SessionBuilder.h"
#include "sources/FirefoxSessionFiles.h"
#include "text/UtcTime.h"

namespace vandrel {

namespace {

bool Fail(ReadFailure& failure, ReadError code)
{
    failure = ReadFailure();
    failure.code = code;
    return false;
}

// Firefox's state in a plain file begins with its object (old versions
// wrapped it in parentheses).
bool BeginsWithState(std::string_view start)
{
    const std::size_t first = start.find_first_not_of(" \n\r\t");
    return first != std::string_view::npos && (start[first] == '{' || start[first] == '(');
}

// Reads the state in the container whose first bytes are prefix into data,
// decoding it as the parse goes.
bool ReadCompressedState(SessionFileSource& file, const std::string& prefix, const BodyReading& how,
                         SessionData& data, ReadFailure& failure)
{
    PrefixedSource whole(prefix.data(), prefix.size(), file);
    MozLz4Source contents(whole);
    if (!contents.ReadHeader(file.Size(), failure))
        return false;
    ReadBuffer input(contents);
    BodyReading decompressed = how;
    decompressed.offsetIn = OffsetIn::Decompressed;
    const bool read = ReadSessionBody(input, decompressed, data, failure);
    // A damaged container is told as such, whether the parse stopped at its
    // fault or at a fault of the contents before it; the rest is decoded to
    // find out, so that the answer does not hang on how far decoding ran ahead.
    contents.DecodeRest();
    if (file.UnchangedSinceOpen() && !contents.Failure())
        return read;
    data.windows.clear(); // never half a session, nor one of a damaged file
    if (!file.UnchangedSinceOpen())
        return Fail(failure, ReadError::ChangedUnderRead);
    failure = contents.Failure();
    return false;
}

// Reads the state in the file whose first bytes are prefix into data, and
// its save time into lastUpdate.
bool ReadState(SessionFileSource& file, const std::string& prefix, const std::string& fileName,
               const BodyReading& how, SessionData& data, ReadFailure& failure)
{
    if (HasMozLz4Magic(prefix.data(), prefix.size()) || IsMozLz4FileName(fileName))
        return ReadCompressedState(file, prefix, how, data, failure);
    PrefixedSource whole(prefix.data(), prefix.size(), file);
    ReadBuffer input(whole);
    if (!ReadSessionBody(input, how, data, failure))
        return false;
    return file.ReadWholeUnchanged() || Fail(failure, ReadError::ChangedUnderRead);
}

// Opens the file at path and reads its state; lastUpdate: the save time, or
// the file's time of change when the state has none.
bool ReadFirefoxFile(const FilePath& path, const BodyReading& how, SessionFileSource& file,
                     SessionData& data, ReadFailure& failure)
{
    if (!file.Open(path, failure))
        return false;
    return CatchReadFailure(OffsetIn::File, failure, [&] {
        std::string prefix(sizeof kMozLz4Magic, '\0');
        std::size_t started = 0;
        for (std::size_t got = 1; got != 0 && started < prefix.size(); started += got)
            got = file.Read(&prefix[started], prefix.size() - started);
        prefix.resize(started);
        if (!ReadState(file, prefix, NarrowPath(path.filename()), how, data, failure))
            return false;
        if (*how.lastUpdate <= 0)
            *how.lastUpdate = file.ModifiedSeconds() * 1000;
        return true;
    });
}

} // namespace

bool FirefoxSessionReader::Recognizes(std::string_view start, const std::string& fileName) const
{
    return HasMozLz4Magic(start.data(), start.size()) || IsMozLz4FileName(fileName)
        || BeginsWithState(start);
}

bool FirefoxSessionReader::Read(const SessionSource& source, const SessionReadOptions& options,
                                SessionData& data, ReadFailure& failure) const
{
    data = SessionData();
    std::int64_t milliseconds = 0;
    SessionFileSource file;
    if (!ReadFirefoxFile(source.path, {OffsetIn::File, options.closedWindowsAndTabs, &milliseconds},
                         file, data, failure))
        return false;
    data.milliseconds = milliseconds;
    data.name = FirefoxSessionName(NarrowPath(source.path.filename()),
                                   LocalMinuteText(milliseconds / 1000));
    return true;
}

bool ListedFirefoxSessionName(const FilePath& path, std::string& name)
{
    std::int64_t milliseconds = 0;
    SessionFileSource file;
    SessionData unused;
    ReadFailure failure;
    BodyReading how{OffsetIn::File, false, &milliseconds};
    how.buildWindows = false;
    const std::string fileName = NarrowPath(path.filename());
    if (ReadFirefoxFile(path, how, file, unused, failure)) {
        name = FirefoxSessionName(fileName, LocalMinuteText(milliseconds / 1000));
        return true;
    }
    const bool opened = failure.code != ReadError::CannotOpen
        && failure.code != ReadError::NotRegularFile && failure.code != ReadError::NameHasZeroByte;
    name = FirefoxSessionName(fileName,
                              opened ? LocalMinuteText(file.ModifiedSeconds())
                                     : std::string("cannot be opened"));
    return opened;
}

} // namespace vandrel
