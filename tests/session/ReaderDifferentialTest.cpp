// The reader against a plain second reading of the same rules
// (testing/reference): every file reads to the same session in both, with
// and without its closed windows and tabs, or fails in both. Inputs: the fuzz
// seeds, the demo home's sessions, the real peer files, and each of them cut
// short and moved across the 32 KiB window's refill points. The reference
// reads v2 and Firefox files only: a file of the add-on's older format is
// compared as the v2 file of its header values and converted body, and an
// encrypted one (no key store is given) must fail in both; a seed that reads
// as a list of addresses is another source and is left out. Texts are compared
// as the model keeps them, JSON escapes as written: that is the model's
// promise, and decoding them on both sides would hide a wrong \" rule.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SessionDescriptions.h"
#include "TestSupport.h"
#include "session/ByteSources.h"
#include "session/IniSessionBody.h"
#include "session/ReadBuffer.h"
#include "session/SessionHeader.h"
#include "session/SessionParser.h"
#include "session/ToSourceBody.h"
#include "sources/SourceKinds.h"
#include "testing/reference/ReferenceReader.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::ReadFile;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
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
            if (SourceOfFile(file).kind != SourceKind::TextList)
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
    std::string settings; // the line 0.6 wrote, empty when there is none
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
        const std::size_t settingsEnd = bytes.find('\n', start);
        if (settingsEnd == std::string::npos)
            return file;
        file.settings = bytes.substr(start, settingsEnd - start);
        start = settingsEnd + 1;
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
        return "[SessionManager v2]\nname=" + file.name + "\ntimestamp=" + file.timestamp + "\n"
            + file.settings + "\n" + json;
    } catch (const SessionParseError&) {
        return "";
    }
}

// The reader under test, called in this one place. True when it read the
// session; a reason comes exactly with false.
bool ReadWithReader(const fs::path& path, bool closedWindowsAndTabs, SessionData& data)
{
    SessionReadOptions options;
    options.closedWindowsAndTabs = closedWindowsAndTabs;
    ReadFailure failure;
    const bool read = vandrel::test::ReadSessionFile(path, data, failure, options);
    EXPECT_EQ(read, !failure) << ReadFailureText(failure);
    return read;
}

// DescribeSession and what it leaves out: the session's group, each tab's
// hidden flag and container.
std::string Describe(const SessionData& data)
{
    std::string text = DescribeSession(data) + " group=" + data.group + " tabs:";
    for (const WindowData& window : data.windows)
        for (const TabData& tab : window.tabs)
            text += (tab.hidden ? " hidden/" : " shown/") + std::to_string(tab.containerId);
    return text;
}

struct Outcome
{
    bool read = false;
    std::string session; // Describe when read
};

template <typename Read>
Outcome OutcomeOf(Read read)
{
    SessionData data;
    Outcome outcome;
    outcome.read = read(data);
    if (outcome.read)
        outcome.session = Describe(data);
    return outcome;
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
    // Both readers on bytes, with and without the closed windows and tabs;
    // returns the reader's outcome without them.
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
        // An older file is compared as its v2 rendition, when it has one.
        fs::path referencePath = m_path;
        if (IsOlderFormat(bytes)) {
            CompareOlderName(bytes);
            const std::string rendition = V2Rendition(bytes);
            if (rendition.empty()) {
                const Outcome actual = ReadOutcome(false);
                if (!SplitOlderFile(bytes).untimed) {
                    EXPECT_FALSE(actual.read);
                }
                return actual;
            }
            referencePath = m_path.parent_path() / "rendition";
            WriteFile(referencePath, rendition);
        } else {
            std::string expectedName;
            std::string actualName;
            EXPECT_EQ(ReadSessionNameFromFile(m_path, actualName),
                      reference::ReadSessionName(m_path.string(), expectedName));
            EXPECT_EQ(actualName, expectedName);
        }
        Outcome withoutClosed;
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(closed ? "with the closed windows and tabs" : "open windows only");
            const Outcome expected = OutcomeOf([&](SessionData& data) {
                return reference::ReadSessionFile(referencePath.string(), closed, data);
            });
            const Outcome actual = ReadOutcome(closed);
            EXPECT_EQ(actual.read, expected.read);
            EXPECT_EQ(actual.session, expected.session);
            if (!closed)
                withoutClosed = actual;
        }
        return withoutClosed;
    }

    Outcome ReadOutcome(bool closed)
    {
        return OutcomeOf([&](SessionData& data) { return ReadWithReader(m_path, closed, data); });
    }

    // The name of an older file as the catalogue reads it, against its lines.
    void CompareOlderName(const std::string& bytes)
    {
        const OlderFile file = SplitOlderFile(bytes);
        std::string name;
        EXPECT_EQ(ReadSessionNameFromFile(m_path, name), file.nameLines);
        EXPECT_EQ(name, file.name);
    }

    // The whole file, the file cut at up to 300 places (a cut file reads as
    // the whole session or fails), and its body moved so that the window's
    // refill points fall elsewhere in it: behind a longer name, and behind a
    // long first member.
    void CompareAll(const Input& input)
    {
        SCOPED_TRACE(input.label);
        const Outcome whole = CompareRead(input.bytes);
        const std::string body = BodyOf(input.bytes);

        const std::size_t step = std::max<std::size_t>(1, input.bytes.size() / 300);
        for (std::size_t cut = 0; cut < input.bytes.size(); cut += step) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            const Outcome part = CompareRead(input.bytes.substr(0, cut));
            // An INI body has no end to miss: cut at a line's end, it reads
            // as fewer sections.
            if (part.read && whole.read && !HasIniBody(input.bytes)) {
                EXPECT_EQ(part.session, whole.session);
            }
        }

        for (const std::size_t shift : {1u, 7u, 16383u, 32700u, 32767u}) {
            SCOPED_TRACE("body moved by " + std::to_string(shift));
            CompareRead(SessionFileText(std::string(shift, 'n'), "1338700000000", body));
            const std::size_t brace = body.find('{');
            if (brace != std::string::npos) {
                const std::string pad = "\"pad\":\"" + std::string(shift, 'x') + "\"";
                CompareRead(SessionFileText("padded", "1338700000000",
                                            body.substr(0, brace + 1) + pad
                                                + (body[brace + 1] == '}' ? "" : ",")
                                                + body.substr(brace + 1)));
            }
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

// The reference's rules against hand-written results, so that the two
// readers cannot agree on a mistake of the reference's own.
TEST(ReferenceReader, ReadsTheRulesAsWritten)
{
    const std::string tab = R"({"entries":[{"url":"u","title":"t"}],"index":1})";
    const std::string window = R"({"width":1,"height":2,"screenX":3,"screenY":4,"tabs":[)";
    const std::string nested = std::string(999, '[') + std::string(999, ']');
    const struct
    {
        std::string body;
        std::string session; // DescribeSession, or "fails"
    } cases[] = {
        {"({\"windows\":[" + window + tab + "]}]})", "@0*[3,4,1,2,0:t|u||*]"},
        {"({\"windows\":[]}", "fails"},
        {"{\"windows\":[]})", "fails"},
        {R"({"windows":[],"windows":5})", "@0"},
        {R"({"windows":[],})", "fails"},
        {R"({"windows":[]} {})", "fails"},
        {R"({"windows":[],"a":x})", "fails"},
        {"{\"windows\":[],\"a\":\"\0\"}", "fails"},
        {R"({"windows":null})", "fails"},
        {"{\"windows\":[" + window
             + "{\"entries\":[{\"url\":\"a\\\"b\\\\\\\"c\\u00e9\\x\",\"title\":null}]"
             + ",\"image\":null,\"pinned\":true}]}]}",
         "@0*[3,4,1,2,0:a\"b\\\\\"c\\u00e9\\x|a\"b\\\\\"c\\u00e9\\x||*|pinned]"},
        {"{\"windows\":[" + window + R"({"entries":[{"url":null}],"index":1}]}]})", "fails"},
        {"{\"windows\":[],\"deep\":" + nested + "}", "@0"},
        {"{\"windows\":[],\"deep\":[" + nested + "]}", "fails"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 120));
        SessionData data;
        const bool read = reference::ReadSessionBody(c.body, false, data);
        EXPECT_EQ(read ? DescribeSession(data) : "fails", c.session);
        EXPECT_EQ(reference::AcceptsBody(c.body),
                  c.session != "fails" || c.body.find("null") != std::string::npos);
    }
}
