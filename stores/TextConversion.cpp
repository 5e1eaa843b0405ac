#include "stores/TextConversion.h"

#include <cstddef>

#include <wx/strconv.h>

namespace {

// What a well-formed UTF-8 sequence that starts with a given byte looks like
// (Unicode's table of well-formed byte sequences): its length, and the range
// of its second byte; any further bytes are 80..BF. Length 0: no sequence
// starts with this byte.
struct SequenceShape
{
    std::size_t length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

SequenceShape ShapeAfter(unsigned char lead)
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

// bytes with each maximal ill-formed subsequence replaced by the UTF-8 form
// of U+FFFD, so that a strict UTF-8 decoder accepts the whole.
std::string WellFormedUtf8(std::string_view bytes)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string wellFormed;
    wellFormed.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const SequenceShape shape = ShapeAfter(static_cast<unsigned char>(bytes[at]));
        // The lead byte and the following bytes that still fit the shape.
        std::size_t fitting = 1;
        while (fitting < shape.length && at + fitting < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[at + fitting]);
            const bool second = fitting == 1;
            if (byte < (second ? shape.secondLow : 0x80)
                || byte > (second ? shape.secondHigh : 0xBF))
                break;
            ++fitting;
        }
        if (fitting == shape.length)
            wellFormed.append(bytes.substr(at, fitting));
        else
            wellFormed.append(kReplacement);
        at += fitting;
    }
    return wellFormed;
}

} // namespace

wxString DisplayText(std::string_view bytes)
{
    const std::string wellFormed = WellFormedUtf8(bytes);
    return wxString::FromUTF8(wellFormed.data(), wellFormed.size());
}

std::string LocaleText(const wxString& text)
{
    if (text.empty())
        return std::string();
    const wxScopedCharBuffer converted = text.mb_str(wxConvLibc);
    // The conversion gives nothing when some character has no form in the
    // locale's character set.
    if (converted.length() > 0)
        return std::string(converted.data(), converted.length());
    return text.utf8_string();
}

FilePath PathFromText(const wxString& text)
{
#ifdef _WIN32
    return text.utf8_string();
#else
    return LocaleText(text);
#endif
}
