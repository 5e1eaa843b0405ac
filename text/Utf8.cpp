/*
 * Writes code points as UTF-8 and turns little-endian UTF-16 into UTF-8, pairing surrogates with
 * the header's helpers.
 */
#include "text/Utf8.h"

namespace vandrel {

void AppendUtf8(unsigned long codePoint, std::string& out)
{
    // The size of the code point picks one to four bytes: U+00E9 is 0xE9 >> 6 = 3, so 0xC3, then
    // 0x80 | 0x29, 0xA9.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::size_t AppendUtf16LittleEndian(const unsigned char* units, std::size_t count, std::string& out)
{
    constexpr unsigned long kReplacementCharacter = 0xFFFD;
    // The units must hold 2 * count bytes; the first byte of each pair is the low one.
    const auto unitAt = [units](std::size_t i) {
        return static_cast<long>(units[2 * i] | (units[2 * i + 1] << 8));
    };
    std::size_t unpaired = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const long unit = unitAt(i);
        // A pair is taken only when a low surrogate follows the high one at once, and i steps over
        // both.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            AppendUtf8(CodePointOfPair(unit, unitAt(i + 1)), out);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // A lone surrogate becomes one U+FFFD and is counted; the next unit is read as usual.
            AppendUtf8(kReplacementCharacter, out);
            ++unpaired;
        } else {
            AppendUtf8(static_cast<unsigned long>(unit), out);
        }
    }
    return unpaired;
}

} // namespace vandrel
