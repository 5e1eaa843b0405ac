#pragma once

#include <cstddef>

namespace vandrel {

// What a well-formed UTF-8 sequence that starts with a given byte looks like
// (Unicode's table of well-formed byte sequences): its length, and the range
// of its second byte; any further bytes are 80..BF. Length 0: no sequence
// starts with this byte. The one rule behind both showing text (DisplayText)
// and repairing it for JSON (AppendValidJsonString).
struct Utf8SequenceShape
{
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

inline Utf8SequenceShape Utf8ShapeAfter(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF}; // no overlong forms
    if (lead == 0xED)
        return {3, 0x80, 0x9F}; // no surrogates
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF}; // no overlong forms
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    return {0, 0, 0};
}

} // namespace vandrel
