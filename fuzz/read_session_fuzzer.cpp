// The whole session file read, header lines included, on arbitrary files:
// ReadSessionFile and BuildSessionData return true or false and never crash,
// leak or throw; a reason comes exactly with each false; a successful read
// keeps the session model's promises; ReadSessionData, in one step, gives the
// same session or the same reason; and the file cut short anywhere reads as
// the same session or fails, never as a smaller session (but for an older
// file's INI body, which has no end to miss: cut at a line's end it reads as
// fewer sections, never as more windows). Read with the closed windows and
// tabs too, it keeps the same promises, and when it reads, it reads the same
// open windows followed by closed ones only. Read as Session Manager's closed
// windows file, each entry reads or fails with a reason.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sstream>

#include "FuzzSupport.h"
#include "session/ClosedWindowsFile.h"
#include "session/ReadBuffer.h"
#include "session/SessionFile.h"
#include "session/SessionHeader.h"

using namespace vandrel;

namespace {

vandrel::fuzz::InputFile& Input()
{
    static vandrel::fuzz::InputFile input;
    return input;
}

// Reads the file in two steps, ReadSessionFile and BuildSessionData; true
// when the session was built, else reason says why.
bool ReadInTwoSteps(const std::string& path, SessionData& session, std::string& reason,
                    const SessionReadOptions& options)
{
    SessionFile file;
    if (!ReadSessionFile(path, file, reason, options)) {
        FUZZ_CHECK(!reason.empty());
        return false;
    }
    FUZZ_CHECK(reason.empty());
    FUZZ_CHECK(file.root != nullptr);
    vandrel::fuzz::CheckTree(*file.root);
    const std::string name = file.name;
    const std::int64_t timestamp = file.milliseconds;
    if (!BuildSessionData(std::move(file), session, reason)) {
        FUZZ_CHECK(!reason.empty());
        return false;
    }
    FUZZ_CHECK(session.name == name && session.milliseconds == timestamp);
    vandrel::fuzz::CheckSelectedTabs(session);
    return true;
}

// Reads the first size bytes of data; true when the session was built. The
// one-step read, which builds each tab as it goes, must end alike.
bool Read(const std::uint8_t* data, std::size_t size, SessionData& session,
          const SessionReadOptions& options = {})
{
    const std::string path = Input().Write(data, size);
    std::string reason;
    const bool built = ReadInTwoSteps(path, session, reason, options);
    SessionData streamed;
    std::string streamedReason;
    FUZZ_CHECK(ReadSessionData(path, streamed, streamedReason, options) == built);
    FUZZ_CHECK(streamedReason == reason);
    if (built)
        FUZZ_CHECK(vandrel::fuzz::SameSession(streamed, session));
    return built;
}

bool HasIniBody(const std::uint8_t* data, std::size_t size)
{
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    StreamSource source(stream);
    ReadBuffer input(source);
    std::string name;
    std::int64_t milliseconds = 0;
    std::string group;
    SessionHeaderForm form;
    std::string reason;
    return ReadSessionHeader(input, name, milliseconds, group, form, reason)
        && form.body == SessionBodyForm::Ini;
}

// The same bytes as Session Manager's closed windows file: each entry's
// name is one line, and its first entries each read as a session or fail
// with a reason.
void ReadAsClosedWindowsFile(const std::uint8_t* data, std::size_t size)
{
    const std::vector<ClosedWindowEntry> entries =
        SplitClosedWindows(std::string(reinterpret_cast<const char*>(data), size));
    for (const ClosedWindowEntry& entry : entries)
        FUZZ_CHECK(entry.name.find_first_of("\r\n") == std::string::npos);
    const std::string& path = Input().Write(data, size);
    for (std::size_t index = 0; index < std::min<std::size_t>(entries.size(), 2); ++index) {
        SessionData window;
        std::string reason;
        FUZZ_CHECK(ReadClosedWindow(path, index, window, reason, SessionReadOptions{})
                   == reason.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SessionData whole;
    const bool built = Read(data, size, whole);
    SessionReadOptions closedToo;
    closedToo.closedWindowsAndTabs = true;
    SessionData withClosed;
    if (Read(data, size, withClosed, closedToo)) {
        FUZZ_CHECK(built);
        FUZZ_CHECK(withClosed.windows.size() >= whole.windows.size());
        const auto firstClosed =
            withClosed.windows.begin() + static_cast<std::ptrdiff_t>(whole.windows.size());
        for (auto window = firstClosed; window != withClosed.windows.end(); ++window)
            FUZZ_CHECK(window->origin != WindowOrigin::Open && !window->selected);
        withClosed.windows.erase(firstClosed, withClosed.windows.end());
        FUZZ_CHECK(vandrel::fuzz::SameSession(withClosed, whole));
    }
    ReadAsClosedWindowsFile(data, size);
    if (!built)
        return 0;
    // Every cut of a small file, and 64 cuts spread over a larger one.
    const bool iniBody = HasIniBody(data, size);
    const std::size_t step = std::max<std::size_t>(1, size / 64);
    for (std::size_t cut = 0; cut < size; cut += step) {
        SessionData part;
        if (Read(data, cut, part))
            FUZZ_CHECK(iniBody ? part.windows.size() <= whole.windows.size()
                               : vandrel::fuzz::SameSession(part, whole));
    }
    return 0;
}
