// Any bytes as a list of addresses: every input reads or fails with a code,
// never both or neither; a read list keeps the session model's promises, and
// written as OneTab's list it reads back as the same session.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "FuzzSupport.h"
#include "export/SessionExport.h"
#include "sources/TextListReader.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SessionData session;
    ReadFailure failure;
    const bool read = ReadTextList(text, session, failure);
    FUZZ_CHECK(read == !failure);
    FUZZ_CHECK(LooksLikeTextList(text) <= read || failure.code == ReadError::TextListNotAnAddress);
    if (!read) {
        FUZZ_CHECK(!ReadFailureText(failure).empty() && failure.offset <= size);
        return 0;
    }
    vandrel::fuzz::CheckSelectedTabs(session);
    for (const WindowData& window : session.windows)
        FUZZ_CHECK(!window.tabs.empty());

    std::ostringstream oneTab;
    const auto writer = MakeSessionWriter(ExportFormat::OneTab, oneTab, ExportStamp{});
    writer->Begin();
    writer->Add(session);
    writer->Finish();
    SessionData again;
    FUZZ_CHECK(ReadTextList(oneTab.str(), again, failure));
    FUZZ_CHECK(vandrel::fuzz::SameSession(session, again));
    return 0;
}
