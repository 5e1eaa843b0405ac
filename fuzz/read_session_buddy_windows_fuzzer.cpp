// Any bytes as the windows column of Session Buddy's database: every input
// reads or fails with a code, never both or neither; a read session, written
// again as the import writes the column, reads back as the same session.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "import/WindowsJson.h"
#include "sources/SessionBuddyDatabaseReader.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SessionData session;
    ReadFailure failure;
    const bool read = ReadSessionBuddyWindows(text, session, failure);
    FUZZ_CHECK(read == !failure);
    if (!read) {
        FUZZ_CHECK(failure.code == ReadError::SessionBuddyWindowsDamaged
                   || failure.code == ReadError::SessionBuddyWindowsNotWindows);
        FUZZ_CHECK(!ReadFailureText(failure).empty() && failure.offset <= size);
        return 0;
    }
    // The import's text leaves out a window's state: it reads back as normal.
    for (WindowData& window : session.windows)
        window.state = WindowState::Normal;
    std::string written;
    BuildWindowsJson(session, written);
    SessionData again;
    FUZZ_CHECK(ReadSessionBuddyWindows(written, again, failure));
    FUZZ_CHECK(vandrel::fuzz::SameSession(session, again));
    return 0;
}
