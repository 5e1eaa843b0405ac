#pragma once

#include <cstddef>
#include <string>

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

inline bool IsHighSurrogate(long unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(long unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point of a high surrogate followed by a low one.
inline unsigned long CodePointOfPair(long high, long low)
{
    return 0x10000 + ((static_cast<unsigned long>(high) - 0xD800) << 10)
        + (static_cast<unsigned long>(low) - 0xDC00);
}

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(unsigned long codePoint, std::string& out);

// Appends the UTF-8 form of count UTF-16 code units stored little-endian at
// units (as Chromium writes its titles); each unpaired surrogate becomes
// U+FFFD, so nothing after it is lost. Returns how many were unpaired.
std::size_t AppendUtf16LittleEndian(const unsigned char* units, std::size_t count,
                                    std::string& out);

} // namespace vandrel
