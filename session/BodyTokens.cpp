#include "session/BodyTokens.h"

#include <cstdint>
#include <cstring>
#include <new>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "session/ReadBuffer.h"
#include "session/SessionParser.h"
#include "text/JsonText.h"

namespace vandrel {

namespace {

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// A number or literal taken one byte at a time, across refills of the window.
class ScalarGrammar
{
public:
    // Takes byte when the token can go on with it; else changes nothing.
    bool Take(char byte)
    {
        switch (m_state) {
        case State::Start:
            if (byte == '-')
                return Go(State::Minus);
            if (IsDigit(byte))
                return Go(byte == '0' ? State::Zero : State::Integer);
            m_literal = byte == 't' ? "true"
                : byte == 'f'       ? "false"
                : byte == 'n'       ? "null"
                                    : nullptr;
            m_matched = 1;
            return m_literal && Go(State::Literal);
        case State::Minus:
            return IsDigit(byte) && Go(byte == '0' ? State::Zero : State::Integer);
        case State::Integer:
            if (IsDigit(byte))
                return true;
            [[fallthrough]];
        case State::Zero:
            if (byte == '.')
                return Go(State::Point);
            return (byte == 'e' || byte == 'E') && Go(State::Exponent);
        case State::Point:
            return IsDigit(byte) && Go(State::Fraction);
        case State::Fraction:
            if (IsDigit(byte))
                return true;
            return (byte == 'e' || byte == 'E') && Go(State::Exponent);
        case State::Exponent:
            if (byte == '+' || byte == '-')
                return Go(State::ExponentSign);
            [[fallthrough]];
        case State::ExponentSign:
        case State::ExponentDigits:
            return IsDigit(byte) && Go(State::ExponentDigits);
        case State::Literal:
            if (m_literal[m_matched] == '\0' || byte != m_literal[m_matched])
                return false;
            ++m_matched;
            return true;
        }
        return false;
    }

    bool Complete() const
    {
        switch (m_state) {
        case State::Zero:
        case State::Integer:
        case State::Fraction:
        case State::ExponentDigits:
            return true;
        case State::Literal:
            return m_literal[m_matched] == '\0';
        default:
            return false;
        }
    }

private:
    enum class State : std::uint8_t {
        Start,
        Minus,
        Zero,
        Integer,
        Point,
        Fraction,
        Exponent,
        ExponentSign,
        ExponentDigits,
        Literal,
    };

    bool Go(State state)
    {
        m_state = state;
        return true;
    }

    State m_state = State::Start;
    const char* m_literal = nullptr;
    std::size_t m_matched = 0;
};

// The first '"', '\\' or zero byte at or after text; the ReadBuffer's zero
// byte after its data (and its padding) ends every scan.
inline const char* FindStringStop(const char* text)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i zero = _mm_setzero_si128();
    for (;; text += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmpeq_epi8(bytes, zero));
        if (const int mask = _mm_movemask_epi8(stops))
            return text + __builtin_ctz(static_cast<unsigned>(mask));
    }
#else
    while (*text != '"' && *text != '\\' && *text != '\0')
        ++text;
    return text;
#endif
}

} // namespace

void BodyTokens::Fail(ReadError code)
{
    throw SessionParseError(code, m_input.SourceOffset(m_input.Cursor()));
}

void BodyTokens::FailHere(ReadError code)
{
    if (m_input.Peek() == '\0')
        Fail(m_input.Available() ? ReadError::BodyZeroByte : ReadError::BodyUnexpectedEnd);
    Fail(code);
}

void BodyTokens::SkipSpaceRun(std::string* kept)
{
    for (char byte = m_input.Peek(); IsJsonSpace(byte); byte = m_input.Peek()) {
        if (kept)
            *kept += byte;
        m_input.Advance();
    }
}

std::string_view BodyTokens::ReadKey()
{
    // In the window itself when it lies there whole without a backslash.
    const char* start = m_input.Cursor();
    const char* stop = FindStringStop(start);
    if (*stop == '"') {
        m_input.MoveTo(stop + 1);
        return {start, static_cast<std::size_t>(stop - start)};
    }
    m_key.clear();
    ReadStringRest(&m_key);
    return m_key;
}

// A quote is escaped when an odd number of backslashes stands right before
// it. Runs of plain bytes are found 16 bytes at a time and copied whole.
void BodyTokens::ReadStringRest(std::string* text)
{
    // Most strings end in the window without a backslash.
    const char* first = m_input.Cursor();
    const char* firstStop = FindStringStop(first);
    if (*firstStop == '"') {
        if (text)
            text->append(first, static_cast<std::size_t>(firstStop - first));
        m_input.MoveTo(firstStop + 1);
        return;
    }
    std::size_t backslashes = 0; // the run right before p, across refills too
    bool reserved = false;
    for (;;) {
        if (!m_input.Available())
            FailHere(ReadError::BodyUnexpectedEnd);
        const char* start = m_input.Cursor();
        const char* p = start;
        for (;;) {
            const char* stop = FindStringStop(p);
            if (stop != p)
                backslashes = 0;
            p = stop;
            if (*p == '\\') {
                for (; *p == '\\'; ++p)
                    ++backslashes;
                continue;
            }
            if (*p == '"') {
                if (text)
                    text->append(start, static_cast<std::size_t>(p - start));
                m_input.MoveTo(p + 1);
                if (backslashes % 2 == 0) {
                    if (text && reserved && text->capacity() - text->size() > text->size() / 8)
                        text->shrink_to_fit();
                    return;
                }
                if (text)
                    text->back() = '"'; // the escaped quote replaces its backslash
                backslashes = 0;
                start = ++p;
                continue;
            }
            if (p != m_input.End()) {
                m_input.MoveTo(p);
                FailHere(ReadError::BodyZeroByte);
            }
            break;
        }
        if (text) {
            text->append(start, static_cast<std::size_t>(p - start));
            reserved = ReserveForLongText(*text) || reserved;
        }
        m_input.MoveTo(p);
    }
}

// A kept string that has grown past kLongText in pieces of the window is
// given room for the rest of the input at once, so that it never stands in
// memory twice while it moves to a doubled buffer (the untouched room costs
// address space, not memory), and is then trimmed to its size. True when it
// reserved.
bool BodyTokens::ReserveForLongText(std::string& text)
{
    constexpr std::size_t kLongText = 1 << 20;
    if (text.size() < kLongText || text.capacity() - text.size() >= ReadBuffer::kWindowSize)
        return false;
    const std::uint64_t remaining = m_input.RemainingBound();
    if (remaining == 0 || remaining >= text.max_size() - text.size())
        return false;
    try {
        text.reserve(text.size() + static_cast<std::size_t>(remaining));
    } catch (const std::bad_alloc&) {
        return false; // more room than the system grants at once: grow as usual
    }
    return true;
}

bool BodyTokens::ReadCommonScalar(std::string* text)
{
    const char* start = m_input.Cursor();
    const char* end = start;
    if (*end == '-')
        ++end;
    if (IsDigit(*end)) {
        // Digits after a leading 0 are not its: the token ends there.
        if (*end++ != '0')
            while (IsDigit(*end))
                ++end;
        // A fraction or exponent goes on, and so may a token cut by the
        // window's end: those are ScalarGrammar's.
        if (*end == '.' || *end == 'e' || *end == 'E' || end == m_input.End())
            return false;
    } else {
        const std::size_t left = static_cast<std::size_t>(m_input.End() - start);
        const std::size_t length = *end == 'f' ? 5 : 4;
        if (left <= length
            || std::memcmp(start,
                           *end == 't'       ? "true"
                               : *end == 'f' ? "false"
                                             : "null",
                           length)
                != 0)
            return false;
        end += length;
    }
    if (text)
        text->append(start, static_cast<std::size_t>(end - start));
    m_input.MoveTo(end);
    return true;
}

void BodyTokens::ReadScalar(std::string* text)
{
    if (ReadCommonScalar(text)) {
        SkipSpace(text);
        return;
    }
    ScalarGrammar grammar;
    for (;;) {
        const char* start = m_input.Cursor();
        const char* stop = start;
        while (grammar.Take(*stop))
            ++stop;
        if (text)
            text->append(start, static_cast<std::size_t>(stop - start));
        m_input.MoveTo(stop);
        if (stop != m_input.End() || !m_input.Available())
            break; // else the token goes on in the next window
    }
    if (!grammar.Complete())
        FailHere(ReadError::BodyBadValue);
    SkipSpace(text);
}

} // namespace vandrel
