/*
 * Benchmark readers that run the same session files through different parsers and report
 * comparable ReadResults: a tab count, a byte figure and an ok flag. The Vandrel reader and the
 * RapidJSON one each produce a full window-list JSON and count its size; the simdjson and nlohmann
 * readers only locate each tab's selected entry and sum the lengths of its address, title and
 * icon. Session files are read from the offset after the fourth line feed; the mozLz4 reader
 * decompresses the file first. ReadFileOnly gives the cost of reading the bytes alone.
 */
#include "Peers.h"

#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <lz4.h>
#include <simdjson.h>

#include "import/WindowsJson.h"
#include "sources/SourceKinds.h"

using namespace vandrel;

namespace fs = std::filesystem;

namespace {

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    // Sized once from file_size, then read in one call; file_size throws when the path cannot be
    // queried.
    bytes.resize(static_cast<std::size_t>(fs::file_size(path)));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Where the body begins: after the fourth line feed.
std::size_t BodyOffset(const char* bytes, std::size_t size)
{
    std::size_t offset = 0;
    for (int line = 0; line < 4; ++line) {
        while (offset < size && bytes[offset] != '\n')
            ++offset;
        // When fewer than four line feeds exist, the offset stops at size, leaving an empty body
        // for the parser to reject.
        offset = offset < size ? offset + 1 : size;
    }
    return offset;
}

// Counts what it is given and keeps nothing.
class CountingBuffer : public std::streambuf
{
public:
    std::uint64_t count = 0;

protected:
    // Nothing is stored and no put area is set, so every byte reaches xsputn or overflow, and
    // count ends up as the stream's total output.
    std::streamsize xsputn(const char*, std::streamsize size) override
    {
        count += static_cast<std::uint64_t>(size);
        return size;
    }
    int_type overflow(int_type c) override
    {
        ++count;
        return c;
    }
};

template <typename Writer>
void WriteRapidNumber(Writer& writer, const rapidjson::Value& value)
{
    // Integral values stay integers in the output; other numbers are written as doubles, and
    // anything that is not a number is written as null.
    if (value.IsInt64())
        writer.Int64(value.GetInt64());
    else if (value.IsNumber())
        writer.Double(value.GetDouble());
    else
        writer.Null();
}

} // namespace

ReadResult ReadWithVandrel(const fs::path& path)
{
    ReadResult result;
    SessionData session;
    ReadFailure failure;
    // On a failed read the result stays at zero with ok false.
    if (!ReadSession(SourceOfFile(path), SessionReadOptions(), session, failure))
        return result;
    CountingBuffer counter;
    std::ostream out(&counter);
    // Only the size of the written JSON is measured, so the benchmark covers producing the output
    // without the cost of storing it.
    WriteWindowsJson(session, out);
    for (const WindowData& window : session.windows)
        result.tabs += window.tabs.size();
    result.bytes = counter.count;
    result.ok = true;
    return result;
}

ReadResult ReadWithRapidJson(const fs::path& path)
{
    ReadResult result;
    const std::string bytes = ReadWholeFile(path);
    const std::size_t body = BodyOffset(bytes.data(), bytes.size());
    rapidjson::Document document;
    document.Parse(bytes.data() + body, bytes.size() - body);
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("windows"))
        return result;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    const rapidjson::Value& windows = document["windows"];
    // Windows and tabs share one counter from 20: the first window is 20, its tabs take 21, 22 and
    // so on, and the next window takes the number after its last tab.
    std::int64_t nextId = 20;
    writer.StartArray();
    for (rapidjson::SizeType w = 0; w < windows.Size(); ++w) {
        const rapidjson::Value& window = windows[w];
        const std::int64_t windowId = nextId++;
        writer.StartObject();
        writer.Key("focused");
        // Only the last window is marked focused.
        writer.Bool(w + 1 == windows.Size());
        writer.Key("height");
        WriteRapidNumber(writer, window["height"]);
        writer.Key("id");
        writer.Int64(windowId);
        writer.Key("incognito");
        writer.Bool(false);
        writer.Key("left");
        WriteRapidNumber(writer, window["screenX"]);
        writer.Key("tabs");
        writer.StartArray();
        const rapidjson::Value& tabs = window["tabs"];
        std::int64_t position = 0;
        for (rapidjson::SizeType t = 0; t < tabs.Size(); ++t) {
            const rapidjson::Value& tab = tabs[t];
            // Tabs without an index are skipped, and position counts only the tabs that are
            // written.
            if (!tab.HasMember("index"))
                continue;
            // index is 1-based, so index 1 selects the first entry.
            const rapidjson::Value& entry = tab["entries"][tab["index"].GetInt() - 1];
            const rapidjson::Value& attributes = tab["attributes"];
            const rapidjson::Value& url = entry["url"];
            const rapidjson::Value& title = entry.HasMember("title") ? entry["title"] : url;
            writer.StartObject();
            writer.Key("favIconUrl");
            if (attributes.HasMember("image"))
                writer.String(attributes["image"].GetString(),
                              attributes["image"].GetStringLength());
            else
                writer.String("");
            writer.Key("id");
            writer.Int64(nextId++);
            writer.Key("incognito");
            writer.Bool(false);
            writer.Key("index");
            writer.Int64(position++);
            writer.Key("pinned");
            writer.Bool(false);
            writer.Key("selected");
            // Selected goes by position in the source array, so if the last tab was skipped, no
            // written tab is selected.
            writer.Bool(t + 1 == tabs.Size());
            writer.Key("status");
            writer.String("complete");
            writer.Key("title");
            writer.String(title.GetString(), title.GetStringLength());
            writer.Key("url");
            writer.String(url.GetString(), url.GetStringLength());
            writer.Key("windowId");
            writer.Int64(windowId);
            writer.EndObject();
            ++result.tabs;
        }
        writer.EndArray();
        writer.Key("top");
        WriteRapidNumber(writer, window["screenY"]);
        writer.Key("type");
        writer.String("normal");
        writer.Key("width");
        WriteRapidNumber(writer, window["width"]);
        writer.EndObject();
    }
    writer.EndArray();
    // bytes is the size of the JSON produced, comparable to the Vandrel reader's count.
    result.bytes = text.GetSize();
    result.ok = true;
    return result;
}

namespace {

// simdjson's DOM on json (padded as simdjson wants it): parse and pick.
ReadResult PickWithSimdjson(const char* json, std::size_t size)
{
    ReadResult result;
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    // No reallocation is allowed: the input must already carry simdjson's padding, which
    // padded_string provides after its last byte, including when json starts part way in.
    if (parser.parse(json, size, false).get(document))
        return result;
    simdjson::dom::array windows;
    if (document["windows"].get(windows))
        return result;
    for (simdjson::dom::element window : windows) {
        double geometry = 0;
        // Geometry is only checked for presence as a number; any missing or non-numeric value
        // fails the whole read.
        for (const char* key : {"width", "height", "screenX", "screenY"})
            if (window[key].get(geometry))
                return result;
        simdjson::dom::array tabs;
        if (window["tabs"].get(tabs))
            return result;
        for (simdjson::dom::element tab : tabs) {
            std::int64_t index = 0;
            if (tab["index"].get(index))
                continue;
            std::string_view image;
            // A missing image is allowed and leaves it empty, adding 0; only an image of the wrong
            // type fails the read.
            if (tab["attributes"]["image"].get(image) == simdjson::INCORRECT_TYPE)
                return result;
            simdjson::dom::element entry;
            if (tab["entries"].at(static_cast<std::size_t>(index - 1)).get(entry))
                return result;
            std::string_view url;
            std::string_view title;
            if (entry["url"].get(url))
                return result;
            // A missing title falls back to the address, as in the other readers.
            if (entry["title"].get(title))
                title = url;
            // Only these three lengths are summed, so bytes here is not comparable to the output
            // sizes of the Vandrel and RapidJSON readers.
            result.bytes += image.size() + url.size() + title.size();
            ++result.tabs;
        }
    }
    result.ok = true;
    return result;
}

} // namespace

ReadResult ReadWithSimdjson(const fs::path& path)
{
    simdjson::padded_string bytes;
    if (simdjson::padded_string::load(path.string()).get(bytes))
        return {};
    const std::size_t body = BodyOffset(bytes.data(), bytes.size());
    return PickWithSimdjson(bytes.data() + body, bytes.size() - body);
}

ReadResult ReadMozLz4WithSimdjson(const fs::path& path)
{
    const std::string file = ReadWholeFile(path);
    constexpr std::size_t kHeader = 12;
    // The header is 12 bytes: an 8-byte magic ending in a zero byte, then the decompressed size.
    if (file.size() < kHeader || file.compare(0, 8, std::string("mozLz40\0", 8)) != 0)
        return {};
    std::uint32_t size = 0;
    // Reads the size as little-endian by going from the high byte down: the bytes 0x10, 0x27, 0, 0
    // give 10000.
    for (int i = 3; i >= 0; --i)
        size = size << 8 | static_cast<unsigned char>(file[8 + i]);
    simdjson::padded_string json(size);
    const int decoded =
        LZ4_decompress_safe(file.data() + kHeader, json.data(),
                            static_cast<int>(file.size() - kHeader), static_cast<int>(size));
    // Anything other than exactly the announced size, including a negative error code, counts as
    // failure.
    if (decoded != static_cast<int>(size))
        return {};
    return PickWithSimdjson(json.data(), json.size());
}

ReadResult ReadWithNlohmann(const fs::path& path)
{
    ReadResult result;
    const std::string bytes = ReadWholeFile(path);
    const std::size_t body = BodyOffset(bytes.data(), bytes.size());
    // With exceptions turned off, bad JSON yields a discarded value instead of throwing.
    const nlohmann::json document = nlohmann::json::parse(
        bytes.begin() + static_cast<std::ptrdiff_t>(body), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.contains("windows"))
        return result;
    for (const auto& window : document["windows"]) {
        // Presence only, unlike the simdjson reader, which also requires numbers.
        for (const char* key : {"width", "height", "screenX", "screenY"})
            if (!window.contains(key))
                return result;
        for (const auto& tab : window["tabs"]) {
            if (!tab.contains("index"))
                continue;
            // at and get_ref throw on an index out of range or a value that is not a string,
            // instead of returning a failed result.
            const auto& entry = tab["entries"].at(tab["index"].get<std::size_t>() - 1);
            const auto& url = entry["url"].get_ref<const std::string&>();
            const auto& title =
                entry.contains("title") ? entry["title"].get_ref<const std::string&>() : url;
            const auto& attributes = tab["attributes"];
            const std::size_t image = attributes.contains("image")
                ? attributes["image"].get_ref<const std::string&>().size()
                : 0;
            result.bytes += image + url.size() + title.size();
            ++result.tabs;
        }
    }
    result.ok = true;
    return result;
}

ReadResult ReadFileOnly(const fs::path& path)
{
    ReadResult result;
    const std::string bytes = ReadWholeFile(path);
    result.bytes = bytes.size();
    // ok is false only for an empty file; bytes is the whole file, header included.
    result.ok = !bytes.empty();
    return result;
}
