/*
 * Builds the label shown for a window that is not an open one, from its origin and number.
 */
#include "session/SessionData.h"

namespace vandrel {

std::string ClosedWindowLabel(const WindowData& window)
{
    const std::string number = std::to_string(window.originNumber);
    switch (window.origin) {
    case WindowOrigin::ClosedWindow:
        return "Closed window " + number;
    case WindowOrigin::ClosedTabsOfWindow:
        // Number 0 means the tabs' window is not known, so no number is shown.
        return window.originNumber ? "Closed tabs of window " + number : "Closed tabs";
    case WindowOrigin::ClosedTabsOfClosedWindow:
        return "Closed tabs of closed window " + number;
    case WindowOrigin::Open:
        // An open window falls through to the empty label.
        break;
    }
    return std::string();
}

} // namespace vandrel
