#pragma once

#include <cstddef>
#include <vector>

#include "import/ImportRun.h"
#include "stores/SessionCatalogue.h"

namespace vandrel {

// The run's items for the chosen rows of a catalogue (0-based indices into
// it, each less than its size), in the order given: what the main dialog's
// check marks and vandrel-cli's --only choose alike. closedWindowsAndTabs:
// each is read with the windows and tabs the user had closed.
std::vector<ImportItem> ImportItemsOfRows(const SessionCatalogue& catalogue,
                                          const std::vector<std::size_t>& rows,
                                          bool closedWindowsAndTabs = false);

} // namespace vandrel
