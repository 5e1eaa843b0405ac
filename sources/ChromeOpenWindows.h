#pragma once

#include "session/ReadBuffer.h"
#include "session/ReadFailure.h"
#include "session/SessionData.h"

namespace vandrel::snss {

// The open windows of a Session_ file (or "Current Session", "Last
// Session") read from just after its checked header, as Chromium restores them, into data;
// false at a record Chromium would not take.
bool ReplayOpenWindows(ByteSource& file, SessionData& data, ReadFailure& failure);

} // namespace vandrel::snss
