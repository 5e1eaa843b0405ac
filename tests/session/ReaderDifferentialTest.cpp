// The single-pass reader against the earlier one (testing/reference): every
// file the earlier one reads reads to the same SessionData or fails alike,
// and every body it parses parses to the same tree. Inputs: the fuzz seeds, the
// demo home's sessions, the real peer files, and each of them cut short and
// moved across the 32 KiB window's refill points. The earlier reader knows
// only v2 files: a file of the add-on's older format is compared with it as
// the v2 file that holds the same header values and the converted body.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClosedWindowsFixture.h"
#include "SessionDescriptions.h"
#include "TestSupport.h"
#include "testing/reference/ReferenceReader.h"
#include "session/SessionFile.h"
#include "session/SessionHeader.h"
#include "session/IniSessionBody.h"
#include "session/ReadBuffer.h"
#include "session/SessionParser.h"
#include "session/ToSourceBody.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::ReadFile;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
using vandrel::test::WithClosedWindowsAndTabs;
using vandrel::test::WriteFile;

namespace {

struct Input
{
    std::string label;
    std::string bytes; // a whole session file
};

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Input> CorpusInputs()
{
    const fs::path corpus = VANDREL_FUZZ_CORPUS;
    std::vector<Input> inputs;
    for (const char* target : {"read_session", "windows_json"})
        for (const fs::path& file : FilesIn(corpus / target))
            inputs.push_back(
                {std::string(target) + "/" + file.filename().string(), ReadFile(file)});
    for (const fs::path& file : FilesIn(corpus / "parse_body"))
        inputs.push_back({"parse_body/" + file.filename().string(),
                          SessionFileText("seed", "1338700000000", ReadFile(file))});
    return inputs;
}

std::vector<Input> DemoHomeInputs(const TempDir& dir)
{
    const fs::path home = dir / "home";
    const std::string command = std::string("\"") + VANDREL_PYTHON + "\" \""
        + VANDREL_DEMO_HOME_SCRIPT + "\" \"" + home.string() + "\" > /dev/null";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("the demo home script failed");
    std::vector<Input> inputs;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().extension() == ".session")
            inputs.push_back({"demo/" + entry.path().filename().string(), ReadFile(entry.path())});
    return inputs;
}

// The real files are of the older format and rejected; as bodies under a v2
// header they still drive both parsers through real-world text.
std::vector<Input> PeerInputs()
{
    std::vector<Input> inputs;
    const fs::path peers = vandrel::test::PeerDataDir();
    if (peers.empty())
        return inputs;
    for (const fs::path& file : FilesIn(peers / "sessionmanager")) {
        if (file.extension() != ".session")
            continue;
        const std::string bytes = ReadFile(file);
        inputs.push_back({"peer/" + file.filename().string(), bytes});
        const std::size_t body = bytes.find("\n(");
        if (body != std::string::npos)
            inputs.push_back({"peer body/" + file.filename().string(),
                              SessionFileText("peer", "1", bytes.substr(body + 1))});
    }
    return inputs;
}

// A file of the older format, split by hand as the add-on did: its header
// values and its body, each CR LF pair read as a line feed.
struct OlderFile
{
    bool complete = false;  // all header lines are there, with a time
    bool nameLines = false; // lines 1 and 2 are there
    bool untimed = false;   // line 3 is empty: the file's time counts
    std::string name;
    std::string timestamp;
    std::string body;
};

bool IsOlderFormat(const std::string& bytes)
{
    return bytes.rfind("[SessionManager]\n", 0) == 0 || bytes.rfind("[SessionManager]\r\n", 0) == 0;
}

OlderFile SplitOlderFile(std::string bytes)
{
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at))
        bytes.erase(at, 1);
    OlderFile file;
    std::size_t start = bytes.find('\n') + 1;
    const std::size_t nameEnd = bytes.find('\n', start);
    if (bytes.compare(start, 5, "name=") != 0)
        return file;
    file.nameLines = true;
    file.name =
        bytes.substr(start + 5, nameEnd == std::string::npos ? nameEnd : nameEnd - start - 5);
    if (nameEnd == std::string::npos)
        return file;
    start = nameEnd + 1;
    const std::size_t timeEnd = bytes.find('\n', start);
    file.untimed = timeEnd == start;
    if (timeEnd == std::string::npos || bytes.compare(start, 10, "timestamp=") != 0)
        return file;
    file.timestamp = bytes.substr(start + 10, timeEnd - start - 10);
    start = timeEnd + 1;
    if (start < bytes.size() && bytes[start] >= 'a' && bytes[start] <= 'z') {
        start = bytes.find('\n', start);
        if (start == std::string::npos)
            return file;
        ++start;
    }
    while (start < bytes.size() && bytes[start] == '\n')
        ++start;
    file.body = bytes.substr(start);
    file.complete = true;
    return file;
}

bool HasIniBody(const std::string& bytes)
{
    if (!IsOlderFormat(bytes))
        return false;
    const OlderFile file = SplitOlderFile(bytes);
    // Only 0.4 wrote a file without a time, and 0.4 wrote INI bodies.
    return file.untimed || (file.complete && !file.body.empty() && file.body[0] == '[');
}

// The v2 file of an older file's header values and converted body; empty
// when the header is not whole or the body does not convert.
std::string V2Rendition(const std::string& bytes)
{
    const OlderFile file = SplitOlderFile(bytes);
    if (!file.complete)
        return "";
    std::istringstream stream(file.body);
    StreamSource source(stream);
    ReadBuffer input(source);
    try {
        const std::string json = !file.body.empty() && file.body[0] == '['
            ? ConvertIniSessionBody(input)
            : ConvertToSourceBody(input);
        return SessionFileText(file.name, file.timestamp, json);
    } catch (const SessionParseError&) {
        return "";
    }
}

struct Outcome
{
    bool read = false;
    bool built = false;
    std::string session; // DescribeSession when built
    std::string header;  // name and time as read, also on failure
};

Outcome ReadWithReference(const std::string& path)
{
    Outcome outcome;
    reference::SessionFile file;
    outcome.read = reference::ReadSessionFile(path, file);
    outcome.header = file.name + "@" + std::to_string(file.milliseconds);
    SessionData data;
    outcome.built = outcome.read && reference::BuildSessionData(file, data);
    if (outcome.built)
        outcome.session = DescribeSession(data);
    return outcome;
}

// ReadSessionFile, then BuildSessionData copying and moving; reason says why
// the first of them failed.
Outcome ReadInTwoSteps(const std::string& path, std::string& reason,
                       const SessionReadOptions& options = {})
{
    Outcome outcome;
    SessionFile file;
    outcome.read = ReadSessionFile(path, file, reason, options);
    EXPECT_EQ(outcome.read, reason.empty()) << reason;
    outcome.header = file.name + "@" + std::to_string(file.milliseconds);
    if (!outcome.read)
        return outcome;
    SessionData copied;
    const bool builtByCopy = BuildSessionData(file, copied);
    SessionData moved;
    outcome.built = BuildSessionData(std::move(file), moved, reason);
    EXPECT_EQ(builtByCopy, outcome.built);
    if (outcome.built) {
        outcome.session = DescribeSession(moved);
        EXPECT_EQ(DescribeSession(copied), outcome.session);
    }
    return outcome;
}

// The two steps, and the one-step read, which builds each tab as the parse
// passes it: it must end alike, with the same session or the same reason.
Outcome ReadWithReader(const std::string& path, const SessionReadOptions& options = {})
{
    std::string reason;
    const Outcome outcome = ReadInTwoSteps(path, reason, options);
    SessionData streamed;
    std::string streamedReason;
    EXPECT_EQ(ReadSessionData(path, streamed, streamedReason, options),
              outcome.read && outcome.built);
    EXPECT_EQ(streamedReason, reason);
    if (outcome.built) {
        EXPECT_EQ(DescribeSession(streamed), outcome.session);
    }
    return outcome;
}

struct Parsed
{
    std::string tree;
    std::string error;
};

template <typename Parse>
Parsed ParseWith(Parse parse, const std::string& body)
{
    Parsed parsed;
    std::istringstream in(body);
    std::unique_ptr<Node> root;
    try {
        parse(in, root);
    } catch (const std::runtime_error& error) {
        parsed.error = error.what();
    }
    parsed.tree = root ? DescribeNode(*root) : "(none)";
    return parsed;
}

// The body of a whole file: what follows the fourth line feed.
std::string BodyOf(const std::string& bytes)
{
    std::size_t start = 0;
    for (int line = 0; line < 4 && start != std::string::npos; ++line) {
        start = bytes.find('\n', start);
        if (start != std::string::npos)
            ++start;
    }
    return start == std::string::npos ? std::string() : bytes.substr(start);
}

class ReaderDifferential : public testing::Test
{
protected:
    // Both readers on bytes; returns the new reader's outcome.
    Outcome CompareRead(const std::string& bytes)
    {
        // A fresh file each time: a file truncated and rewritten is flushed to
        // the disk on close by some file systems, which would take minutes here.
        // The same name in a fresh folder, since a Firefox file is named by it.
        if (!m_path.empty())
            fs::remove_all(m_path.parent_path());
        m_path = m_dir / std::to_string(++m_files) / "session.session";
        fs::create_directory(m_path.parent_path());
        WriteFile(m_path, bytes);
        if (IsOlderFormat(bytes))
            return CompareOlderRead(bytes);
        const Outcome expected = ReadWithReference(m_path.string());
        const Outcome actual = ReadWithReader(m_path.string());
        // The reader takes the whole JSON grammar, the earlier one a part of
        // it: where that refused the body, the new outcome has nothing to be
        // compared with.
        if (expected.read) {
            EXPECT_EQ(actual.read, expected.read);
            EXPECT_EQ(actual.built, expected.built);
            EXPECT_EQ(actual.session, expected.session);
            EXPECT_EQ(actual.header, expected.header);
        }
        std::string expectedName;
        std::string actualName;
        EXPECT_EQ(ReadSessionNameFromFile(m_path.string(), actualName),
                  reference::ReadSessionName(m_path.string(), expectedName));
        EXPECT_EQ(actualName, expectedName);
        return actual;
    }

    // An older file at m_path against the earlier reader on its v2 rendition,
    // when it has one; its name as the catalogue reads it against its lines.
    Outcome CompareOlderRead(const std::string& bytes)
    {
        const Outcome actual = ReadWithReader(m_path.string());
        const std::string rendition = V2Rendition(bytes);
        if (!rendition.empty()) {
            const fs::path renditionPath = m_dir / ("rendition-" + std::to_string(m_files));
            WriteFile(renditionPath, rendition);
            const Outcome expected = ReadWithReference(renditionPath.string());
            fs::remove(renditionPath);
            // As for v2 files: where the earlier grammar refused the rendition,
            // there is nothing to compare with.
            if (expected.read) {
                EXPECT_EQ(actual.read, expected.read);
                EXPECT_EQ(actual.built, expected.built);
                EXPECT_EQ(actual.session, expected.session);
                EXPECT_EQ(actual.header, expected.header);
            }
        } else if (!SplitOlderFile(bytes).untimed) {
            EXPECT_FALSE(actual.built);
        }
        const OlderFile file = SplitOlderFile(bytes);
        std::string name;
        EXPECT_EQ(ReadSessionNameFromFile(m_path.string(), name), file.nameLines);
        EXPECT_EQ(name, file.name);
        return actual;
    }

    // The file at m_path read with its closed windows and tabs too: both ways
    // alike; the same as without them when the bytes mention none, else the
    // same open windows followed by others.
    void CompareWithClosed(const std::string& bytes, const Outcome& withoutClosed)
    {
        SCOPED_TRACE("with the closed windows and tabs");
        const Outcome withClosed = ReadWithReader(m_path.string(), WithClosedWindowsAndTabs());
        EXPECT_EQ(withClosed.read, withoutClosed.read);
        EXPECT_EQ(withClosed.header, withoutClosed.header);
        if (bytes.find("_closed") == std::string::npos) {
            EXPECT_EQ(withClosed.built, withoutClosed.built);
            EXPECT_EQ(withClosed.session, withoutClosed.session);
        } else if (withClosed.built && withoutClosed.built) {
            EXPECT_EQ(withClosed.session.substr(0, withoutClosed.session.size()),
                      withoutClosed.session);
        }
    }

    void CompareParse(const std::string& body)
    {
        const Parsed expected = ParseWith(reference::ParseSessionBody, body);
        const Parsed actual = ParseWith(
            [](std::istream& in, std::unique_ptr<Node>& root) { ParseSessionBody(in, root); },
            body);
        if (expected.error.empty()) { // else the wider grammar may read it, or fail elsewhere
            EXPECT_EQ(actual.error, expected.error);
            EXPECT_EQ(actual.tree, expected.tree);
        }
    }

    // The whole file, its body, the file cut at up to 300 places (a cut file
    // reads as the whole session or fails), and the body moved so that the
    // window's refill points fall elsewhere in it.
    void CompareAll(const Input& input)
    {
        SCOPED_TRACE(input.label);
        const Outcome whole = CompareRead(input.bytes);
        CompareWithClosed(input.bytes, whole);
        const std::string body = BodyOf(input.bytes);
        CompareParse(body);

        const std::size_t step = std::max<std::size_t>(1, input.bytes.size() / 300);
        for (std::size_t cut = 0; cut < input.bytes.size(); cut += step) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            const Outcome part = CompareRead(input.bytes.substr(0, cut));
            // An INI body has no end to miss: cut at a line's end, it reads
            // as fewer sections.
            if (part.built && whole.built && !HasIniBody(input.bytes)) {
                EXPECT_EQ(part.session, whole.session);
            }
            if (cut % (step * 10) == 0)
                CompareParse(body.substr(0, std::min(cut, body.size())));
        }

        for (const std::size_t shift : {1u, 7u, 16383u, 32700u, 32767u}) {
            SCOPED_TRACE("body moved by " + std::to_string(shift));
            CompareRead(SessionFileText(std::string(shift, 'n'), "1338700000000", body));
            const std::size_t brace = body.find('{');
            if (brace != std::string::npos)
                CompareParse("{\"pad\":\"" + std::string(shift, 'x') + "\","
                             + body.substr(brace + 1));
        }
    }

    TempDir m_dir;
    fs::path m_path;
    int m_files = 0;
};

TEST_F(ReaderDifferential, FuzzSeeds)
{
    const std::vector<Input> inputs = CorpusInputs();
    ASSERT_GT(inputs.size(), 20u);
    for (const Input& input : inputs)
        CompareAll(input);
}

TEST_F(ReaderDifferential, DemoHomeSessions)
{
    const std::vector<Input> inputs = DemoHomeInputs(m_dir);
    ASSERT_EQ(inputs.size(), 8u);
    for (const Input& input : inputs)
        CompareAll(input);
}

TEST_F(ReaderDifferential, PeerFiles)
{
    const std::vector<Input> inputs = PeerInputs();
    if (inputs.empty())
        GTEST_SKIP() << "peer data folder not found";
    for (const Input& input : inputs)
        CompareAll(input);
}

} // namespace
