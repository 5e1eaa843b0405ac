// The body parser on arbitrary bytes: it either returns or throws
// std::runtime_error, never anything else; the tree it leaves is sound either
// way; where its 32 KiB window ends does not change the outcome; keeping only
// the members the session reader reads, with or without the closed windows
// and tabs, fails alike and builds the same session as the whole tree does;
// and the reference (testing/reference), which reads the same rules plainly,
// accepts no body that the parser refuses, and where both read it, builds
// the same session.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "testing/reference/ReferenceReader.h"
#include "session/ReadBuffer.h"
#include "session/ByteSources.h"
#include "session/SessionBuilder.h"
#include "session/SessionParser.h"

using namespace vandrel;

namespace {

struct ParseOutcome
{
    std::unique_ptr<Node> root;
    bool parsed = false;
    std::string error;
    ReadError code = ReadError::None; // of a SessionParseError
    std::uint64_t offset = 0;
};

template <typename Parse>
ParseOutcome Parse(const std::string& body, Parse parse)
{
    ParseOutcome outcome;
    std::istringstream stream(body);
    try {
        parse(stream, outcome.root);
        outcome.parsed = true;
    } catch (const SessionParseError& error) {
        outcome.code = error.Code();
        outcome.offset = error.Offset();
    } catch (const std::runtime_error& error) {
        outcome.error = error.what();
    }
    FUZZ_CHECK(outcome.root != nullptr);
    FUZZ_CHECK(outcome.root->name == "root" && outcome.root->type == NodeTypeGroup);
    vandrel::fuzz::CheckTree(*outcome.root);
    return outcome;
}

ParseOutcome Parse(const std::string& body)
{
    return Parse(body,
                 [](std::istream& in, std::unique_ptr<Node>& root) { ParseSessionBody(in, root); });
}

ParseOutcome ParseSessionMembers(const std::string& body, BodyNodes nodes)
{
    return Parse(body, [nodes](std::istream& in, std::unique_ptr<Node>& root) {
        StreamSource source(in);
        ReadBuffer input(source);
        ParseSessionBody(input, root, nodes);
    });
}

// The session the reader builds from body, with or without its closed
// windows and tabs.
bool ReadBody(const std::string& body, bool withClosed, SessionData& session)
{
    TextSource source(body);
    ReadBuffer input(source);
    ReadFailure failure;
    return ReadSessionBody(input, {OffsetIn::File, withClosed}, session, failure);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    ParseOutcome plain = Parse(body);

    // The reader keeps the white space around a number or literal as part
    // of its text: sessions are compared only for bodies without any.
    const bool referenceAccepts = reference::AcceptsBody(body);
    FUZZ_CHECK(!referenceAccepts || plain.parsed);
    const bool comparable =
        referenceAccepts && body.find_first_of(" \t\r\n") == std::string::npos;

    // A space before the body shifts every byte by one, so the window's
    // refill points fall elsewhere; the grammar must not notice.
    {
        const ParseOutcome shifted = Parse(" " + body);
        FUZZ_CHECK(shifted.parsed == plain.parsed);
        FUZZ_CHECK(shifted.error == plain.error);
        FUZZ_CHECK(shifted.code == plain.code);
        FUZZ_CHECK(plain.parsed || shifted.offset == plain.offset + 1);
        FUZZ_CHECK(vandrel::fuzz::SameTree(*shifted.root, *plain.root));
    }

    for (const BodyNodes nodes : {BodyNodes::SessionMembers, BodyNodes::SessionAndClosedMembers}) {
        ParseOutcome kept = ParseSessionMembers(body, nodes);
        FUZZ_CHECK(kept.parsed == plain.parsed);
        FUZZ_CHECK(kept.error == plain.error);
        FUZZ_CHECK(kept.code == plain.code && kept.offset == plain.offset);
        if (comparable) {
            // The reader builds from the kept members only, the reference
            // from the whole body.
            const bool withClosed = nodes == BodyNodes::SessionAndClosedMembers;
            SessionData fromReader;
            SessionData fromReference;
            const bool built = ReadBody(body, withClosed, fromReader);
            FUZZ_CHECK(reference::ReadSessionBody(body, withClosed, fromReference) == built);
            if (built)
                FUZZ_CHECK(vandrel::fuzz::SameSession(fromReference, fromReader));
        }
    }
    return 0;
}
