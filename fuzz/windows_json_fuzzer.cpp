// The writer's promise on every session that reads successfully: the windows
// text is valid JSON, shaped like the session, and each tab's title, url and
// favicon decodes to what the session file's string decodes to.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "import/WindowsJson.h"
#include "sources/SourceKinds.h"

using namespace vandrel;

namespace {

using nlohmann::json;

// Bytes from 0x80 up travel through reader and writer unchanged, well-formed
// UTF-8 or not, while the JSON reader insists on UTF-8. Each such byte is
// therefore spelled, on both sides alike, as the UTF-8 form of a private-use
// code point of its own (U+F0000 + byte): reversible, and no writer would
// produce it from anything else.
std::string SpellHighBytes(const std::string& text)
{
    std::string spelled;
    spelled.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            spelled += c;
            continue;
        }
        const unsigned codePoint = 0xF0000u + byte;
        spelled += static_cast<char>(0xF0 | (codePoint >> 18));
        spelled += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        spelled += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        spelled += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return spelled;
}

// What a string of the model decodes to as the session file wrote it: the
// model keeps the file's escapes except an escaped quote, which it holds as a
// plain quote. Nothing when the file's string is not a valid JSON string.
std::optional<std::string> DecodeFileString(const std::string& modelText)
{
    std::string fileText = "\"";
    for (const char c : modelText) {
        if (c == '"')
            fileText += '\\';
        fileText += c;
    }
    fileText += '"';
    const json value = json::parse(SpellHighBytes(fileText), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value.get<std::string>();
}

const json& Member(const json& object, const char* key)
{
    FUZZ_CHECK(object.is_object() && object.contains(key));
    return object[key];
}

void CheckString(const json& tab, const char* key, const std::string& modelText)
{
    const json& written = Member(tab, key);
    FUZZ_CHECK(written.is_string());
    if (const auto expected = DecodeFileString(modelText))
        FUZZ_CHECK(written.get<std::string>() == *expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vandrel::fuzz::InputFile input;
    ReadFailure failure;
    SessionData session;
    if (!ReadSession(SourceOfFile(input.Write(data, size)), SessionReadOptions(), session, failure))
        return 0;

    std::string text;
    BuildWindowsJson(session, text);
    const json windows = json::parse(SpellHighBytes(text), nullptr, false);
    FUZZ_CHECK(!windows.is_discarded());
    FUZZ_CHECK(windows.is_array() && windows.size() == session.windows.size());
    for (std::size_t w = 0; w < session.windows.size(); ++w) {
        const WindowData& window = session.windows[w];
        const json& tabs = Member(windows[w], "tabs");
        FUZZ_CHECK(tabs.is_array() && tabs.size() == window.tabs.size());
        for (std::size_t t = 0; t < window.tabs.size(); ++t) {
            const TabData& tab = window.tabs[t];
            CheckString(tabs[t], "title", tab.title);
            CheckString(tabs[t], "url", tab.url);
            CheckString(tabs[t], "favIconUrl", tab.favicon);
            FUZZ_CHECK(Member(tabs[t], "selected") == tab.selected);
        }
    }
    return 0;
}
