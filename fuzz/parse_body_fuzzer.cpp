// The body parser on arbitrary bytes: it either returns or throws
// std::runtime_error, never anything else; the tree it leaves is sound either
// way; where its 32 KiB window ends does not change the outcome; a compact
// body that the earlier reader (testing/reference) read gives its tree, but
// for the repeated members it kept; and keeping only the members the session
// reader reads, with or without the closed windows and tabs, fails alike (the
// same code at the same byte) and builds the same session as the whole tree
// does.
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
#include "session/SessionFile.h"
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

// Drops every member after the first of its name in its object: the reader
// keeps only the first, the earlier one kept them all.
void DropRepeatedMembers(std::vector<Node*>& members)
{
    std::set<std::string> names;
    std::vector<Node*> first;
    for (Node* member : members) {
        if (names.insert(member->name).second) {
            first.push_back(member);
            if (member->type == NodeTypeGroup)
                DropRepeatedMembers(static_cast<GroupingNode*>(member)->children);
            else if (member->type == NodeTypeArray)
                for (auto& element : static_cast<ArrayNode*>(member)->elements)
                    DropRepeatedMembers(element);
        } else {
            delete member;
        }
    }
    members = std::move(first);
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

    // The reader takes the whole JSON grammar, the earlier one the compact
    // part of it that Session Manager writes: where both read a body without
    // white space, they build the same tree.
    const ParseOutcome earlier = Parse(body, reference::ParseSessionBody);
    if (earlier.parsed && plain.parsed && body.find_first_of(" \t\r\n") == std::string::npos) {
        DropRepeatedMembers(static_cast<GroupingNode&>(*earlier.root).children);
        FUZZ_CHECK(vandrel::fuzz::SameTree(*earlier.root, *plain.root));
    }

    // An opening parenthesis before the brace shifts every byte by one, so
    // the window's refill points fall elsewhere; the grammar must not notice.
    if (!body.empty() && body[0] == '{') {
        const ParseOutcome shifted = Parse("(" + body);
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
        if (plain.parsed) {
            const bool withClosed = nodes == BodyNodes::SessionAndClosedMembers;
            SessionData fromWhole;
            SessionData fromKept;
            const bool built = Build(plain.root, withClosed, fromWhole);
            FUZZ_CHECK(Build(kept.root, withClosed, fromKept) == built);
            if (built)
                FUZZ_CHECK(vandrel::fuzz::SameSession(fromKept, fromWhole));
        }
    }
    return 0;
}
