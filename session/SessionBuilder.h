#pragma once

#include <cstdint>

#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"
#include "session/SessionData.h"

namespace vandrel {

// The model builder that every JSON session body goes through, whichever
// file it comes in: Session Manager's files and closed windows, Firefox's
// own files.

// How a body is read.
struct BodyReading
{
    // Where a grammar failure's byte offset counts.
    OffsetIn offsetIn = OffsetIn::File;
    // The windows and tabs the user had closed are built too, after the open
    // windows (WindowData::origin).
    bool withClosed = false;
    // When given, receives the body's "session"."lastUpdate" (Firefox's save
    // time, in milliseconds), 0 when it has none.
    std::int64_t* lastUpdate = nullptr;
    // False for a read that wants only lastUpdate: the grammar is checked
    // whole, but no window is built and data is left as it is.
    bool buildWindows = true;
};

// Parses the body at input and builds its windows and tabs into data; each
// tab is built as soon as the parse is past it and its nodes are freed, so
// that the tree never holds more than one tab's history entries. data's
// name, time and group are left as they are. False with the failure: the
// first break of the grammar (with its offset), or the first member the
// model needs that is missing or of the wrong kind (with its window and tab).
// A null member counts as absent.
bool ReadSessionBody(ReadBuffer& input, const BodyReading& how, SessionData& data,
                     ReadFailure& failure);

} // namespace vandrel
