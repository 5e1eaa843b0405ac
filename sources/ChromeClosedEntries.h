#pragma once

#include <string_view>

#include "session/ReadFailure.h"
#include "session/SessionData.h"

namespace vandrel::snss {

// The closed windows and tabs of a Tabs_ file (or "Current Tabs", "Last
// Tabs") whose header was checked, as Chromium keeps them, into data; false
// at a record Chromium would not take or one out of its place.
bool ReplayClosedEntries(std::string_view file, SessionData& data, ReadFailure& failure);

} // namespace vandrel::snss
