// Chromium's session files (SNSS) read from arbitrary bytes, as a Session_
// file and as a Tabs_ file, with and without the closed windows and tabs:
// every input reads or fails with a code, never both or neither; a read
// keeps the session model's promises, and gives the closed windows only when
// asked; and the input cut short anywhere reads as the records before the
// cut: it reads whenever the whole did or failed only at a later record, and
// reads the same windows as the input cut where its notice says reading
// stopped, which then has nothing to say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "session/ByteSources.h"
#include "sources/ChromeSessionReader.h"
#include "sources/SnssFormat.h"

using namespace vandrel;

namespace {

struct Outcome
{
    bool read = false;
    SessionData data;
    ReadFailure failure;
};

Outcome Read(std::string_view file, SnssContent content, bool closed)
{
    Outcome outcome;
    SessionReadOptions options;
    options.closedWindowsAndTabs = closed;
    MemorySource source(file.data(), file.size());
    outcome.read = ReadChromeSession(source, content, options, outcome.data, outcome.failure);
    FUZZ_CHECK(outcome.read == !outcome.failure);
    if (!outcome.read) {
        FUZZ_CHECK(!ReadFailureText(outcome.failure).empty());
        return outcome;
    }
    vandrel::fuzz::CheckSelectedTabs(outcome.data);
    const ReadFailure& notice = outcome.data.notice;
    FUZZ_CHECK(notice.code == ReadError::None || notice.code == ReadError::SnssEndCut
               || notice.code == ReadError::SnssEmptyRecord);
    FUZZ_CHECK(!notice || (notice.offset >= kSnssHeaderSize && notice.offset < file.size()));
    for (const WindowData& window : outcome.data.windows)
        FUZZ_CHECK(!window.tabs.empty() && (closed || window.origin == WindowOrigin::Open));
    return outcome;
}

bool IsRecordFailure(ReadError code)
{
    return code == ReadError::SnssBadRecord || code == ReadError::SnssRecordOutOfPlace;
}

void CheckCut(std::string_view file, std::size_t cut, SnssContent content, const Outcome& whole)
{
    const Outcome part = Read(file.substr(0, cut), content, true);
    if (cut >= kSnssHeaderSize
        && (whole.read || (IsRecordFailure(whole.failure.code) && cut <= whole.failure.offset)))
        FUZZ_CHECK(part.read);
    if (!part.read)
        return;
    const std::size_t stop = part.data.notice ? part.data.notice.offset : cut;
    const Outcome atStop = Read(file.substr(0, stop), content, true);
    FUZZ_CHECK(atStop.read && !atStop.data.notice);
    FUZZ_CHECK(vandrel::fuzz::SameSession(atStop.data, part.data));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    for (const SnssContent content :
         {SnssContent::OpenWindows, SnssContent::ClosedTabsAndWindows}) {
        const Outcome whole = Read(file, content, true);
        const Outcome openOnly = Read(file, content, false);
        FUZZ_CHECK(openOnly.read == whole.read);
        if (whole.read && content == SnssContent::OpenWindows)
            FUZZ_CHECK(vandrel::fuzz::SameSession(openOnly.data, whole.data));
        if (whole.read && content == SnssContent::ClosedTabsAndWindows)
            FUZZ_CHECK(openOnly.data.windows.empty());
        // Every cut of a small file, and 64 cuts spread over a larger one.
        const std::size_t step = std::max<std::size_t>(1, size / 64);
        for (std::size_t cut = 0; cut < size; cut += step)
            CheckCut(file, cut, content, whole);
    }
    return 0;
}
