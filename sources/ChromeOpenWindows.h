#pragma once

#include <string_view>

#include "session/ReadFailure.h"
#include "session/SessionData.h"

namespace vandrel::snss {

// The open windows of a Session_ file (or "Current Session", "Last
// Session") whose header was checked, as Chromium restores them, into data;
// false at a record Chromium would not take.
bool ReplayOpenWindows(std::string_view file, SessionData& data, ReadFailure& failure);

} // namespace vandrel::snss
