// Vandrel's reader beside the general JSON parsers, side by side in one run,
// and the figures of its performance goals as ratios (never absolute times,
// which move with the machine):
//   1  vandrel-cli json on a 50 MB session: at least as fast as simdjson's
//      parse-and-pick, at least twice RapidJSON's parse-pick-and-write; on
//      100 MB at least 1.8 times simdjson's and 0.6 times a plain read of the
//      file; at most 9 instructions per body byte (callgrind, 10 MB file);
//   2  peak memory of vandrel-cli json and import on 100 MB: at most the file
//      size; on a file that is one long title, at most the model plus the
//      text plus the 32 KiB window;
//   3  vandrel-cli list on 5,000 files: at least as fast as head -q -n 2;
//   4  vandrel-cli import of 1,000 sessions of 20 KB: at least 1.5 times an
//      equal-work Python importer, and at least as fast as SQLite alone
//      writing the same rows (open, INSERT, close, each its own transaction);
//   7  vandrel-cli json on Firefox's recovery.jsonlz4 of 100 MB (decompressed):
//      at least 1.5 times as fast as liblz4 into memory + simdjson's
//      parse-and-pick, at least 10 times Python's lz4.block + json, peak
//      memory at most half the decompressed size;
//   8  vandrel-cli json on Chromium's Session_ file of 10,000 tabs in 150
//      windows with long histories: at least 10 times an equal-work Python
//      reader (struct, the same rules, the same text, checked once to be the
//      same), peak memory at most twice the file.
// Each case runs in a process of its own (a forked child, or the CLI), so its
// peak RSS is its own. Usage:
//   read_session_bench                   the whole run (a few minutes)
//   read_session_bench --firefox         goal 7 only
//   read_session_bench --chrome          goal 8 only
//   read_session_bench --list-import     goals 3 and 4 only
//   read_session_bench --case NAME FILE  one in-process read (for callgrind)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BodyWriter.h"
#include "ChromeSessionWriter.h"
#include "Peers.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t kMB = 1000 * 1000;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kRuns = 5;

const std::map<std::string, ReadResult (*)(const fs::path&)> kInProcess = {
    {"vandrel", ReadWithVandrel},   {"rapidjson", ReadWithRapidJson},
    {"simdjson", ReadWithSimdjson}, {"nlohmann", ReadWithNlohmann},
    {"read", ReadFileOnly},         {"lz4simdjson", ReadMozLz4WithSimdjson},
};

struct Run
{
    double seconds = 0;
    double peakBytes = 0;
    bool ok = false;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the child; its peak RSS in bytes, or -1 when it did not exit 0.
double WaitForPeak(pid_t pid)
{
    rusage usage{};
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024;
}

// One in-process read in a forked child, timed inside the child.
Run RunInChild(const std::string& name, const fs::path& file)
{
    malloc_trim(0); // the parent's freed heap must not serve the child
    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        const auto start = Clock::now();
        const ReadResult result = kInProcess.at(name)(file);
        const double seconds = Seconds(start);
        const bool written = write(channel[1], &seconds, sizeof seconds) == sizeof seconds;
        _exit(result.ok && written ? 0 : 1);
    }
    close(channel[1]);
    Run run;
    run.ok = read(channel[0], &run.seconds, sizeof run.seconds) == sizeof run.seconds;
    close(channel[0]);
    run.peakBytes = WaitForPeak(pid);
    run.ok = run.ok && run.peakBytes >= 0;
    return run;
}

// A program run with its standard output into output (thrown away unless
// said) and its errors thrown away, timed from start to exit.
Run RunProgram(const std::vector<std::string>& arguments, const fs::path& output = "/dev/null")
{
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    run.peakBytes = WaitForPeak(pid);
    run.seconds = Seconds(start);
    run.ok = run.peakBytes >= 0;
    return run;
}

// Each case once to warm up, then kRuns rounds of all of them in turn, so
// that a drift of the machine's speed falls on every case alike; for each,
// the median time and the highest peak.
std::vector<Run> SideBySide(const std::vector<std::function<Run()>>& cases)
{
    for (const auto& once : cases)
        once();
    std::vector<std::vector<Run>> runs(cases.size());
    for (int round = 0; round < kRuns; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            runs[i].push_back(cases[i]());
    }
    std::vector<Run> medians;
    for (std::vector<Run>& caseRuns : runs) {
        std::sort(caseRuns.begin(), caseRuns.end(),
                  [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        Run median = caseRuns[kRuns / 2];
        for (const Run& run : caseRuns) {
            median.ok = median.ok && run.ok;
            median.peakBytes = std::max(median.peakBytes, run.peakBytes);
        }
        medians.push_back(median);
    }
    return medians;
}

Run Median(const std::function<Run()>& once)
{
    return SideBySide({once})[0];
}

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void PrintRow(const std::string& label, const Run& run, double fileBytes)
{
    std::printf("  %-44s %9s ms %8s MB/s %8s MiB %6s x file%s\n", label.c_str(),
                Fixed(run.seconds * 1000, 1).c_str(),
                Fixed(fileBytes / kMB / run.seconds, 0).c_str(),
                Fixed(run.peakBytes / kMiB, 1).c_str(), Fixed(run.peakBytes / fileBytes, 2).c_str(),
                run.ok ? "" : "  FAILED");
}

// Instructions the program executes under callgrind, or -1 without valgrind.
double CountInstructions(const std::vector<std::string>& arguments)
{
    std::string command = "valgrind --tool=callgrind --callgrind-out-file=/dev/null";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>&1 >/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return -1;
    char line[512];
    double collected = -1;
    while (std::fgets(line, sizeof line, output)) {
        const char* found = std::strstr(line, "Collected : ");
        if (found)
            collected = std::atof(found + 12);
    }
    return pclose(output) == 0 ? collected : -1;
}

struct Goal
{
    std::string what;
    double value;
    std::string target;
    bool met;
};

class Bench
{
public:
    explicit Bench(const std::string& self) : m_self(fs::absolute(self).string())
    {
        std::string pattern = (fs::temp_directory_path() / "vandrel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_folder = pattern;
    }
    ~Bench()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    void RunAll()
    {
        std::printf(
            "Vandrel reading benchmark: median of %d runs, peak RSS of each run's own process\n",
            kRuns);
        ReadingCases();
        MemoryCases();
        CatalogueCase();
        ImportCase();
        InstructionCase();
        FirefoxCase();
        ChromeCase();
        PrintGoals();
    }

    void RunListImport()
    {
        std::printf("Vandrel listing and import benchmark: median of %d runs, peak RSS of each "
                    "run's own process\n",
                    kRuns);
        CatalogueCase();
        ImportCase();
        PrintGoals();
    }

    void RunChrome()
    {
        std::printf("Vandrel reading benchmark, Chromium's Session_ file: median of %d runs, "
                    "peak RSS of each run's own process\n",
                    kRuns);
        ChromeCase();
        PrintGoals();
    }

    void RunFirefox()
    {
        std::printf("Vandrel reading benchmark, Firefox's recovery file: median of %d runs, peak "
                    "RSS of each run's own process\n",
                    kRuns);
        FirefoxCase();
        PrintGoals();
    }

private:
    fs::path MakeFile(const std::string& name, std::uint64_t megabytes, bool crlf)
    {
        const fs::path path = m_folder / name;
        WriteRealisticSession(path, megabytes * kMB, crlf);
        FlushWrites();
        return path;
    }

    // Writes the files just made to disk, so that the kernel's write-back does
    // not land in the timing of the first case that reads them.
    static void FlushWrites() { sync(); }

    Run CliJson(const fs::path& file) { return RunProgram({VANDREL_CLI, "json", file.string()}); }

    void ReadingCases()
    {
        const struct
        {
            const char* name;
            std::uint64_t megabytes;
            bool crlf;
        } files[] = {{"realistic-10MB-crlf", 10, true},
                     {"realistic-50MB", 50, false},
                     {"realistic-100MB", 100, false}};
        for (const auto& shape : files) {
            const fs::path file = MakeFile(shape.name, shape.megabytes, shape.crlf);
            m_files[shape.megabytes] = file;
            const auto bytes = static_cast<double>(fs::file_size(file));
            std::printf("\n%s (%.1f MB%s)\n", shape.name, bytes / kMB,
                        shape.crlf ? ", CR LF header" : "");
            const std::pair<const char*, const char*> cases[] = {
                {"vandrel", "Vandrel reader + windows text, in-process"},
                {"rapidjson", "RapidJSON DOM: parse, pick, write the text"},
                {"simdjson", "simdjson DOM: parse, pick"},
                {"nlohmann", "nlohmann::json DOM: parse, pick"},
                {"read", "read the file into a buffer"}};
            std::vector<std::function<Run()>> programs = {[&] {
                return CliJson(file);
            }};
            for (const auto& [name, label] : cases)
                programs.push_back([&, name = name] { return RunInChild(name, file); });
            const std::vector<Run> measured = SideBySide(programs);
            const Run& cli = measured[0];
            PrintRow("vandrel-cli json > /dev/null", cli, bytes);
            std::map<std::string, Run> runs;
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                runs[cases[i].first] = measured[i + 1];
                PrintRow(cases[i].second, measured[i + 1], bytes);
            }
            if (shape.megabytes == 50) {
                m_goals.push_back({"1  json 50 MB: simdjson time / vandrel-cli json time",
                                   runs["simdjson"].seconds / cli.seconds, ">= 1.0",
                                   runs["simdjson"].seconds >= cli.seconds});
                m_goals.push_back({"1  json 50 MB: RapidJSON time / vandrel-cli json time",
                                   runs["rapidjson"].seconds / cli.seconds, ">= 2.0",
                                   runs["rapidjson"].seconds >= 2 * cli.seconds});
            }
            if (shape.megabytes == 100) {
                m_goals.push_back({"2  json 100 MB: peak RSS / file size", cli.peakBytes / bytes,
                                   "<= 1.0", cli.ok && cli.peakBytes <= bytes});
                m_goals.push_back({"1  json 100 MB: simdjson time / vandrel-cli json time",
                                   runs["simdjson"].seconds / cli.seconds, ">= 1.8",
                                   runs["simdjson"].seconds >= 1.8 * cli.seconds});
                m_goals.push_back({"1  json 100 MB: read time / vandrel-cli json time",
                                   runs["read"].seconds / cli.seconds, ">= 0.6",
                                   runs["read"].seconds >= 0.6 * cli.seconds});
            }
        }
    }

    void FirefoxCase()
    {
        const fs::path file = m_folder / "recovery.jsonlz4";
        const auto decompressed = static_cast<double>(WriteRealisticRecoveryFile(file, 100 * kMB));
        FlushWrites();
        std::printf("\nFirefox recovery.jsonlz4 (%.1f MB, %.1f MB decompressed)\n",
                    static_cast<double>(fs::file_size(file)) / kMB, decompressed / kMB);
        const std::vector<Run> measured = SideBySide(
            {[&] { return CliJson(file); }, [&] { return RunInChild("lz4simdjson", file); },
             [&] {
                 return RunProgram({VANDREL_PYTHON, VANDREL_PYTHON_RECOVERY, file.string()});
             }});
        const Run& cli = measured[0];
        const Run& pair = measured[1];
        const Run& python = measured[2];
        PrintRow("vandrel-cli json > /dev/null", cli, decompressed);
        PrintRow("liblz4 + simdjson DOM: parse, pick", pair, decompressed);
        PrintRow("Python lz4.block + json: parse, pick", python, decompressed);
        m_goals.push_back({"7  recovery 100 MB: lz4+simdjson time / vandrel-cli json time",
                           pair.seconds / cli.seconds, ">= 1.5",
                           cli.ok && pair.ok && pair.seconds >= 1.5 * cli.seconds});
        m_goals.push_back({"7  recovery 100 MB: Python time / vandrel-cli json time",
                           python.seconds / cli.seconds, ">= 10",
                           cli.ok && python.ok && python.seconds >= 10 * cli.seconds});
        m_goals.push_back({"7  recovery 100 MB: peak RSS / decompressed size",
                           cli.peakBytes / decompressed, "<= 0.5",
                           cli.ok && cli.peakBytes <= 0.5 * decompressed});
    }

    void ChromeCase()
    {
        const fs::path file = m_folder / "Session_13380000000000000";
        const ChromeSessionShape shape{150, 10000};
        const std::uint64_t navigations = WriteRealisticChromeSession(file, shape);
        FlushWrites();
        const auto bytes = static_cast<double>(fs::file_size(file));
        std::printf("\nChromium Session_ file (%.1f MB: %d windows, %d tabs, %llu navigations "
                    "written)\n",
                    bytes / kMB, shape.windows, shape.tabs,
                    static_cast<unsigned long long>(navigations));
        const std::vector<std::string> python = {VANDREL_PYTHON, VANDREL_PYTHON_SNSS,
                                                 file.string()};
        const bool same = SameWindowsText(file, python, shape);
        const std::vector<Run> measured = SideBySide({[&] { return CliJson(file); },
                                                      [&] {
                                                          return RunProgram(python);
                                                      }});
        const Run& cli = measured[0];
        const Run& peer = measured[1];
        PrintRow("vandrel-cli json > /dev/null", cli, bytes);
        PrintRow("equal-work Python reader (struct) + text", peer, bytes);
        m_goals.push_back({"8  Session_ 10,000 tabs: Python time / vandrel-cli json time",
                           peer.seconds / cli.seconds, ">= 10",
                           same && cli.ok && peer.ok && peer.seconds >= 10 * cli.seconds});
        m_goals.push_back({"8  Session_ 10,000 tabs: peak RSS / file size", cli.peakBytes / bytes,
                           "<= 2", cli.ok && cli.peakBytes <= 2 * bytes});
    }

    // Whether vandrel-cli json and the peer write the same windows text of
    // file, with shape's windows and tabs; says what it found.
    bool SameWindowsText(const fs::path& file, const std::vector<std::string>& peer,
                         const ChromeSessionShape& shape)
    {
        const fs::path ours = m_folder / "vandrel.json";
        const fs::path theirs = m_folder / "peer.json";
        if (!RunProgram({VANDREL_CLI, "json", file.string()}, ours).ok
            || !RunProgram(peer, theirs).ok) {
            std::printf("  the windows texts: a reader failed\n");
            return false;
        }
        const std::string ourText = ReadText(ours);
        const std::string theirText = ReadText(theirs);
        const auto count = [](const std::string& text, const std::string& what) {
            std::size_t found = 0;
            for (std::size_t at = text.find(what); at != std::string::npos;
                 at = text.find(what, at + what.size()))
                ++found;
            return found;
        };
        const std::size_t windows = count(ourText, "\"tabs\":[");
        const std::size_t tabs = count(ourText, "\"windowId\":");
        const std::size_t peerWindows = count(theirText, "\"tabs\":[");
        const std::size_t peerTabs = count(theirText, "\"windowId\":");
        std::printf("  the windows texts: vandrel-cli %zu windows, %zu tabs; Python %zu windows, "
                    "%zu tabs; ",
                    windows, tabs, peerWindows, peerTabs);
        const bool counted = windows == static_cast<std::size_t>(shape.windows)
            && tabs == static_cast<std::size_t>(shape.tabs) && peerWindows == windows
            && peerTabs == tabs;
        if (ourText == theirText) {
            std::printf("byte-identical (%zu bytes)\n", ourText.size());
            return counted;
        }
        const auto differ =
            std::mismatch(ourText.begin(), ourText.end(), theirText.begin(), theirText.end());
        const auto at = static_cast<std::size_t>(differ.first - ourText.begin());
        const std::size_t from = at < 60 ? 0 : at - 60;
        std::printf("they differ from byte %zu:\n    vandrel-cli ...%s\n    Python      ...%s\n",
                    at, ourText.substr(from, 120).c_str(), theirText.substr(from, 120).c_str());
        return false;
    }

    static std::string ReadText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A Session Buddy store made by the demo home script; returns its folder.
    fs::path MakeBuddyStore(const std::string& name)
    {
        const fs::path home = m_folder / name;
        const std::string command = std::string("\"") + VANDREL_PYTHON + "\" \""
            + VANDREL_DEMO_HOME_SCRIPT + "\" \"" + home.string() + "\" > /dev/null";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("the demo home script failed");
        return home / ".config/google-chrome/Default/databases"
            / "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";
    }

    // A folder holding only file (hard-linked).
    fs::path FolderWith(const fs::path& file, const std::string& name)
    {
        const fs::path folder = m_folder / name;
        fs::create_directories(folder);
        fs::create_hard_link(file, folder / (file.filename().string() + ".session"));
        return folder;
    }

    Run CliImport(const fs::path& sessions, const fs::path& buddy)
    {
        return RunProgram(
            {VANDREL_CLI, "import", "--sessions", sessions.string(), "--buddy", buddy.string()});
    }

    // A Session Buddy store of its own, made by the demo home script.
    fs::path FreshStore()
    {
        return MakeBuddyStore("fresh-home-" + std::to_string(++m_freshStores));
    }

    // Imports of sessions, each into a fresh store, so that every run inserts.
    std::function<Run()> FreshImports(const fs::path& sessions)
    {
        return [this, sessions] {
            return CliImport(sessions, FreshStore());
        };
    }

    void MemoryCases()
    {
        const fs::path buddy = MakeBuddyStore("memory-home");
        const fs::path big = m_files.at(100);
        const auto bigBytes = static_cast<double>(fs::file_size(big));
        std::printf("\nimport, and a file that is one long title (100 MB)\n");
        const Run import = CliImport(FolderWith(big, "import-100MB"), buddy);
        PrintRow("vandrel-cli import, realistic 100 MB", import, bigBytes);
        m_goals.push_back({"2  import 100 MB: peak RSS / file size", import.peakBytes / bigBytes,
                           "<= 1.0", import.ok && import.peakBytes <= bigBytes});

        const fs::path longTitle = m_folder / "long-title-100MB";
        const auto body = static_cast<double>(WriteLongTitleSession(longTitle, 100 * kMB));
        const auto longBytes = static_cast<double>(fs::file_size(longTitle));
        // Baselines: the same code on a small session, so that only the data
        // differs. A case and its baseline are run alike, several times, and
        // each gives its highest peak: these bounds leave no room for the few
        // hundred KiB by which one run's peak differs from the next.
        const fs::path small = m_folder / "small-session";
        WriteRealisticSession(small, 20000, false);
        FlushWrites();
        const Run idle = Median([&] { return CliJson(small); });
        const Run json = Median([&] { return CliJson(longTitle); });
        const Run idleImport = Median(FreshImports(FolderWith(small, "import-small")));
        const Run longImport = Median(FreshImports(FolderWith(longTitle, "import-long")));
        const Run idleChild = Median([&] { return RunInChild("vandrel", small); });
        const Run inProcess = Median([&] { return RunInChild("vandrel", longTitle); });
        PrintRow("vandrel-cli json, one long title", json, longBytes);
        PrintRow("vandrel-cli import, one long title", longImport, longBytes);
        PrintRow("Vandrel reader (moving build) + text, one long title", inProcess, longBytes);
        // The title is the body, give or take a few bytes; its text as long
        // again where it is held whole, at most one 64 KiB piece where it streams.
        const double window = 32768;
        const double piece = 65536;
        m_goals.push_back(
            {"2  long title, vandrel-cli json: (peak - idle) / (model + text + window)",
             (json.peakBytes - idle.peakBytes) / (body + piece + window), "<= 1.0",
             json.ok && json.peakBytes - idle.peakBytes <= body + piece + window});
        m_goals.push_back(
            {"2  long title, reader moving into the model: same ratio",
             (inProcess.peakBytes - idleChild.peakBytes) / (body + piece + window), "<= 1.0",
             inProcess.ok && inProcess.peakBytes - idleChild.peakBytes <= body + piece + window});
        m_goals.push_back(
            {"2  long title, vandrel-cli import: (peak - idle) / (model + text + window)",
             (longImport.peakBytes - idleImport.peakBytes) / (2 * body + window), "<= 1.0",
             longImport.ok && idleImport.ok
                 && longImport.peakBytes - idleImport.peakBytes <= 2 * body + window});
    }

    void CatalogueCase()
    {
        const fs::path folder = m_folder / "catalogue";
        WriteSessionFolder(folder, 5000, 20000);
        FlushWrites();
        std::printf("\ncatalogue of 5,000 session files of 20 KB\n");
        const std::vector<Run> measured =
            SideBySide({[&] {
                            return RunProgram({VANDREL_CLI, "list", "--sessions", folder.string()});
                        },
                        [&] {
                            return RunProgram(
                                {"sh", "-c", "head -q -n 2 \"$0\"/* > /dev/null", folder.string()});
                        }});
        const Run& list = measured[0];
        const Run& head = measured[1];
        const double bytes = 5000.0 * 20000;
        PrintRow("vandrel-cli list", list, bytes);
        PrintRow("head -q -n 2 over the same files", head, bytes);
        m_goals.push_back({"3  list 5,000 files: head time / vandrel-cli list time",
                           head.seconds / list.seconds, ">= 1.0",
                           list.ok && head.ok && head.seconds >= list.seconds});
        m_catalogue = folder;
    }

    void ImportCase()
    {
        const fs::path sessions = m_folder / "import-1000";
        WriteSessionFolder(sessions, 1000, 20000);
        FlushWrites();
        std::printf("\nimport of 1,000 sessions of 20 KB, each into a fresh copy of the store\n");
        // The rows SQLite alone writes are those vandrel-cli wrote into a
        // store of its own: the same values, ready-made.
        const fs::path rows = FreshStore();
        const std::string firstId = std::to_string(NextRowId(rows / "1"));
        if (!CliImport(sessions, rows).ok)
            throw std::runtime_error("the import of the rows for SQLite alone failed");
        // A store made afresh before each run: in one the sessions are in
        // already, and Vandrel leaves them out.
        const std::vector<Run> measured =
            SideBySide({FreshImports(sessions),
                        [&] {
                            const fs::path buddy = FreshStore();
                            return RunProgram({VANDREL_PYTHON, VANDREL_PYTHON_IMPORTER,
                                               sessions.string(), buddy.string()});
                        },
                        [&] {
                            const fs::path buddy = FreshStore();
                            return RunProgram({VANDREL_SQLITE_IMPORTER, (rows / "1").string(),
                                               firstId, (buddy / "1").string()});
                        }});
        const Run& vandrel = measured[0];
        const Run& python = measured[1];
        const Run& sqlite = measured[2];
        const double bytes = 1000.0 * 20000;
        PrintRow("vandrel-cli import", vandrel, bytes);
        PrintRow("equal-work Python importer", python, bytes);
        PrintRow("SQLite alone, the same rows", sqlite, bytes);
        m_goals.push_back({"4  import 1,000 sessions: Python time / vandrel-cli time",
                           python.seconds / vandrel.seconds, ">= 1.5",
                           vandrel.ok && python.ok && python.seconds >= 1.5 * vandrel.seconds});
        m_goals.push_back({"4  import 1,000 sessions: SQLite-alone time / vandrel-cli time",
                           sqlite.seconds / vandrel.seconds, ">= 1.0",
                           vandrel.ok && sqlite.ok && sqlite.seconds >= vandrel.seconds});
    }

    // The id SQLite gives the next row of SavedSessions in the database at path.
    static long long NextRowId(const fs::path& path)
    {
        sqlite3* database = nullptr;
        sqlite3_stmt* next = nullptr;
        long long id = -1;
        if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(database, "SELECT coalesce(max(id), 0) + 1 FROM SavedSessions",
                                  -1, &next, nullptr)
                == SQLITE_OK
            && sqlite3_step(next) == SQLITE_ROW)
            id = sqlite3_column_int64(next, 0);
        sqlite3_finalize(next);
        sqlite3_close(database);
        if (id < 0)
            throw std::runtime_error("cannot read the store's SavedSessions");
        return id;
    }

    void InstructionCase()
    {
        const fs::path file = m_files.at(10);
        const auto body = static_cast<double>(fs::file_size(file));
        std::printf("\ninstructions per file byte under callgrind (10 MB file)\n");
        const double cli = CountInstructions({VANDREL_CLI, "json", file.string()});
        if (cli < 0) {
            std::printf("  valgrind not found or failed: skipped\n");
            m_goals.push_back(
                {"1  json: instructions per body byte (callgrind)", -1, "<= 9", false});
            return;
        }
        std::printf("  %-44s %8s\n", "vandrel-cli json", Fixed(cli / body, 1).c_str());
        for (const char* name : {"rapidjson", "simdjson"}) {
            const double count = CountInstructions({m_self, "--case", name, file.string()});
            std::printf("  %-44s %8s\n", name, Fixed(count / body, 1).c_str());
        }
        m_goals.push_back({"1  json: instructions per body byte (callgrind)", cli / body, "<= 9",
                           cli / body <= 9});
    }

    void PrintGoals() const
    {
        std::printf("\n%-64s %8s  %-7s %s\n", "goal", "ratio", "target", "met");
        bool all = true;
        for (const Goal& goal : m_goals) {
            std::printf("%-64s %8s  %-7s %s\n", goal.what.c_str(), Fixed(goal.value, 2).c_str(),
                        goal.target.c_str(), goal.met ? "yes" : "NO");
            all = all && goal.met;
        }
        std::printf("%s\n", all ? "every goal met" : "some goal NOT met");
    }

    std::string m_self;
    fs::path m_folder;
    std::map<std::uint64_t, fs::path> m_files;
    fs::path m_catalogue;
    std::vector<Goal> m_goals;
    int m_freshStores = 0;
};

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::string(argv[1]) == "--case") {
            const auto found = kInProcess.find(argv[2]);
            if (found == kInProcess.end())
                return 2;
            return found->second(argv[3]).ok ? 0 : 1;
        }
        const std::string only = argc == 2 ? argv[1] : "";
        if (argc != 1 && only != "--firefox" && only != "--chrome" && only != "--list-import") {
            std::fprintf(stderr,
                         "usage: %s [--firefox | --chrome | --list-import | --case NAME FILE]\n",
                         argv[0]);
            return 2;
        }
        std::setvbuf(stdout, nullptr, _IOLBF, 0); // rows show as they are measured
        Bench bench(argv[0]);
        if (only == "--firefox")
            bench.RunFirefox();
        else if (only == "--chrome")
            bench.RunChrome();
        else if (only == "--list-import")
            bench.RunListImport();
        else
            bench.RunAll();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "read_session_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
