#pragma once

#include <string>

namespace vandrel {

class ReadBuffer;

// Session Manager 0.4 saved a session as INI text: sections such as
// [Window1], [Window1.Tab1], [Window1.Tab1.Entry1] (a number at the end of a
// name makes it an element of a list, counted from 1) holding key=value
// lines; ";" starts a comment. This turns such a body, from the ReadBuffer's
// cursor to the end of the input, into the compact JSON that ParseSessionBody
// reads, as the add-on itself read these files:
//   - the names Window, Tab, Entry, Child, Cookies and uri become windows,
//     tabs, entries, children, cookies and url;
//   - a value "true" or "false" is a boolean, one of digits only a number,
//     one holding '%' is URI-decoded (%3B included, other escapes of URI
//     syntax kept), every other one a string as written.
// The add-on wrote sections depth first, each list's elements in order; text
// that a tree of such sections cannot be written from in one pass (a section
// or member given twice, a list that skips a number or starts past 1) fails
// rather than being dropped. The result is about as long as the input.
// Throws SessionParseError, with the offset in the file of the line at fault.
std::string ConvertIniSessionBody(ReadBuffer& input);

} // namespace vandrel
