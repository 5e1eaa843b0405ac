#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sources/SessionReader.h"

namespace vandrel {

// Lists of addresses as people paste them and tab managers export them:
// OneTab's lines "address | title" and plain addresses, one a line, in
// UTF-8 (a byte order mark first is skipped). A blank line ends a window; a
// line that begins with "#" is a comment. An address is a scheme
// ("https:", "about:", ...) and what follows it up to the line's end, or up
// to " | " and the title; white space around either is dropped, a control
// character in a title becomes a space, and an ill-formed UTF-8 sequence
// U+FFFD. A tab without a title takes its address as title, as Firefox
// shows it. The first window and each window's first tab are selected.

// Whether start, a file's first bytes, begins a list: its first line that
// is neither blank nor a comment begins with an address.
bool LooksLikeTextList(std::string_view start);

// Reads the windows and tabs of text, the whole file. A line that is not
// an address fails with TextListNotAnAddress, its number and its first
// byte's offset; a list without an address fails with TextListEmpty.
bool ReadTextList(std::string_view text, SessionData& data, ReadFailure& failure);

// The reader of SourceKind::TextList: files of at most kMaxTextListSize
// bytes, one session each, named by the file's name without its extension
// and timed by its time of change.
class TextListReader : public SessionReader
{
public:
    static constexpr std::uint64_t kMaxTextListSize = std::uint64_t{64} << 20;

    bool Recognizes(std::string_view start, const std::string& fileName) const override;
    bool Read(const SessionSource& source, const SessionReadOptions& options, SessionData& data,
              ReadFailure& failure) const override;
};

} // namespace vandrel
