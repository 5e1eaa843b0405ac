#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

#include "platform/FilePath.h"

namespace vandrel {

// The one conversion between the bytes of files and file names and the
// library's wide text (wxString). Every crossing goes through here:
//
// - Shown text. Names, titles and addresses in session files are UTF-8
//   (Session Manager writes UTF-8), and so are file names on today's systems.
//   They are shown decoded as UTF-8 on every platform, whatever the locale.
//   Bytes that are not UTF-8 are never dropped: each maximal ill-formed
//   subsequence shows as one U+FFFD REPLACEMENT CHARACTER.
//
// - File paths. The core carries a path as a FilePath (platform/): the exact
//   bytes of the name on Linux and macOS, the UTF-16 name on Windows. Only
//   what is shown of a path is converted, by DisplayPath: the rule for shown
//   text, or on Windows each lone surrogate shown as U+FFFD.
//
// - Text the user typed as a path (a path field) or that the program built as
//   text (the default stores) becomes a FilePath once, by PathFromText.
//
// - Text for an 8-bit output (the terminal) is written in the locale's
//   character set when that can express all of it, otherwise as UTF-8.

// bytes decoded as UTF-8, each ill-formed sequence shown as U+FFFD.
wxString DisplayText(std::string_view bytes);

// path as it is shown to a person; see above.
wxString DisplayPath(const FilePath& path);

// text in the C library's locale (wxConvLibc; on Windows the ANSI code page)
// when it can express every character, otherwise UTF-8. Never empty for a
// non-empty text.
std::string LocaleText(const wxString& text);

// The path that text names: on Linux and macOS its bytes in the locale's
// character set, as a shell of that locale passes them (UTF-8 where the
// locale cannot express the text, as in the C locale); on Windows its
// UTF-16 form.
FilePath PathFromText(const wxString& text);

// A count with a comma between groups of three digits, as the program's
// English texts write it: 2,006.
wxString GroupedNumber(std::size_t number);

} // namespace vandrel
