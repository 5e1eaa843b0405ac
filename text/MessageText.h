#pragma once

#include <string>
#include <type_traits>

#include <wx/intl.h>
#include <wx/string.h>

namespace vandrel {

// The core keeps its texts as UTF-8 std::string; these fill a translated
// pattern ("%s" for every field, in the fields' order) with such texts and
// with numbers, and give the result back as UTF-8.

inline wxString MessageField(const std::string& utf8)
{
    return wxString::FromUTF8(utf8);
}

inline wxString MessageField(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

inline const wxString& MessageField(const wxString& text)
{
    return text;
}

// Digits only, in every language: the same number a test or a log shows.
template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
wxString MessageField(Number number)
{
    return wxString::FromAscii(std::to_string(number).c_str());
}

template <typename... Fields>
wxString FilledText(const wxString& pattern, const Fields&... fields)
{
    return wxString::Format(pattern, MessageField(fields)...);
}

template <typename... Fields>
std::string FilledUtf8(const wxString& pattern, const Fields&... fields)
{
    return FilledText(pattern, fields...).utf8_string();
}

} // namespace vandrel
