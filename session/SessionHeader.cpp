#include "session/SessionHeader.h"

#include "session/ByteSources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <limits>
#include <stdexcept>

#include "text/DecimalText.h"

namespace vandrel {

namespace {

constexpr char kFirstLine[] = "[SessionManager v2]";
constexpr char kOlderFirstLine[] = "[SessionManager]";
constexpr char kNamePrefix[] = "name=";
constexpr char kTimestampPrefix[] = "timestamp=";
// A listing reads only lines 1 and 2 of each file, which seldom reach 1 KiB
// together: each read copies and scans no more than that (a longer name
// takes more reads).
constexpr std::size_t kNameLookReadSize = 1024;

enum class LineRead {
    Line,
    Missing, // the input ended before the line began
    TooLong,
};

// Where the line from start ends: at lineEnd, or, while that is still 0 (on
// line 1), at the first line feed or carriage return, which then becomes
// lineEnd. The ReadBuffer has already turned a CR LF pair into its line feed:
// a carriage return left ends a line only in a file of an old Mac, which
// ends every line so, and is text of its line in a file of line feeds.
const char* FindLineEnd(const char* start, const char* end, char lineEnd)
{
    if (lineEnd)
        return static_cast<const char*>(
            std::memchr(start, lineEnd, static_cast<std::size_t>(end - start)));
    const char* found =
        std::find_if(start, end, [](char byte) { return byte == '\n' || byte == '\r'; });
    return found == end ? nullptr : found;
}

// One line up to and consuming its end, without it.
LineRead ReadHeaderLine(ReadBuffer& input, char& lineEnd, std::string& line)
{
    line.clear();
    bool readAny = false;
    while (input.Available()) {
        readAny = true;
        const char* start = input.Cursor();
        const char* found = FindLineEnd(start, input.End(), lineEnd);
        const auto length = static_cast<std::size_t>((found ? found : input.End()) - start);
        if (line.size() + length > kMaxHeaderLineLength)
            return LineRead::TooLong;
        line.append(start, length);
        input.MoveTo(start + length + (found ? 1 : 0));
        if (found) {
            lineEnd = *found;
            return LineRead::Line;
        }
    }
    return readAny ? LineRead::Line : LineRead::Missing;
}

bool StartsWith(const std::string& text, const char* prefix, std::size_t prefixSize)
{
    return text.compare(0, prefixSize, prefix) == 0;
}

// Line number of the header, with the failure when it is absent or too long.
bool ReadLine(ReadBuffer& input, int number, char& lineEnd, std::string& line, ReadFailure& failure)
{
    switch (ReadHeaderLine(input, lineEnd, line)) {
    case LineRead::Line:
        return true;
    case LineRead::Missing:
        failure.code = ReadError::HeaderLineMissing;
        failure.number = static_cast<std::uint64_t>(number);
        return false;
    case LineRead::TooLong:
        break;
    }
    failure.code = ReadError::HeaderLineTooLong;
    failure.number = static_cast<std::uint64_t>(number);
    return false;
}

} // namespace

namespace {

// Lines 1 and 2; older is set once line 1 is read, lineEnd (0 before) to the
// byte that ends line 1.
bool ReadNameLines(ReadBuffer& input, std::string& name, bool& older, char& lineEnd,
                   ReadFailure& failure)
{
    std::string line;
    if (!ReadLine(input, 1, lineEnd, line, failure))
        return false;
    older = line == kOlderFirstLine;
    if (line != kFirstLine && !older) {
        failure.code = ReadError::HeaderFirstLineWrong;
        return false;
    }
    if (!ReadLine(input, 2, lineEnd, line, failure))
        return false;
    if (!StartsWith(line, kNamePrefix, sizeof kNamePrefix - 1)) {
        failure.code = ReadError::HeaderNoName;
        return false;
    }
    name.assign(line, sizeof kNamePrefix - 1, std::string::npos);
    return true;
}

// After line 3 of an older file: its settings line, if any (only that line
// begins with a letter; a body begins with a bracket), then the empty lines
// before the body.
bool ReadOlderHeaderRest(ReadBuffer& input, char lineEnd, std::string& settings,
                         SessionHeaderForm& form, ReadFailure& failure)
{
    const char first = input.Peek();
    if (first >= 'a' && first <= 'z' && !ReadLine(input, 4, lineEnd, settings, failure))
        return false;
    while (input.Peek() == lineEnd)
        input.Advance();
    form.body = input.Peek() == '[' ? SessionBodyForm::Ini : SessionBodyForm::ToSource;
    return true;
}

// The header as ReadSessionHeader reads it, with the settings line whole
// (empty when the file has none).
bool ReadHeaderLines(ReadBuffer& input, std::string& name, std::int64_t& milliseconds,
                     std::string& settings, SessionHeaderForm& form, ReadFailure& failure)
{
    form = SessionHeaderForm();
    settings.clear();
    bool older = false;
    char lineEnd = 0;
    if (!ReadNameLines(input, name, older, lineEnd, failure))
        return false;
    std::string line;
    if (!ReadLine(input, 3, lineEnd, line, failure))
        return false;
    if (older && line.empty()) {
        form.timestamped = false;
        return ReadOlderHeaderRest(input, lineEnd, settings, form, failure);
    }
    if (!StartsWith(line, kTimestampPrefix, sizeof kTimestampPrefix - 1)) {
        failure.code = ReadError::HeaderNoTimestamp;
        return false;
    }
    milliseconds = MillisecondsFromText(line.substr(sizeof kTimestampPrefix - 1));
    if (older)
        return ReadOlderHeaderRest(input, lineEnd, settings, form, failure);
    return ReadLine(input, 4, lineEnd, settings, failure);
}

// The value of key ("group=") among the settings line's tab-separated pairs;
// empty when there is none.
std::string SettingValue(const std::string& settings, const char* key, std::size_t keySize)
{
    for (std::size_t start = 0; start <= settings.size();) {
        std::size_t end = settings.find('\t', start);
        if (end == std::string::npos)
            end = settings.size();
        if (end - start >= keySize && settings.compare(start, keySize, key) == 0)
            return settings.substr(start + keySize, end - start - keySize);
        start = end + 1;
    }
    return {};
}

} // namespace

bool ReadSessionNameLines(ReadBuffer& input, std::string& name, ReadFailure& failure)
{
    bool older = false;
    char lineEnd = 0;
    return ReadNameLines(input, name, older, lineEnd, failure);
}

bool ReadSessionHeader(ReadBuffer& input, std::string& name, std::int64_t& milliseconds,
                       std::string& group, SessionHeaderForm& form, ReadFailure& failure)
{
    std::string settings;
    group.clear();
    if (!ReadHeaderLines(input, name, milliseconds, settings, form, failure))
        return false;
    group = SessionGroupFromSettings(settings);
    return true;
}

std::string SessionGroupFromSettings(const std::string& settings)
{
    constexpr char kGroupKey[] = "group=";
    return SettingValue(settings, kGroupKey, sizeof kGroupKey - 1);
}

bool SessionCountFromSettings(const std::string& settings, int& windows, int& tabs)
{
    constexpr char kCountKey[] = "count=";
    const std::string count = SettingValue(settings, kCountKey, sizeof kCountKey - 1);
    const std::size_t slash = count.find('/');
    // Each number at most 9 digits: a header is untrusted and an int holds those.
    const auto number = [](const std::string& digits, int& value) {
        if (digits.empty() || digits.size() > 9
            || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoi(digits);
        return true;
    };
    int readWindows = 0;
    int readTabs = 0;
    if (slash == std::string::npos || !number(count.substr(0, slash), readWindows)
        || !number(count.substr(slash + 1), readTabs))
        return false;
    windows = readWindows;
    tabs = readTabs;
    return true;
}

namespace {

// Runs read over the file at path in small reads; false when it cannot be
// opened or read, or read says so.
template <typename HeaderRead>
bool ReadHeaderOfFile(const FilePath& path, const HeaderRead& read)
{
    ReadFailure failure;
    SessionFileSource source(kNameLookReadSize);
    try {
        if (!source.Open(path, failure))
            return false;
        ReadBuffer input(source);
        return read(input, failure);
    } catch (const FileReadError&) {
        // A read error (the file replaced meanwhile, a failing disk) is no header.
        return false;
    }
}

} // namespace

bool ReadSessionNameFromFile(const FilePath& path, std::string& name)
{
    return ReadHeaderOfFile(path, [&name](ReadBuffer& input, ReadFailure& failure) {
        return ReadSessionNameLines(input, name, failure);
    });
}

bool ReadSessionSummaryFromFile(const FilePath& path, SessionHeaderSummary& summary)
{
    return ReadHeaderOfFile(path, [&summary](ReadBuffer& input, ReadFailure& failure) {
        std::string name;
        std::string settings;
        SessionHeaderForm form;
        summary = SessionHeaderSummary();
        if (!ReadHeaderLines(input, name, summary.milliseconds, settings, form, failure))
            return false;
        summary.group = SessionGroupFromSettings(settings);
        SessionCountFromSettings(settings, summary.windows, summary.tabs);
        return true;
    });
}

std::int64_t MillisecondsFromText(const std::string& text)
{
    return ReadInt64Prefix(text);
}

} // namespace vandrel
