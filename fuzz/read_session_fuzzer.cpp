// The whole session file read, header lines included, on arbitrary files, as
// a file given by its path is (its kind told from its bytes): the read
// returns true or false and never crashes, leaks or throws; a failure's code
// comes exactly with each false; a successful read keeps the session model's
// promises; reading the same bytes again gives the same session or the same
// failure; and the file cut short anywhere reads as
// the same session or fails, never as a smaller session (but for an older
// file's INI body and a list of addresses, which have no end to miss: cut,
// they read as fewer sections or lines, never as more windows). Read with the closed windows and
// tabs too, it keeps the same promises, and when it reads, it reads the same
// open windows followed by closed ones only. Read as Session Manager's closed
// windows file, each entry reads or fails with a code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sstream>

#include "FuzzSupport.h"
#include "session/ByteSources.h"
#include "session/ReadBuffer.h"
#include "session/SessionHeader.h"
#include "sources/ClosedWindowsReader.h"
#include "sources/SourceKinds.h"
#include "sources/TextListReader.h"

using namespace vandrel;

namespace {

vandrel::fuzz::InputFile& Input()
{
    static vandrel::fuzz::InputFile input;
    return input;
}

// Reads the first size bytes of data; true when the session was built.
bool Read(const std::uint8_t* data, std::size_t size, SessionData& session,
          const SessionReadOptions& options = {})
{
    const std::string path = Input().Write(data, size);
    const SessionSource source = SourceOfFile(path);
    ReadFailure failure;
    const bool built = ReadSession(source, options, session, failure);
    FUZZ_CHECK(built == !failure);
    if (built)
        vandrel::fuzz::CheckSelectedTabs(session);
    // Nothing of one read stays for the next.
    SessionData again;
    ReadFailure againFailure;
    FUZZ_CHECK(ReadSession(source, options, again, againFailure) == built);
    FUZZ_CHECK(againFailure.code == failure.code && againFailure.offset == failure.offset);
    if (built)
        FUZZ_CHECK(vandrel::fuzz::SameSession(again, session));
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
    ReadFailure failure;
    return ReadSessionHeader(input, name, milliseconds, group, form, failure)
        && form.body == SessionBodyForm::Ini;
}

// The same bytes as Session Manager's closed windows file: each entry's
// name is one line, and its first entries each read as a session or fail
// with a code.
void ReadAsClosedWindowsFile(const std::uint8_t* data, std::size_t size)
{
    const std::vector<ClosedWindowEntry> entries =
        SplitClosedWindows(std::string(reinterpret_cast<const char*>(data), size));
    for (const ClosedWindowEntry& entry : entries)
        FUZZ_CHECK(entry.name.find_first_of("\r\n") == std::string::npos);
    const std::string& path = Input().Write(data, size);
    for (std::size_t index = 0; index < std::min<std::size_t>(entries.size(), 2); ++index) {
        SessionData window;
        ReadFailure failure;
        SessionSource source;
        source.path = path;
        source.kind = SourceKind::ClosedWindowsEntry;
        source.entry = index;
        FUZZ_CHECK(ReadSession(source, SessionReadOptions{}, window, failure) == !failure);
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
    const bool noEndToMiss = HasIniBody(data, size)
        || LooksLikeTextList(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::size_t step = std::max<std::size_t>(1, size / 64);
    for (std::size_t cut = 0; cut < size; cut += step) {
        SessionData part;
        if (Read(data, cut, part))
            FUZZ_CHECK(noEndToMiss ? part.windows.size() <= whole.windows.size()
                                   : vandrel::fuzz::SameSession(part, whole));
    }
    return 0;
}
