// Any bytes as an extension's JSON file of sessions, the first byte choosing
// the kind (even: Session Buddy's, odd: Tab Session Manager's). The document
// parses or fails with a code at a byte inside it, and parses whenever
// nlohmann's strict reader takes it (and holds no zero byte, which nlohmann
// takes for the end), unless nested too deep. The listing and
// the reads agree: each listed session reads or fails with its own number,
// the one past the list is gone. A read session keeps the model's promises,
// and its kind's writer makes of it a file that lists one session again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "export/SessionExport.h"
#include "sources/SessionBuddyJsonReader.h"
#include "sources/TabSessionManagerReader.h"

using namespace vandrel;

namespace {

const SessionBuddyJsonReader kSessionBuddy;
const TabSessionManagerReader kTabSessionManager;

// The sessions that writer's format holds, listed by reader.
std::size_t ListedWritten(const JsonSessionsReader& reader, ExportFormat format,
                          const SessionData& session)
{
    std::ostringstream out;
    const auto writer = MakeSessionWriter(format, out, ExportStamp{});
    writer->Begin();
    writer->Add(session);
    writer->Finish();
    JsonDocument document;
    ReadFailure failure;
    std::vector<ListedSession> listed;
    FUZZ_CHECK(document.Parse(out.str(), failure));
    FUZZ_CHECK(reader.ListParsed(document.Root(), listed, failure));
    return listed.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool sessionBuddy = data[0] % 2 == 0;
    const JsonSessionsReader& reader =
        sessionBuddy ? static_cast<const JsonSessionsReader&>(kSessionBuddy) : kTabSessionManager;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    JsonDocument document;
    ReadFailure failure;
    const bool parsed = document.Parse(text, failure);
    FUZZ_CHECK(parsed == !failure);
    if (!parsed) {
        FUZZ_CHECK(!ReadFailureText(failure).empty() && failure.offset <= text.size());
        // nlohmann takes a zero byte for the end of the text.
        FUZZ_CHECK(failure.code == ReadError::JsonTooDeep
                   || text.find('\0') != std::string_view::npos || !nlohmann::json::accept(text));
        return 0;
    }

    std::vector<ListedSession> listed;
    const bool listable = reader.ListParsed(document.Root(), listed, failure);
    FUZZ_CHECK(listable == !failure);
    for (std::size_t entry = 0; entry <= listed.size() && entry < 64; ++entry) {
        SessionData session;
        ReadFailure readFailure;
        const bool read = reader.ReadParsed(document.Root(), entry, session, readFailure);
        FUZZ_CHECK(read == !readFailure);
        if (!listable) {
            FUZZ_CHECK(readFailure.code == failure.code);
            break;
        }
        if (entry == listed.size()) {
            FUZZ_CHECK(readFailure.code == ReadError::JsonSessionGone);
            break;
        }
        if (!read) {
            FUZZ_CHECK(readFailure.code == ReadError::JsonMemberUnusable
                       && readFailure.number == entry + 1 && readFailure.offset <= text.size());
            continue;
        }
        vandrel::fuzz::CheckSelectedTabs(session);
        FUZZ_CHECK(ListedWritten(reader,
                                 sessionBuddy ? ExportFormat::SessionBuddy
                                              : ExportFormat::TabSessionManager,
                                 session)
                   == 1);
    }
    return 0;
}
