// Reading a 100 MB session body: throughput and peak memory of Vandrel's
// reader (ReadSessionFile + BuildSessionData) beside nlohmann::json building
// its DOM from the same body, for two shapes of body: many windows and tabs,
// and one 100 MB string in a small tree.
//
// Peak memory is measured in a forked child per case, so that no case inherits
// another's high-water mark: the child's ru_maxrss less that of an idle child.
// "held_MiB" counts the heap that Vandrel's tree and session model hold when
// the read is done (from their sizes and capacities); the peak staying close
// to it shows that reading needs the tree plus the 32 KiB window, no more.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "session/SessionFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::streamoff kBodyBytes = std::streamoff(100) << 20;
constexpr double kMiB = 1 << 20;

void WriteHeader(std::ostream& out)
{
    out << "[SessionManager v2]\nname=Benchmark\ntimestamp=1338700000000\n"
           "autosave=false\tcount=1/1\tscreensize=1920x1080\n";
}

void WriteTab(std::ostream& out, int window, int tab)
{
    out << "{\"entries\":[";
    for (int entry = 0; entry < 3; ++entry) {
        out << (entry ? "," : "") << "{\"url\":\"https://www.example.com/articles/" << window << "/"
            << tab << "?page=" << entry << "&ref=feed\",\"title\":\"Article " << tab << ", page "
            << entry << " \\\"quoted\\\" caf\\u00e9\",\"ID\":" << tab * 3 + entry
            << ",\"docshellID\":0,\"referrer\":\"https://www.example.com/\"}";
    }
    out << "],\"index\":3,\"hidden\":false,\"attributes\":{\"image\":"
           "\"https://www.example.com/favicon.ico\"},\"extData\":{\"note\":\"x\"}}";
}

void WriteWindow(std::ostream& out, int window, int tabs)
{
    out << "{\"tabs\":[";
    for (int tab = 0; tab < tabs; ++tab) {
        if (tab)
            out << ',';
        WriteTab(out, window, tab);
    }
    out << "],\"selected\":1,\"width\":1280,\"height\":1024,\"screenX\":" << window % 100
        << ",\"screenY\":0,\"sizemode\":\"normal\"}";
}

// Windows of 50 tabs of 3 history entries each, until the body holds 100 MB.
void WriteManyTabs(std::ostream& out)
{
    out << "{\"windows\":[";
    for (int window = 0; out.tellp() < kBodyBytes; ++window) {
        if (window)
            out << ',';
        WriteWindow(out, window, 50);
    }
    out << "],\"selectedWindow\":1}";
}

// One window with one tab, and a 100 MB string in a member the reader skips.
void WriteOneString(std::ostream& out)
{
    out << "{\"windows\":[";
    WriteWindow(out, 0, 1);
    out << "],\"extData\":\"";
    const std::string chunk = std::string(1000, 'x') + "\\\"";
    while (out.tellp() < kBodyBytes)
        out << chunk;
    out << "\"}";
}

struct Shape
{
    const char* name;
    void (*writeBody)(std::ostream&);
};

const Shape kShapes[] = {{"many_tabs", WriteManyTabs}, {"one_string", WriteOneString}};

// The session files, written on first use into a temporary folder that goes
// when the program ends.
class BodyFiles
{
public:
    BodyFiles()
    {
        std::string pattern = (fs::temp_directory_path() / "vandrel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_folder = pattern;
    }
    ~BodyFiles()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    BodyFiles(const BodyFiles&) = delete;
    BodyFiles& operator=(const BodyFiles&) = delete;

    fs::path Get(const Shape& shape)
    {
        const fs::path path = m_folder / shape.name;
        if (!fs::exists(path)) {
            std::ofstream out(path, std::ios::binary);
            WriteHeader(out);
            shape.writeBody(out);
            if (!out)
                throw std::runtime_error("cannot write " + path.string());
        }
        return path;
    }

private:
    fs::path m_folder;
};

BodyFiles& Files()
{
    static BodyFiles files;
    return files;
}

// glibc's chunk for a request: the size plus its header, in 16-byte steps.
std::size_t Allocation(std::size_t bytes)
{
    return bytes ? std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16) : 0;
}

std::size_t Heap(const std::string& text)
{
    return text.capacity() > 15 ? Allocation(text.capacity() + 1) : 0;
}

template <typename T>
std::size_t Heap(const std::vector<T>& items)
{
    return Allocation(items.capacity() * sizeof(T));
}

std::size_t TreeHeap(const Node& node);

std::size_t MembersHeap(const std::vector<Node*>& members)
{
    std::size_t bytes = Heap(members);
    for (const Node* member : members)
        bytes += TreeHeap(*member);
    return bytes;
}

std::size_t TreeHeap(const Node& node)
{
    std::size_t bytes = Heap(node.name);
    if (const auto* group = dynamic_cast<const GroupingNode*>(&node))
        return bytes + Allocation(sizeof *group) + MembersHeap(group->children);
    if (const auto* array = dynamic_cast<const ArrayNode*>(&node)) {
        bytes += Allocation(sizeof *array) + Heap(array->elements);
        for (const auto& element : array->elements)
            bytes += MembersHeap(element);
        return bytes;
    }
    const auto& leaf = static_cast<const LeafNode&>(node);
    return bytes + Allocation(sizeof leaf) + Heap(leaf.value);
}

std::size_t ModelHeap(const SessionData& session)
{
    std::size_t bytes = Heap(session.name) + Heap(session.windows);
    for (const WindowData& window : session.windows) {
        bytes += Heap(window.tabs) + Heap(window.screenX) + Heap(window.screenY)
            + Heap(window.width) + Heap(window.height);
        for (const TabData& tab : window.tabs)
            bytes += Heap(tab.title) + Heap(tab.url) + Heap(tab.favicon);
    }
    return bytes;
}

// Reads the file as the import does; the heap its tree and model hold, or
// -1 when the read fails.
double ReadWithVandrel(const fs::path& path)
{
    SessionFile file;
    SessionData session;
    if (!ReadSessionFile(path.string(), file) || !BuildSessionData(file, session))
        return -1;
    benchmark::DoNotOptimize(session);
    return static_cast<double>(TreeHeap(*file.root) + ModelHeap(session));
}

// Reads the same body into nlohmann::json's DOM, past the four header lines.
double ReadWithNlohmann(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int i = 0; i < 4; ++i)
        std::getline(in, line);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    benchmark::DoNotOptimize(document);
    return document.is_discarded() ? -1 : 0;
}

struct ChildRun
{
    double result;
    long peakKiB;
};

// Runs work once in a forked child: its result and the child's peak RSS.
ChildRun RunInChild(const std::function<double()>& work)
{
    malloc_trim(0); // the parent's freed heap must not serve the child
    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        const double result = work();
        _exit(write(channel[1], &result, sizeof result) == sizeof result ? 0 : 1);
    }
    close(channel[1]);
    ChildRun run{-1, 0};
    if (read(channel[0], &run.result, sizeof run.result) != sizeof run.result)
        run.result = -1;
    close(channel[0]);
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    run.peakKiB = usage.ru_maxrss;
    return run;
}

void ReadBody(benchmark::State& state, const Shape& shape, double (*readBody)(const fs::path&))
{
    const fs::path path = Files().Get(shape);
    const auto bodyBytes = static_cast<double>(fs::file_size(path));

    const long idleKiB = RunInChild([] { return 0.0; }).peakKiB;
    const ChildRun measured = RunInChild([&] { return readBody(path); });
    if (measured.result < 0) {
        state.SkipWithError("the body was not read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readBody(path));

    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bodyBytes));
    state.counters["body_MiB"] = bodyBytes / kMiB;
    state.counters["peak_MiB"] = static_cast<double>(measured.peakKiB - idleKiB) / 1024;
    if (measured.result > 0)
        state.counters["held_MiB"] = measured.result / kMiB;
}

} // namespace

int main(int argc, char** argv)
{
    for (const Shape& shape : kShapes) {
        const std::string name = shape.name;
        benchmark::RegisterBenchmark((name + "/vandrel_reader").c_str(), ReadBody, shape, ReadWithVandrel)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/nlohmann_dom").c_str(), ReadBody, shape, ReadWithNlohmann)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
