/*
 * Turns a pasted or exported list of addresses into one session: each run of address lines between
 * blank lines becomes a window, and each address line a tab whose title follows " | ". LineOf
 * splits and trims one line and IsAddress checks its scheme. LooksLikeTextList, given a file's
 * first bytes, and ReadTextList, given the whole text, both go through these two, so recognizing a
 * file and reading it judge lines alike. TextListReader::Read caps the file's size, reads it
 * whole, then names and times the session from the file itself.
 */
#include "sources/TextListReader.h"

#include "session/ByteSources.h"
#include "session/ReadGuard.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTitleSeparator = " | ";

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsControlOrSpace(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsControlOrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControlOrSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A scheme (RFC 3986: a letter, then letters, digits, "+", "-" and "."),
// ":" and at least one more character, none of them white space or a
// control character.
bool IsAddress(std::string_view text)
{
    // Stops at the first character that cannot continue a scheme, and a digit, "+", "-" or "." may
    // not come first. For "about:blank" it stops at 5, the colon; for "1http:x" it stops at 0 and
    // the text is refused.
    std::size_t colon = 0;
    while (colon < text.size()
           && (IsAsciiLetter(text[colon])
               || (colon > 0
                   && ((text[colon] >= '0' && text[colon] <= '9') || text[colon] == '+'
                       || text[colon] == '-' || text[colon] == '.'))))
        ++colon;
    // The scheme must be followed at once by a colon and at least one more character: "https:"
    // alone (colon at 5, size 6) is refused.
    if (colon == 0 || colon + 1 >= text.size() || text[colon] != ':')
        return false;
    for (const char c : text)
        if (IsControlOrSpace(c))
            return false;
    return true;
}

struct ListLine
{
    std::string_view address; // empty for a blank line or a comment
    std::string_view title;
    bool blank = false;
};

ListLine LineOf(std::string_view raw)
{
    ListLine parsed;
    const std::string_view line = Trimmed(raw);
    parsed.blank = line.empty();
    if (parsed.blank || line.front() == '#')
        return parsed;
    // In the line as written: an empty title leaves "address | " behind.
    const std::size_t separator = raw.find(kTitleSeparator);
    // Trimming both parts drops the spaces around " | ". It also drops a CR that a CRLF file
    // leaves at a line's end, since CR is a control character.
    parsed.address = Trimmed(raw.substr(0, separator));
    if (separator != std::string_view::npos)
        parsed.title = Trimmed(raw.substr(separator + kTitleSeparator.size()));
    if (parsed.address.empty()) // a line of " | title": not an address
        parsed.address = line;
    return parsed;
}

std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return text;
}

std::string OneLineTitle(std::string_view title)
{
    std::string text = ReplaceInvalidUtf8(std::string(title));
    for (char& c : text)
        if (IsControlOrSpace(c))
            c = ' ';
    return text;
}

} // namespace

bool LooksLikeTextList(std::string_view start)
{
    start = WithoutByteOrderMark(start);
    while (!start.empty()) {
        const std::size_t end = start.find('\n');
        const ListLine line = LineOf(start.substr(0, end));
        if (!line.address.empty())
            return IsAddress(line.address);
        if (end == std::string_view::npos)
            break;
        start.remove_prefix(end + 1);
    }
    return false;
}

bool ReadTextList(std::string_view text, SessionData& data, ReadFailure& failure)
{
    // Offsets below count from the text as given, so a failure's offset includes the byte order
    // mark's bytes.
    const std::size_t skipped = text.size() - WithoutByteOrderMark(text).size();
    bool windowOpen = false;
    std::uint64_t lineNumber = 0;
    for (std::size_t start = skipped; start < text.size();) {
        // A last line without a newline ends at the text's end; start then steps past the end and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++lineNumber;
        const ListLine line = LineOf(text.substr(start, end - start));
        // Only a blank line closes a window, not a comment, so the next address opens a new one.
        // Several blank lines in a row still make a single break.
        if (line.blank) {
            windowOpen = false;
        } else if (!line.address.empty()) {
            if (!IsAddress(line.address)) {
                failure.code = ReadError::TextListNotAnAddress;
                failure.number = lineNumber;
                failure.offset = start;
                return false;
            }
            if (!windowOpen)
                data.windows.emplace_back();
            windowOpen = true;
            TabData& tab = data.windows.back().tabs.emplace_back();
            const std::string address = ReplaceInvalidUtf8(std::string(line.address));
            tab.url = ModelTextOfPlain(address);
            tab.title = line.title.empty() ? tab.url : ModelTextOfPlain(OneLineTitle(line.title));
        }
        start = end + 1;
    }
    if (data.windows.empty()) {
        failure.code = ReadError::TextListEmpty;
        return false;
    }
    // A window is only added together with its first tab, so each window's tabs hold at least one
    // and front() is safe to take.
    data.windows.front().selected = true;
    for (WindowData& window : data.windows)
        window.tabs.front().selected = true;
    return true;
}

bool TextListReader::Recognizes(std::string_view start, const std::string&) const
{
    return LooksLikeTextList(start);
}

bool TextListReader::Read(const SessionSource& source, const SessionReadOptions&, SessionData& data,
                          ReadFailure& failure) const
{
    SessionFileSource file;
    if (!file.Open(source.path, failure))
        return false;
    if (file.Size() > kMaxTextListSize) {
        failure.code = ReadError::TextListTooLarge;
        // Reported in MiB: 64 << 20 shifted right by 20 gives 64.
        failure.number = kMaxTextListSize >> 20;
        return false;
    }
    std::string text;
    if (!CatchReadFailure(OffsetIn::File, failure, [&] {
            text = file.ReadRest();
            return true;
        }))
        return false;
    if (!ReadTextList(text, data, failure))
        return false;
    data.name = NarrowPath(source.path.stem());
    // The file's time of change comes in seconds; the session keeps milliseconds.
    data.milliseconds = file.ModifiedSeconds() * 1000;
    return true;
}

} // namespace vandrel
