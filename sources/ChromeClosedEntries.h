#pragma once

#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"
#include "session/SessionData.h"

namespace vandrel::snss {

// The closed windows and tabs of a Tabs_ file (or "Current Tabs", "Last
// Tabs") read from just after its checked header, as Chromium keeps them, into data; false
// at a record Chromium would not take or one out of its place.
bool ReplayClosedEntries(ByteSource& file, SessionData& data, ReadFailure& failure);

} // namespace vandrel::snss
