#include "text/TextConversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <wx/strconv.h>

#include "text/Utf8.h"

namespace vandrel {

wxString DisplayText(std::string_view bytes)
{
    // Decoded straight into wide text: one pass, where UTF-8 validation by
    // the library would be a second one.
    std::wstring text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const Utf8SequenceShape shape = Utf8ShapeAfter(lead);
        // The lead byte and the following bytes that still fit the shape.
        std::size_t fitting = 1;
        char32_t codePoint = shape.length == 1 ? lead : lead & (0x7F >> shape.length);
        while (fitting < shape.length && at + fitting < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[at + fitting]);
            const bool second = fitting == 1;
            if (byte < (second ? shape.secondLow : 0x80)
                || byte > (second ? shape.secondHigh : 0xBF))
                break;
            codePoint = (codePoint << 6) | (byte & 0x3F);
            ++fitting;
        }
        if (fitting != shape.length)
            codePoint = 0xFFFD;
        if (sizeof(wchar_t) == 2 && codePoint > 0xFFFF) {
            // UTF-16 (Windows): a surrogate pair.
            codePoint -= 0x10000;
            text.push_back(static_cast<wchar_t>(0xD800 + (codePoint >> 10)));
            text.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            text.push_back(static_cast<wchar_t>(codePoint));
        }
        at += fitting;
    }
    return wxString(text);
}

std::string LocaleText(const wxString& text)
{
    if (text.empty())
        return std::string();
    // ASCII is the same bytes in every character set a locale may have.
    const wxStringCharType* const characters = text.wx_str();
    if (std::all_of(characters, characters + text.length(),
                    [](wxStringCharType ch) { return static_cast<std::uint32_t>(ch) < 0x80; }))
        return std::string(characters, characters + text.length());
    const wxScopedCharBuffer converted = text.mb_str(wxConvLibc);
    // The conversion gives nothing when some character has no form in the
    // locale's character set.
    if (converted.length() > 0)
        return std::string(converted.data(), converted.length());
    return text.utf8_string();
}

namespace {

// The two native forms of a path, told apart by their character type, so
// that each platform takes its own without a preprocessor branch.
[[maybe_unused]] wxString DisplayNative(const std::string& bytes)
{
    return DisplayText(bytes);
}

[[maybe_unused]] wxString DisplayNative(const std::wstring& utf16)
{
    std::wstring text;
    text.reserve(utf16.size());
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        const wchar_t unit = utf16[at];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 && utf16[at + 1] <= 0xDFFF) {
            text.push_back(unit);
            text.push_back(utf16[++at]);
        } else {
            text.push_back(high || low ? wchar_t(0xFFFD) : unit);
        }
    }
    return wxString(text);
}

[[maybe_unused]] std::string NativeFromText(const wxString& text, const std::string&)
{
    return LocaleText(text);
}

[[maybe_unused]] std::wstring NativeFromText(const wxString& text, const std::wstring&)
{
    return text.ToStdWstring();
}

} // namespace

wxString DisplayPath(const FilePath& path)
{
    return DisplayNative(path.native());
}

FilePath PathFromText(const wxString& text)
{
    return NativeFromText(text, FilePath::string_type());
}

wxString GroupedNumber(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace vandrel
