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
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "testing/reference/ReferenceReader.h"
#include "session/ReadBuffer.h"
#include "session/SessionFile.h"
#include "session/SessionParser.h"

using namespace vandrel;

namespace {

struct ParseOutcome
{
    std::unique_ptr<Node> root;
    bool parsed = false;
    std::string error;
};

template <typename Parse>
ParseOutcome Parse(const std::string& body, Parse parse)
{
    ParseOutcome outcome;
    std::istringstream stream(body);
    try {
        parse(stream, outcome.root);
        outcome.parsed = true;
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

// Builds the session of the tree, with or without its closed windows and
// tabs; the tree stays with root.
bool Build(std::unique_ptr<Node>& root, bool withClosed, SessionData& session)
{
    SessionFile file;
    file.root = std::move(root);
    file.withClosed = withClosed;
    const bool built = BuildSessionData(file, session);
    root = std::move(file.root);
    return built;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    ParseOutcome plain = Parse(body);

    // The parser's grammar is still wider than the reference's until it has
    // the reading rules of the lead's branch, and it keeps a null, and white
    // space around a number or literal, as text: sessions are compared only
    // for bodies without either.
    const bool referenceAccepts = reference::AcceptsBody(body);
    FUZZ_CHECK(!referenceAccepts || plain.parsed);
    const bool comparable = referenceAccepts && body.find("null") == std::string::npos
        && body.find_first_of(" \t\r\n") == std::string::npos;

    // An opening parenthesis before the brace shifts every byte by one, so
    // the window's refill points fall elsewhere; the grammar must not notice.
    if (!body.empty() && body[0] == '{') {
        const ParseOutcome shifted = Parse("(" + body);
        FUZZ_CHECK(shifted.parsed == plain.parsed);
        FUZZ_CHECK(shifted.error == plain.error);
        FUZZ_CHECK(vandrel::fuzz::SameTree(*shifted.root, *plain.root));
    }

    for (const BodyNodes nodes : {BodyNodes::SessionMembers, BodyNodes::SessionAndClosedMembers}) {
        ParseOutcome kept = ParseSessionMembers(body, nodes);
        FUZZ_CHECK(kept.parsed == plain.parsed);
        FUZZ_CHECK(kept.error == plain.error);
        if (plain.parsed) {
            const bool withClosed = nodes == BodyNodes::SessionAndClosedMembers;
            SessionData fromWhole;
            SessionData fromKept;
            const bool built = Build(plain.root, withClosed, fromWhole);
            FUZZ_CHECK(Build(kept.root, withClosed, fromKept) == built);
            if (built)
                FUZZ_CHECK(vandrel::fuzz::SameSession(fromKept, fromWhole));
            SessionData fromReference;
            if (comparable) {
                FUZZ_CHECK(reference::ReadSessionBody(body, withClosed, fromReference) == built);
                if (built)
                    FUZZ_CHECK(vandrel::fuzz::SameSession(fromReference, fromWhole));
            }
        }
    }
    return 0;
}
