/*
 * Converts an INI-style session body into JSON text, in one pass over the input. IniConverter
 * reads line by line, skipping blank lines and ';' comments. A header such as "[Window1.Tab2]" is
 * split into segments whose trailing numbers mark list elements, and names are renamed to their
 * JSON forms. Open sections form a stack that each new header is compared with: the shared prefix
 * stays open and the rest is closed. Repeated keys or sections, skipped numbers, excess depth and
 * bad escapes throw SessionParseError with the offset of the line being read.
 */
#include "session/IniSessionBody.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "session/BodyLimits.h"
#include "session/ReadBuffer.h"
#include "session/SessionParser.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

// The add-on's own names for its INI names.
std::string JsonName(const std::string& name)
{
    // Names missing from the table pass through unchanged: "Tab" becomes "tabs", "title" stays
    // "title".
    static const char* const kNames[][2] = {
        {"Window", "windows"}, {"Tab", "tabs"},        {"Entry", "entries"},
        {"Child", "children"}, {"Cookies", "cookies"}, {"uri", "url"},
    };
    for (const auto& pair : kNames)
        if (name == pair[0])
            return pair[1];
    return name;
}

// One part of a section name: "Tab3" is the third element of "Tab".
struct Segment
{
    std::string name;
    std::uint64_t number = 0; // from 1; 0 for a plain object
    bool operator==(const Segment& other) const
    {
        return name == other.name && number == other.number;
    }
};

// m_members always holds one more set than m_open, because the root object's set comes first.
// m_containers counts a numbered segment twice, for its list and its element object.
class IniConverter
{
public:
    explicit IniConverter(ReadBuffer& input) : m_input(input) {}

    std::string Convert()
    {
        // Reserves only for a known bound under 1 GiB. A bound of 0, or one of 1 GiB or more,
        // reserves nothing.
        const std::uint64_t bound = m_input.RemainingBound();
        if (bound > 0 && bound < (std::uint64_t{1} << 30))
            m_out.reserve(static_cast<std::size_t>(bound));
        m_out += '{';
        m_members.emplace_back();
        while (ReadLine()) {
            if (m_line.empty() || m_line[0] == ';')
                continue;
            if (m_line[0] == '[')
                OpenSection();
            else
                AddValue();
        }
        // Closes every open section before the root's own brace.
        CloseTo(0);
        m_out += '}';
        return std::move(m_out);
    }

private:
    [[noreturn]] void Fail(ReadError code) { throw SessionParseError(code, m_lineOffset); }

    bool ReadLine()
    {
        m_line.clear();
        if (!m_input.Available())
            return false;
        // Recorded before the line is consumed, so every failure points to the start of its line.
        m_lineOffset = m_input.SourceOffset(m_input.Cursor());
        while (m_input.Available()) {
            const char* start = m_input.Cursor();
            const auto size = static_cast<std::size_t>(m_input.End() - start);
            // The add-on read a carriage return alone (an old Mac's line end)
            // as a line feed; a value's own line breaks are URI-encoded.
            const char* lineEnd = std::find_if(
                start, start + size, [](char byte) { return byte == '\n' || byte == '\r'; });
            const auto length = static_cast<std::size_t>(lineEnd - start);
            m_line.append(start, length);
            // Steps past a single line-end byte. "\r\n" is therefore read as a line followed by an
            // empty line, which Convert skips.
            m_input.MoveTo(start + length + (length < size ? 1 : 0));
            // When the available bytes held no line end, the loop keeps appending while the input
            // is Available.
            if (length < size)
                break;
        }
        return true;
    }

    // Starts a member of the innermost open object: its comma and quoted key.
    void BeginMember(const std::string& name)
    {
        std::set<std::string>& members = m_members.back();
        // A key or section name used twice in the same object fails as repeated.
        if (!members.insert(name).second)
            Fail(ReadError::IniRepeated);
        // A comma goes only before the second and later members.
        if (members.size() > 1)
            m_out += ',';
        m_out += '"';
        AppendLiteralJsonString(name, m_out);
        m_out += "\":";
    }

    // Closes open sections until depth are left.
    void CloseTo(std::size_t depth)
    {
        while (m_open.size() > depth) {
            // A numbered segment closes both its element object and its list.
            m_out += m_open.back().number ? "}]" : "}";
            m_containers -= Containers(m_open.back());
            m_open.pop_back();
            m_members.pop_back();
        }
    }

    // The JSON containers a section opens: an element of a list opens the
    // list too.
    static std::size_t Containers(const Segment& segment) { return segment.number ? 2 : 1; }

    void OpenSegment(const Segment& segment)
    {
        // E.g. the root (1) plus "Window1" (2) plus "Tab1" (2) makes 5 containers, checked against
        // kMaxBodyDepth.
        if (m_containers + Containers(segment) > kMaxBodyDepth)
            Fail(ReadError::IniTooDeep);
        // A list must start at element 1: "[Tab2]" with no Tab list open fails as a skipped
        // number.
        if (segment.number > 1)
            Fail(ReadError::IniSkippedNumber);
        BeginMember(segment.name);
        m_out += segment.number ? "[{" : "{";
        m_open.push_back(segment);
        m_members.emplace_back();
        m_containers += Containers(segment);
    }

    std::vector<Segment> SectionPath() const
    {
        std::vector<Segment> path;
        const std::size_t close = m_line.find(']');
        // The text between '[' and the first ']', or to the line's end when ']' is missing.
        // "[Window1.Tab2]" gives "Window1.Tab2".
        const std::string inner = m_line.substr(1, close == std::string::npos ? close : close - 1);
        std::size_t start = 0;
        for (;;) {
            const std::size_t dot = inner.find('.', start);
            std::string part = inner.substr(start, dot == std::string::npos ? dot : dot - start);
            std::size_t digits = part.size();
            // Counts back over trailing digits: "Tab12" leaves "Tab" as the name and 12 as the
            // number.
            while (digits > 0 && part[digits - 1] >= '0' && part[digits - 1] <= '9')
                --digits;
            Segment& segment = path.emplace_back();
            // An empty part, as in "[]" or "[a..b]", makes the whole path empty, which OpenSection
            // rejects.
            if (part.empty())
                return {};
            for (std::size_t i = digits; i < part.size(); ++i) {
                segment.number = segment.number * 10 + static_cast<std::uint64_t>(part[i] - '0');
                // Clamping at each step keeps number * 10 + 9 well inside 64 bits.
                if (segment.number > 0xFFFFFFFFu)
                    segment.number = 0xFFFFFFFFu; // past any list: fails as a skip
            }
            if (digits < part.size() && segment.number == 0)
                segment.number = 0xFFFFFFFFu; // "Tab0" names no element
            segment.name = JsonName(part.substr(0, digits));
            if (dot == std::string::npos)
                return path;
            start = dot + 1;
        }
    }

    void OpenSection()
    {
        const std::vector<Segment> path = SectionPath();
        if (path.empty())
            Fail(ReadError::IniBadSection);
        std::size_t common = 0;
        // The number of leading segments equal to the open ones, name and number both.
        while (common < path.size() && common < m_open.size() && path[common] == m_open[common])
            ++common;
        // The whole path is already open, e.g. "[Window1]" after "[Window1.Tab1]", so it is
        // rejected as repeated.
        if (common == path.size())
            Fail(ReadError::IniRepeated);
        std::size_t next = common;
        // The path leaves the open sections at an element of the same list.
        if (common < m_open.size() && m_open[common].number && path[common].number
            && m_open[common].name == path[common].name) {
            // The next element of an open list.
            if (path[common].number != m_open[common].number + 1)
                Fail(path[common].number > m_open[common].number ? ReadError::IniSkippedNumber
                                                                 : ReadError::IniRepeated);
            // Keeps the list open but closes everything inside its current element, then "},{"
            // ends that element and starts the next.
            CloseTo(common + 1);
            m_out += "},{";
            m_open[common].number = path[common].number;
            // After CloseTo, the last set belongs to the list's element, so the new element starts
            // with no keys.
            m_members.back().clear();
            next = common + 1;
        } else {
            // The differing sections close and the new segments open afresh, going through
            // OpenSegment's checks.
            CloseTo(common);
        }
        for (; next < path.size(); ++next)
            OpenSegment(path[next]);
    }

    void AddValue()
    {
        const std::size_t equals = m_line.find('=');
        // A line with no '=', or with an empty key, is not an entry.
        if (equals == std::string::npos || equals == 0)
            Fail(ReadError::IniBadEntry);
        BeginMember(JsonName(m_line.substr(0, equals)));
        const char* value = m_line.data() + equals + 1;
        const std::size_t size = m_line.size() - equals - 1;
        const std::string_view text(value, size);
        if (text == "true" || text == "false") {
            m_out += text;
            return;
        }
        // All digits becomes a JSON number with leading zeros removed: "007" gives 7, and "000"
        // gives 0 because first is capped at size - 1.
        if (size > 0 && text.find_first_not_of("0123456789") == std::string_view::npos) {
            const std::size_t first = std::min(text.find_first_not_of('0'), size - 1);
            m_out += text.substr(first);
            return;
        }
        m_out += '"';
        // Any other value becomes a JSON string, URI-decoded only when it holds a '%'.
        if (text.find('%') == std::string_view::npos) {
            AppendLiteralJsonString(text, m_out);
        } else {
            AppendLiteralJsonString(DecodeUri(text), m_out);
        }
        m_out += '"';
    }

    // The byte of the %-escape at text[at], or fails.
    unsigned char EscapedByte(std::string_view text, std::size_t at)
    {
        // An escape needs '%' and two more characters; a '%' near the end fails.
        if (at + 3 > text.size() || text[at] != '%')
            Fail(ReadError::IniBadEscape);
        const int high = HexDigitValue(text[at + 1]);
        const int low = HexDigitValue(text[at + 2]);
        if (high < 0 || low < 0)
            Fail(ReadError::IniBadEscape);
        return static_cast<unsigned char>(high * 16 + low);
    }

    // decodeURI after %3B is read as ";": an escape of a character with a
    // meaning in URIs stays escaped; an escaped UTF-8 sequence must be whole
    // and well formed.
    std::string DecodeUri(std::string_view text)
    {
        // ';' is left out of the reserved set, so "%3B" decodes. E.g. "%2F" stays "%2F" while
        // "%41" becomes "A".
        static constexpr std::string_view kReserved = ";/?:@&=+$,#";
        std::string decoded;
        decoded.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] != '%') {
                decoded += text[i++];
                continue;
            }
            const unsigned char lead = EscapedByte(text, i);
            if (lead < 0x80) {
                if (lead != ';'
                    && kReserved.find(static_cast<char>(lead)) != std::string_view::npos)
                    decoded.append(text.substr(i, 3));
                else
                    decoded += static_cast<char>(lead);
                i += 3;
                continue;
            }
            // The lead byte gives the sequence length: 0xC2–0xDF means 2, 0xE0–0xEF means 3,
            // 0xF0–0xF4 means 4.
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            // Rejects continuation bytes and overlong leads (0x80–0xC1), and leads past 0xF4.
            if (lead < 0xC2 || lead > 0xF4)
                Fail(ReadError::IniBadEscape);
            decoded += static_cast<char>(lead);
            for (std::size_t k = 1; k < length; ++k) {
                const unsigned char next = EscapedByte(text, i + 3 * k);
                // The second byte's range rules out overlong forms, surrogates (after 0xED) and
                // code points past U+10FFFF (after 0xF4). E.g. "%E2%82%AC" passes.
                const bool inRange = k > 1 ? next >= 0x80 && next <= 0xBF
                    : lead == 0xE0         ? next >= 0xA0 && next <= 0xBF
                    : lead == 0xED         ? next >= 0x80 && next <= 0x9F
                    : lead == 0xF0         ? next >= 0x90 && next <= 0xBF
                    : lead == 0xF4         ? next >= 0x80 && next <= 0x8F
                                           : next >= 0x80 && next <= 0xBF;
                if (!inRange)
                    Fail(ReadError::IniBadEscape);
                decoded += static_cast<char>(next);
            }
            // Skips every escape of the sequence, three characters each.
            i += 3 * length;
        }
        return decoded;
    }

    ReadBuffer& m_input;
    std::string m_out;
    std::string m_line;
    std::uint64_t m_lineOffset = 0;
    std::vector<Segment> m_open;                  // the open sections' parts
    std::size_t m_containers = 1;                 // JSON containers open, the root's included
    std::vector<std::set<std::string>> m_members; // per open object, the root's first
};

} // namespace

std::string ConvertIniSessionBody(ReadBuffer& input)
{
    return IniConverter(input).Convert();
}

} // namespace vandrel
