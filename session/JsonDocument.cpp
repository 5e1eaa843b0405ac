/*
 * Parses JSON text into two flat buffers: a vector of fixed-size nodes and one string holding
 * every decoded string and number text. JsonParser reads without recursion. Each finished value
 * becomes a node on pending_. Each open container is recorded on open_ with the index in pending_
 * where its children begin. Closing a container moves its children side by side into nodes_ and
 * leaves one node for the container in pending_, so the root ends up last. JsonValue handles only
 * index into these buffers, which Parse clears on every call and on failure.
 */
#include "session/JsonDocument.h"

#include <array>
#include <charconv>
#include <cstring>
#include <new>

#include "session/BodyLimits.h"
#include "text/JsonText.h"
#include "text/Utf8.h"

namespace vandrel {

namespace {

// Stands in for each lone surrogate escape and each ill-formed UTF-8 sequence, and is appended as
// its three UTF-8 bytes.
constexpr unsigned long kReplacementCharacter = 0xFFFD;

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// The value of four hexadecimal digits at text, or -1.
long HexQuad(const char* text)
{
    // Callers make sure four bytes exist; for example "00e9" gives 0xE9, or 233, and the first
    // non-hex byte gives -1.
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Length of the well-formed UTF-8 sequence at text[pos], or of its maximal
// part when it is ill-formed (at least 1), with whether it is well-formed.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos, bool& wellFormed)
{
    // The lead byte gives the sequence length and the range its second byte must fall in; later
    // bytes must lie in 0x80 to 0xBF. For E2 82 41 this returns 2 as ill-formed, so 41 is read
    // again as a plain byte. A lead byte of length 0 takes one byte.
    const Utf8SequenceShape shape = Utf8ShapeAfter(static_cast<unsigned char>(text[pos]));
    wellFormed = false;
    if (shape.length == 0)
        return 1;
    for (std::size_t i = 1; i < shape.length; ++i) {
        // A sequence cut by the text's end counts only the bytes present.
        if (pos + i >= text.size())
            return i;
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        const unsigned char low = i == 1 ? shape.secondLow : 0x80;
        const unsigned char high = i == 1 ? shape.secondHigh : 0xBF;
        if (byte < low || byte > high)
            return i;
    }
    wellFormed = true;
    return shape.length;
}

// The bytes that end a run of a string's bytes copied as they are: its end,
// an escape, a control byte, and the first byte of every multi-byte UTF-8
// sequence, which is checked on its own. One look-up a byte.
constexpr std::array<bool, 256> kStringStops = [] {
    std::array<bool, 256> stops{};
    for (std::size_t byte = 0; byte < stops.size(); ++byte)
        stops[byte] = byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\';
    return stops;
}();

char ClosingByte(JsonType container)
{
    return container == JsonType::Object ? '}' : ']';
}

// Thrown out of any depth of the parser and caught only in JsonDocument::Parse.
struct ParseStop
{
    ReadError code;
    std::size_t offset;
};

} // namespace

// Reads the document left to right without recursion: the children of every
// open container wait in pending_ until it closes, then move side by side
// into the document's nodes.
class JsonParser
{
public:
    JsonParser(std::string_view text, JsonDocument& document) : text_(text), document_(document) {}

    // Reads the whole text; throws ParseStop. The outer value's node is
    // the document's last.
    void Run();

private:
    // firstPending is where this container's children begin in pending_; offset is where its
    // opening bracket lies in the text.
    struct OpenContainer
    {
        JsonType type;
        std::size_t firstPending;
        std::uint32_t offset;
    };

    [[noreturn]] void Stop(ReadError code, std::size_t offset) const
    {
        throw ParseStop{code, offset};
    }
    // At the end of the text, a missing thing is the text's end rather than
    // a wrong byte.
    [[noreturn]] void StopAt(ReadError code) const
    {
        Stop(pos_ == text_.size() ? ReadError::JsonUnexpectedEnd : code, pos_);
    }

    void SkipSpace()
    {
        while (pos_ < text_.size() && IsJsonSpace(text_[pos_]))
            ++pos_;
    }
    bool At(char byte) const { return pos_ < text_.size() && text_[pos_] == byte; }

    void ReadValue();
    void ReadMemberName();
    void ReadString();
    void ReadNumber();
    void ReadLiteral(const char* word, JsonType type);
    // Opens a container at pos_; false when it is empty, and so closed.
    bool Open(JsonType type);
    void Close();
    // Decodes the \uXXXX escape (and its pair) at pos_ into the text.
    void ReadUnicodeEscape();

    // The node's size is the number of bytes appended to the document's text since textStart. The
    // 32-bit casts hold because Parse refuses documents over kMaxJsonDocumentSize.
    void PushScalar(JsonType type, std::size_t offset, std::size_t textStart)
    {
        pending_.push_back({type, static_cast<std::uint32_t>(document_.text_.size() - textStart),
                            static_cast<std::uint32_t>(textStart),
                            static_cast<std::uint32_t>(offset)});
    }

    std::string_view text_;
    JsonDocument& document_;
    std::size_t pos_ = 0;
    // pending_ holds finished values whose container is still open; open_ holds those containers,
    // innermost last.
    std::vector<JsonDocument::Node> pending_;
    std::vector<OpenContainer> open_;
};

// For "[1,2]", Open records firstPending 0, and 1 and 2 become pending_[0] and pending_[1]. The
// ']' makes Close move them to nodes_[0..1] and leave an Array node (size 2, first 0) in pending_.
// The loop then breaks and that node becomes nodes_[2], which Root returns.
void JsonParser::Run()
{
    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (text_.substr(0, 3) == kByteOrderMark)
        pos_ = 3;
    SkipSpace();
    ReadValue();
    for (;;) {
        SkipSpace();
        if (open_.empty())
            break;
        // After a comma an object needs a name before its value. A trailing comma, as in "[1,]",
        // reaches ReadValue at ']' and fails as JsonBadValue.
        if (At(',')) {
            ++pos_;
            SkipSpace();
            if (open_.back().type == JsonType::Object)
                ReadMemberName();
            ReadValue();
        } else if (At(ClosingByte(open_.back().type))) {
            ++pos_;
            Close();
        } else {
            StopAt(ReadError::JsonBadSeparator);
        }
    }
    if (pos_ != text_.size())
        Stop(ReadError::JsonAfterValue, pos_);
    document_.nodes_.push_back(pending_.back());
}

// Reads a value at pos_. A container is opened, and its first value read in
// the same loop, so that nesting never recurses; an empty one is closed.
void JsonParser::ReadValue()
{
    // Opens every bracket in a row, for example "[[{" three deep, before reading the first scalar.
    // When Open closes an empty container, that container is itself the whole value.
    for (;;) {
        if (pos_ == text_.size())
            Stop(ReadError::JsonUnexpectedEnd, pos_);
        const char first = text_[pos_];
        if (first != '{' && first != '[')
            break;
        const JsonType type = first == '{' ? JsonType::Object : JsonType::Array;
        if (!Open(type))
            return;
        if (type == JsonType::Object)
            ReadMemberName();
    }
    switch (text_[pos_]) {
    case '"':
        ReadString();
        return;
    case 't':
        ReadLiteral("true", JsonType::True);
        return;
    case 'f':
        ReadLiteral("false", JsonType::False);
        return;
    case 'n':
        ReadLiteral("null", JsonType::Null);
        return;
    default:
        // A value starting with '+' or '.' is not a number here and fails as a bad value.
        if (IsDigit(text_[pos_]) || text_[pos_] == '-') {
            ReadNumber();
            return;
        }
        Stop(ReadError::JsonBadValue, pos_);
    }
}

// Reads a member's name, its colon and the space before its value.
void JsonParser::ReadMemberName()
{
    // The name is read as a String node pushed just before its value, so an object's children
    // alternate name, value.
    if (!At('"'))
        StopAt(ReadError::JsonBadMemberName);
    ReadString();
    SkipSpace();
    if (!At(':'))
        StopAt(ReadError::JsonNoColon);
    ++pos_;
    SkipSpace();
}

// A member name and a string value are decoded alike into the document's text. Each pass copies
// one run of plain bytes and then handles the byte that stopped it.
void JsonParser::ReadString()
{
    std::string& out = document_.text_;
    const std::size_t start = pos_;
    const std::size_t textStart = out.size();
    ++pos_;
    for (;;) {
        std::size_t plain = pos_;
        while (plain < text_.size() && !kStringStops[static_cast<unsigned char>(text_[plain])])
            ++plain;
        out.append(text_.data() + pos_, plain - pos_);
        pos_ = plain;
        if (pos_ == text_.size())
            Stop(ReadError::JsonUnexpectedEnd, pos_);
        const auto byte = static_cast<unsigned char>(text_[pos_]);
        if (byte == '"') {
            ++pos_;
            break;
        }
        if (byte < 0x20)
            Stop(ReadError::JsonControlInString, pos_);
        if (byte >= 0x80) {
            bool wellFormed = false;
            const std::size_t length = Utf8SequenceAt(text_, pos_, wellFormed);
            if (wellFormed)
                out.append(text_.data() + pos_, length);
            else
                AppendUtf8(kReplacementCharacter, out);
            pos_ += length;
            continue;
        }
        // A backslash as the last byte is a cut string, reported one past the backslash.
        if (pos_ + 1 == text_.size())
            Stop(ReadError::JsonUnexpectedEnd, pos_ + 1);
        const char escaped = text_[pos_ + 1];
        static constexpr char kNamed[] = "\"\\/bfnrt";
        static constexpr char kMeaning[] = "\"\\/\b\f\n\r\t";
        // Without the '\0' test, strchr would find the table's terminator and accept a backslash
        // followed by NUL.
        if (const char* named = escaped != '\0' ? std::strchr(kNamed, escaped) : nullptr) {
            out += kMeaning[named - kNamed];
            pos_ += 2;
        } else if (escaped == 'u') {
            ReadUnicodeEscape();
        } else {
            Stop(ReadError::JsonBadEscape, pos_);
        }
    }
    PushScalar(JsonType::String, start, textStart);
}

void JsonParser::ReadUnicodeEscape()
{
    const auto unitAt = [this](std::size_t at) {
        return at + 6 <= text_.size() && text_[at] == '\\' && text_[at + 1] == 'u'
            ? HexQuad(text_.data() + at + 2)
            : -1;
    };
    const long unit = unitAt(pos_);
    if (unit < 0) {
        // Only hex digits up to the text's end: the escape is cut, not bad.
        std::size_t digit = pos_ + 2;
        while (digit < text_.size() && HexDigitValue(text_[digit]) >= 0)
            ++digit;
        Stop(digit == text_.size() ? ReadError::JsonUnexpectedEnd : ReadError::JsonBadEscape, pos_);
    }
    if (IsHighSurrogate(unit)) {
        const long low = unitAt(pos_ + 6);
        if (IsLowSurrogate(low)) {
            AppendUtf8(CodePointOfPair(unit, low), document_.text_);
            pos_ += 12;
            return;
        }
    }
    // A lone surrogate, as JSON.stringify writes one half of a cut pair.
    const bool lone = IsHighSurrogate(unit) || IsLowSurrogate(unit);
    AppendUtf8(lone ? kReplacementCharacter : static_cast<unsigned long>(unit), document_.text_);
    pos_ += 6;
}

void JsonParser::ReadNumber()
{
    const std::size_t start = pos_;
    const auto digits = [this] {
        const std::size_t first = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_]))
            ++pos_;
        return pos_ > first;
    };
    if (At('-'))
        ++pos_;
    // A zero ends the integer part, since JSON allows no leading zeros.
    if (At('0'))
        ++pos_;
    else if (!digits())
        Stop(ReadError::JsonBadNumber, start);
    if (At('.')) {
        ++pos_;
        if (!digits())
            Stop(ReadError::JsonBadNumber, start);
    }
    if (At('e') || At('E')) {
        ++pos_;
        if (At('+') || At('-'))
            ++pos_;
        if (!digits())
            Stop(ReadError::JsonBadNumber, start);
    }
    // "01" is a bad number rather than 0 before a bad separator.
    if (pos_ < text_.size() && IsDigit(text_[pos_]))
        Stop(ReadError::JsonBadNumber, start);
    // The number's text is kept exactly as written; Integer and Number convert it on demand.
    const std::size_t textStart = document_.text_.size();
    document_.text_.append(text_.data() + start, pos_ - start);
    PushScalar(JsonType::Number, start, textStart);
}

void JsonParser::ReadLiteral(const char* word, JsonType type)
{
    const std::size_t length = std::strlen(word);
    // At the text's end a shorter substring compares unequal, so a cut literal such as "tru" is a
    // bad value rather than an unexpected end. Literals have no text, so size and first are 0.
    if (text_.substr(pos_, length) != word)
        Stop(ReadError::JsonBadValue, pos_);
    pending_.push_back({type, 0, 0, static_cast<std::uint32_t>(pos_)});
    pos_ += length;
}

bool JsonParser::Open(JsonType type)
{
    // The depth check comes before the push, so at most kMaxBodyDepth containers are open at once.
    if (open_.size() >= kMaxBodyDepth)
        Stop(ReadError::JsonTooDeep, pos_);
    open_.push_back({type, pending_.size(), static_cast<std::uint32_t>(pos_)});
    ++pos_;
    SkipSpace();
    // An empty container closes at once, so the caller must not read a member name for it.
    if (At(ClosingByte(type))) {
        ++pos_;
        Close();
        return false;
    }
    return true;
}

void JsonParser::Close()
{
    // The container's children, inner containers included, each sit in pending_ as one node, so
    // they stay side by side once moved. For {"a":1,"b":2} four nodes move, and the size is 2
    // members.
    const OpenContainer container = open_.back();
    open_.pop_back();
    std::vector<JsonDocument::Node>& nodes = document_.nodes_;
    const auto first = static_cast<std::uint32_t>(nodes.size());
    const std::size_t children = pending_.size() - container.firstPending;
    nodes.insert(nodes.end(),
                 pending_.begin() + static_cast<std::ptrdiff_t>(container.firstPending),
                 pending_.end());
    pending_.resize(container.firstPending);
    const std::size_t size = container.type == JsonType::Object ? children / 2 : children;
    pending_.push_back({container.type, static_cast<std::uint32_t>(size), first, container.offset});
}

bool JsonDocument::Parse(std::string_view text, ReadFailure& failure)
{
    // Cleared up front and again on failure, so a failed Parse leaves Root Absent.
    nodes_.clear();
    text_.clear();
    if (text.size() > kMaxJsonDocumentSize) {
        failure.code = ReadError::JsonTooLarge;
        // The limit in units of 2^20 bytes, which is 1024.
        failure.number = kMaxJsonDocumentSize >> 20;
        return false;
    }
    try {
        // Text is at most the document's size, unless bad bytes become U+FFFD.
        text_.reserve(text.size());
        JsonParser(text, *this).Run();
        return true;
    } catch (const ParseStop& stop) {
        failure.code = stop.code;
        failure.offset = stop.offset;
    } catch (const std::bad_alloc&) {
        failure.code = ReadError::NotEnoughMemory;
    }
    nodes_.clear();
    text_.clear();
    return false;
}

JsonValue JsonDocument::Root() const
{
    if (nodes_.empty())
        return JsonValue();
    return JsonValue(this, static_cast<std::uint32_t>(nodes_.size() - 1));
}

JsonType JsonValue::Type() const
{
    // A default handle has no document and reads as Absent, and so do the accessors that follow.
    return document_ ? document_->nodes_[node_].type : JsonType::Absent;
}

std::uint64_t JsonValue::Offset() const
{
    return document_ ? document_->nodes_[node_].offset : 0;
}

std::string_view JsonValue::Text() const
{
    if (!Is(JsonType::String) && !Is(JsonType::Number))
        return std::string_view();
    const JsonDocument::Node& node = document_->nodes_[node_];
    return std::string_view(document_->text_).substr(node.first, node.size);
}

std::optional<std::int64_t> JsonValue::Integer() const
{
    if (!Is(JsonType::Number))
        return std::nullopt;
    const std::string_view text = Text();
    std::int64_t value = 0;
    // from_chars stops at '.' or 'e', so "1.5" leaves bytes unread and gives nullopt; a value past
    // int64 range gives an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> JsonValue::Number() const
{
    if (!Is(JsonType::Number))
        return std::nullopt;
    const std::string_view text = Text();
    double value = 0;
    // A value beyond a double's range, such as "1e400", fails with result_out_of_range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::size_t JsonValue::Size() const
{
    return Is(JsonType::Array) || Is(JsonType::Object) ? document_->nodes_[node_].size : 0;
}

JsonValue JsonValue::At(std::size_t index) const
{
    if (index >= Size())
        return JsonValue();
    const std::uint32_t first = document_->nodes_[node_].first;
    // In an object, member i's name is node first+2i and its value first+2i+1; index 1 reads
    // first+3.
    const std::size_t child = Is(JsonType::Object) ? 2 * index + 1 : index;
    return JsonValue(document_, static_cast<std::uint32_t>(first + child));
}

std::string_view JsonValue::NameAt(std::size_t index) const
{
    if (!Is(JsonType::Object) || index >= Size())
        return std::string_view();
    const std::uint32_t first = document_->nodes_[node_].first;
    return JsonValue(document_, static_cast<std::uint32_t>(first + 2 * index)).Text();
}

JsonValue JsonValue::Member(std::string_view name) const
{
    if (!Is(JsonType::Object))
        return JsonValue();
    // Scans from the last member back, so the first match is the name's last occurrence. Each
    // lookup is linear in the member count.
    for (std::size_t i = Size(); i-- > 0;) {
        if (NameAt(i) == name)
            return At(i);
    }
    return JsonValue();
}

} // namespace vandrel
