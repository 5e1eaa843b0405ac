/*
 * Generates Session Manager style benchmark files from a fixed-seed BenchRandom, so the same
 * arguments always give the same bytes. Each file is a four-line header followed by a JSON body
 * built top-down: windows hold tabs, and tabs hold history entries. One id counter is passed down
 * so each entry and subframe takes the next number. Size is controlled by checking the stream
 * position only after a whole window, tab or title chunk, so a body passes its target by at most
 * one such unit plus the closing text. The recovery file reuses the session writer, cuts off the
 * header and wraps the rest in the mozLz4 container.
 */
#include "BodyWriter.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "BenchRandom.h"
#include "testing/MozLz4Writer.h"

namespace {

// Always four lines, each ended by lineEnd; body offsets are found after the fourth line feed,
// which still works with CR LF because each of those lines also ends in LF.
void WriteHeader(std::ostream& out, const std::string& name, const char* lineEnd)
{
    out << "[SessionManager v2]" << lineEnd << "name=" << name << lineEnd
        << "timestamp=1338700000000" << lineEnd
        << "autosave=false\tcount=1/1\tgroup=\tscreensize=1920x1080" << lineEnd;
}

const char* const kSites[] = {"www.example.com",  "news.example.org",   "ja.wikipedia.org",
                              "docs.example.net", "shop.example.co.uk", "forum.example.de"};
// The entries are JSON escape sequences written as they stand (backslash-u and backslash-quote),
// so a parser of the body has to decode escapes rather than read plain characters.
const char* const kWords[] = {"Recherche", "caf\\u00e9",     "\\\"quoted\\\"", "pancakes",
                              "Reise",     "\\u65e5\\u672c", "sprint",         "Debian",
                              "notes",     "how-to",         "review"};

// Draws with Next(11), the number of kWords, and puts a single space between words but none before
// the first.
void WriteTitle(std::ostream& out, BenchRandom& random, int words)
{
    for (int i = 0; i < words; ++i)
        out << (i ? " " : "") << kWords[random.Next(11)];
}

void WriteUrl(std::ostream& out, BenchRandom& random, int tab, int entry)
{
    out << "https://" << kSites[random.Next(6)] << "/articles/" << tab << "/" << random.Next(100000)
        << "?page=" << entry << "&ref=feed";
}

// id is shared across the whole file: with id at 0 on entry, this entry takes 1 (as both ID and
// docIdentifier) and its two children take 2 and 3.
void WriteEntry(std::ostream& out, BenchRandom& random, int tab, int entry, std::uint64_t& id)
{
    out << "{\"url\":\"";
    WriteUrl(out, random, tab, entry);
    out << "\",\"title\":\"";
    // Three to five words, because Next(3) yields 0 to 2.
    WriteTitle(out, random, 3 + static_cast<int>(random.Next(3)));
    ++id;
    out << "\",\"charset\":\"UTF-8\",\"ID\":" << id << ",\"docshellID\":" << tab
        << ",\"originalURI\":\"https://" << kSites[random.Next(6)] << "/r/" << random.Next(1000)
        << "\",\"loadReplace\":false,\"referrer\":\"https://www.example.com/"
           "\",\"referrerPolicy\":1,"
           "\"triggeringPrincipal_base64\":\"{\\\"3\\\":{}}\","
           "\"structuredCloneState\":\"AgAAAAAA8f8AAAAACAD//wAAAAA=\",\"structuredCloneVersion\":8,"
           "\"docIdentifier\":"
        << id << ",\"persist\":true,\"scroll\":\"0," << random.Next(5000)
        << "\",\"presState\":[{\"scroll\":\"0,120\",\"stateKey\":\"0>div>3\"}],\"children\":[";
    // Each subframe child takes the next id and uses it as its ID, docshellID and docIdentifier
    // alike.
    for (int child = 0; child < 2; ++child) {
        ++id;
        out << (child ? "," : "") << "{\"url\":\"https://ads.example.net/frame?slot=" << child
            << "&id=" << random.Next(1000000) << "\",\"ID\":" << id << ",\"docshellID\":" << id
            << ",\"referrer\":\"https://www.example.com/\",\"scroll\":\"0,0\",\"docIdentifier\":"
            << id << ",\"persist\":true}";
    }
    out << "]}";
}

void WriteTab(std::ostream& out, BenchRandom& random, int tab, std::uint64_t& id)
{
    // Two to five entries; the index written below is 1 + Next(entries), a 1-based position that
    // always names one of them.
    const int entries = 2 + static_cast<int>(random.Next(4));
    out << "{\"entries\":[";
    for (int entry = 0; entry < entries; ++entry) {
        if (entry)
            out << ',';
        WriteEntry(out, random, tab, entry, id);
    }
    out << "],\"lastAccessed\":1338700000000,\"hidden\":false,\"attributes\":{\"image\":\"https://"
        << kSites[random.Next(6)] << "/favicon.ico\"},\"index\":" << 1 + random.Next(entries)
        << ",\"requestedIndex\":0,\"userContextId\":0,\"formdata\":{\"id\":{\"q\":\"search "
           "text\"},\"xpath\":{}},\"scroll\":{\"scroll\":\"0,300\"},\"extData\":{\"note\":\"x\"},"
           "\"image\":\"https://www.example.com/favicon.ico\"}";
}

void WriteWindow(std::ostream& out, BenchRandom& random, int window, std::uint64_t& id)
{
    // Thirty to sixty tabs per window, since Next(31) yields 0 to 30.
    const int tabs = 30 + static_cast<int>(random.Next(31));
    out << "{\"tabs\":[";
    for (int tab = 0; tab < tabs; ++tab) {
        if (tab)
            out << ',';
        WriteTab(out, random, tab, id);
    }
    out << "],\"selected\":1,\"_closedTabs\":[{\"state\":{\"entries\":[";
    // The closed tab's single entry draws from the same generator and id counter, so it shifts
    // every id and value that follows.
    WriteEntry(out, random, 0, 0, id);
    // screenX is window % 100 and screenY is 0, -1 or -2, so the geometry changes from window to
    // window without any random draw.
    out << "]},\"title\":\"closed\",\"pos\":1,\"closedAt\":1338700000000}],\"busy\":false,"
           "\"width\":1280,\"height\":1024,\"screenX\":"
        << window % 100 << ",\"screenY\":" << -(window % 3)
        << ",\"sizemode\":\"normal\",\"cookies\":[{\"host\":\".example.com\",\"value\":\"abc\","
           "\"path\":\"/\",\"name\":\"id\"}],\"title\":\"window\"}";
}

// Checked once after all writes; a failure at any earlier write leaves the stream false, so one
// check covers them all.
void Check(const std::ofstream& out, const std::filesystem::path& path)
{
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

std::uint64_t WriteRealisticSession(const std::filesystem::path& path, std::uint64_t bodyBytes,
                                    bool crlf)
{
    std::ofstream out(path, std::ios::binary);
    WriteHeader(out, "Benchmark", crlf ? "\r\n" : "\n");
    // bodyStart is taken after the header, so the header's bytes count neither toward bodyBytes
    // nor toward the returned size.
    const auto bodyStart = static_cast<std::uint64_t>(out.tellp());
    BenchRandom random;
    std::uint64_t id = 0;
    out << "{\"windows\":[";
    // The test runs before each window, so with bodyBytes of 12 or less no window is written: the
    // opening text alone is already 12 bytes.
    for (int window = 0; static_cast<std::uint64_t>(out.tellp()) - bodyStart < bodyBytes;
         ++window) {
        if (window)
            out << ',';
        WriteWindow(out, random, window, id);
    }
    out << "],\"selectedWindow\":1,\"_closedWindows\":[],\"session\":{\"state\":\"stopped\","
           "\"lastUpdate\":1338700000000,\"recentCrashes\":0},\"global\":{}}"
        << (crlf ? "\r\n" : "\n");
    Check(out, path);
    // The returned body size includes the closing object and the final line end, so it is at least
    // bodyBytes.
    return static_cast<std::uint64_t>(out.tellp()) - bodyStart;
}

std::uint64_t WriteLongTitleSession(const std::filesystem::path& path, std::uint64_t bodyBytes)
{
    std::ofstream out(path, std::ios::binary);
    WriteHeader(out, "Long title", "\n");
    const auto bodyStart = static_cast<std::uint64_t>(out.tellp());
    out << "{\"windows\":[{\"tabs\":[{\"entries\":[{\"url\":\"https://www.example.com/"
           "\",\"title\":\"";
    // Each chunk is 1002 characters: 1000 x's followed by a backslash and a quote, which form an
    // escaped quote inside the JSON title string.
    const std::string chunk = std::string(1000, 'x') + "\\\"";
    // Tested after each whole chunk, so the title passes bodyBytes by less than 1002 bytes.
    while (static_cast<std::uint64_t>(out.tellp()) - bodyStart < bodyBytes)
        out << chunk;
    out << "\"}],\"index\":1,\"attributes\":{}}],\"width\":1,\"height\":1,\"screenX\":0,"
           "\"screenY\":0}]}\n";
    Check(out, path);
    return static_cast<std::uint64_t>(out.tellp()) - bodyStart;
}

void WriteSessionFolder(const std::filesystem::path& folder, int count, std::uint64_t fileBytes)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        const auto path = folder / ("session-" + std::to_string(i) + ".session");
        std::ofstream out(path, std::ios::binary);
        WriteHeader(out, "Session " + std::to_string(i), "\n");
        BenchRandom random;
        // Each file gets a fresh generator offset by its number: file 0 matches the default seed,
        // the other files differ from one another, and every file repeats from run to run.
        random.state += static_cast<std::uint64_t>(i);
        std::uint64_t id = 0;
        out << "{\"windows\":[{\"tabs\":[";
        // The limit is compared against the whole file position, header included, unlike the other
        // writers, which measure only the body.
        for (int tab = 0; static_cast<std::uint64_t>(out.tellp()) < fileBytes; ++tab) {
            if (tab)
                out << ',';
            WriteTab(out, random, tab, id);
        }
        out << "],\"width\":1280,\"height\":1024,\"screenX\":0,\"screenY\":0}]}\n";
        Check(out, path);
    }
}

std::uint64_t WriteRealisticRecoveryFile(const std::filesystem::path& path, std::uint64_t bodyBytes)
{
    // A temporary session file next to path, deleted once its text has been read back.
    const std::filesystem::path session = path.string() + ".session";
    // Written without crlf, so each header line ends in a single LF, which the four-LF skip below
    // relies on.
    WriteRealisticSession(session, bodyBytes, false);
    std::string state;
    {
        std::ifstream in(session, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        state = bytes.str();
    }
    std::filesystem::remove(session);
    std::size_t body = 0;
    // find starts at the previous result, so after four passes body is the index just past the
    // fourth LF, the first byte of the JSON.
    for (int line = 0; line < 4; ++line)
        body = state.find('\n', body) + 1;
    // body + 1 also skips the body's own opening brace, which the prefix supplies, so "version"
    // becomes the first member: the text starting with the brace and "windows" becomes one
    // starting with the brace, "version" and then "windows".
    state = "{\"version\":[\"sessionrestore\",1]," + state.substr(body + 1);
    std::ofstream out(path, std::ios::binary);
    out << vandrel::testdata::MozLz4Container(state);
    Check(out, path);
    // Returns the size of the uncompressed JSON, which is what a reader decompresses, not the size
    // of the file on disk.
    return state.size();
}
