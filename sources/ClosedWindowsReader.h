#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FilePath.h"
#include "sources/SessionReader.h"

namespace vandrel {

// Session Manager's list of recently closed windows, "sessionmanager.dat" in
// the profile folder: UTF-8 text whose entries are separated by an empty
// line, each entry's first line the window's name and the rest its state, a
// session of one window as a v2 file's body holds it, possibly encrypted.
// The add-on wrote its lines with the system's line ends and read them with
// every CR LF or CR as a line feed.
constexpr char kClosedWindowsFileName[] = "sessionmanager.dat";

// The add-on kept a few windows (its default was 10); a file larger than
// this is not one.
constexpr std::uint64_t kMaxClosedWindowsFileSize = std::uint64_t{256} << 20;

struct ClosedWindowEntry
{
    std::string name;
    std::string state;
};

// The entries of the text of such a file, in its order (the most recently
// closed first); an empty text has none.
std::vector<ClosedWindowEntry> SplitClosedWindows(const std::string& text);

// The name a closed window is listed and imported under.
std::string ClosedWindowSessionName(const std::string& name);

// Reads the file at path whole into entries; false with the failure when it
// cannot be read, is larger than kMaxClosedWindowsFileSize or changes under
// the read. modifiedSeconds receives its time of change.
bool ReadClosedWindows(const FilePath& path, std::vector<ClosedWindowEntry>& entries,
                       std::int64_t& modifiedSeconds, ReadFailure& failure);

// One entry of the file (SessionSource::entry) as a session of one window,
// named by ClosedWindowSessionName and dated by the file's time of change;
// an encrypted entry is decrypted with the run's key store.
class ClosedWindowsReader : public SessionReader
{
public:
    bool Recognizes(std::string_view start, const std::string& fileName) const override;
    bool Read(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
              ReadFailure& failure) const override;
};

} // namespace vandrel
