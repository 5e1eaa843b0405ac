// The body parser on arbitrary bytes: it either returns or throws
// std::runtime_error, never anything else; the tree it leaves is sound either
// way; and where its 32 KiB window ends does not change the outcome.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "session/SessionParser.h"

namespace {

struct ParseOutcome
{
    std::unique_ptr<Node> root;
    bool parsed = false;
    std::string error;
};

ParseOutcome Parse(const std::string& body)
{
    ParseOutcome outcome;
    std::istringstream stream(body);
    try {
        ParseSessionBody(stream, outcome.root);
        outcome.parsed = true;
    } catch (const std::runtime_error& error) {
        outcome.error = error.what();
    }
    FUZZ_CHECK(outcome.root != nullptr);
    FUZZ_CHECK(outcome.root->name == "root" && outcome.root->type == NodeTypeGroup);
    vandrel::fuzz::CheckTree(*outcome.root);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const ParseOutcome plain = Parse(body);

    // An opening parenthesis before the brace shifts every byte by one, so
    // the window's refill points fall elsewhere; the grammar must not notice.
    if (!body.empty() && body[0] == '{') {
        const ParseOutcome shifted = Parse("(" + body);
        FUZZ_CHECK(shifted.parsed == plain.parsed);
        FUZZ_CHECK(shifted.error == plain.error);
        FUZZ_CHECK(vandrel::fuzz::SameTree(*shifted.root, *plain.root));
    }
    return 0;
}
