#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/FilePath.h"
#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"

namespace vandrel {

// The Session Manager header lines, shared by the session reader and the
// session catalogue so that both judge a file alike:
//   1  exactly "[SessionManager v2]"
//   2  "name=" and the session's name
//   3  "timestamp=" and the save time in milliseconds since 1970
//   4  Session Manager's other settings, tab-separated key=value pairs, of
//      which only the session's "group" is used
// The body follows on line 5, one JSON object. Lines end as line 1 does:
// with a line feed, a CR LF pair, or (a file of an old Mac) a carriage return.
//
// Files of the add-on's versions before 0.7 begin with "[SessionManager]":
//   - 0.5 and 0.6: lines 2 and 3 as above, from 0.6 a settings line
//     beginning "autosave=", then a body written by toSource();
//   - 0.4: line 2 as above, a "timestamp=" line or (in a file it converted
//     from its own earlier format) an empty line, then an INI body whose
//     sections each follow an empty line.

constexpr std::size_t kMaxHeaderLineLength = 1 << 20;

// How the body after a header is written.
enum class SessionBodyForm {
    Json,     // a v2 file's
    ToSource, // a 0.5 or 0.6 file's (toSource() text or JSON)
    Ini,      // a 0.4 file's
};

// What the header says about the rest of the file.
struct SessionHeaderForm
{
    SessionBodyForm body = SessionBodyForm::Json;
    // False for a 0.4 file saved without a time: the add-on then took the
    // file's modification time.
    bool timestamped = true;
};

// Reads lines 1 and 2 of either generation: false with the failure when one is wrong; name
// receives the rest of line 2.
bool ReadSessionNameLines(ReadBuffer& input, std::string& name, ReadFailure& failure);

// Reads the header, leaving input at the body (for an older file, past the
// empty lines before it). name is set once line 2 is accepted, milliseconds
// once line 3 is, group (empty when none) once the settings line is; form
// says how the body is written. False with the failure when a line is wrong or
// missing, or longer than kMaxHeaderLineLength.
bool ReadSessionHeader(ReadBuffer& input, std::string& name, std::int64_t& milliseconds,
                       std::string& group, SessionHeaderForm& form, ReadFailure& failure);

// The value of "group=" among the settings line's tab-separated pairs; empty
// when there is none.
std::string SessionGroupFromSettings(const std::string& settings);

// The "count=" setting among the settings line's pairs, "<windows>/<tabs>":
// false, leaving both unchanged, when there is none or it is not two numbers
// of at most 9 digits.
bool SessionCountFromSettings(const std::string& settings, int& windows, int& tabs);

// What the desktop program's session list shows of a Session Manager file
// without reading its body.
struct SessionHeaderSummary
{
    std::int64_t milliseconds = 0; // the save time; 0 when the header holds none
    std::string group;             // empty when none
    int windows = -1;              // -1 when the settings line gives no count
    int tabs = -1;
};

// Reads the header of the file at path (as ReadSessionHeader does) into
// summary; false when it is not a whole header. Reads only as far as the
// header, in small reads.
bool ReadSessionSummaryFromFile(const FilePath& path, SessionHeaderSummary& summary);

// The catalogue's look at a file: true when the file at path starts with
// lines 1 and 2 of a session header; name receives the session's name. Reads
// only as far as those lines, in small reads.
bool ReadSessionNameFromFile(const FilePath& path, std::string& name);

// The rest of a "timestamp=" line, milliseconds read as stream extraction
// reads a 64-bit integer (leading white space, an optional sign, digits up
// to the first other byte); 0 when the text does not begin with a number or
// the number does not fit 64 bits.
std::int64_t MillisecondsFromText(const std::string& text);

} // namespace vandrel
