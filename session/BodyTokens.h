#pragma once

#include <string>
#include <string_view>

#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"

namespace vandrel {

// The tokens of a session body, read from a ReadBuffer: white space, strings
// (member names among them), numbers and the literals true, false and null.
// The structure around them is ParseSessionBody's. Every failure throws
// SessionParseError at the byte where the grammar broke.
class BodyTokens
{
public:
    explicit BodyTokens(ReadBuffer& input) : m_input(input) {}

    ReadBuffer& Input() { return m_input; }

    // Fails with code at the byte under the cursor.
    [[noreturn]] void Fail(ReadError code);
    // Fails with code at the byte under the cursor, or with BodyUnexpectedEnd
    // at the end of the input and BodyZeroByte at a zero byte, which break the
    // grammar wherever they stand.
    [[noreturn]] void FailHere(ReadError code);

    // Moves past JSON's white space, appending it to kept when not null.
    void SkipSpace(std::string* kept = nullptr)
    {
        // Compact bodies have none: one look at the byte under the cursor
        // (the zero byte after the window's data when it is used up), here,
        // as it comes between any two tokens.
        if (static_cast<unsigned char>(*m_input.Cursor()) > ' ')
            return;
        SkipSpaceRun(kept);
    }

    // A member name whose opening quote is consumed, up to and consuming its
    // closing quote; valid until the input moves on.
    std::string_view ReadKey();

    // A string whose opening quote is consumed, up to and consuming its
    // closing quote, appending its text to text when not null. Only \" is
    // read as an escape (it becomes the quote); every other escape stays as
    // written, and so do control bytes: Session Manager copied what it was
    // given, and the model keeps a string's escapes for its writers.
    void ReadStringRest(std::string* text);

    // A number (JSON's grammar) or true, false or null, and the white space
    // after it, appending both to text when not null: a scalar is kept as
    // written. Fails with BodyBadValue where the token breaks off unfinished
    // or is none at all; the byte after a whole token is the caller's.
    void ReadScalar(std::string* text);

private:
    void SkipSpaceRun(std::string* kept);
    // A plain integer or literal that ends inside the window, read whole;
    // false, having read nothing, for any other token.
    bool ReadCommonScalar(std::string* text);
    bool ReserveForLongText(std::string& text);

    ReadBuffer& m_input;
    std::string m_key; // a key that ReadKey had to copy, reused
};

} // namespace vandrel
