/*
 * Turns the chosen rows of a catalogue into import items, one per row and in the given order, each
 * carrying that row's path, display name and closed-window flag.
 */
#include "import/ImportItems.h"

namespace vandrel {

std::vector<ImportItem> ImportItemsOfRows(const SessionCatalogue& catalogue,
                                          const std::vector<std::size_t>& rows,
                                          bool closedWindowsAndTabs)
{
    std::vector<ImportItem> items;
    items.reserve(rows.size());
    for (const std::size_t row : rows)
        items.push_back({catalogue[row].path, catalogue[row].displayName, nullptr,
                         catalogue[row].closedWindow, closedWindowsAndTabs});
    return items;
}

} // namespace vandrel
