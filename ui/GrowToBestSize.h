#pragma once

#include <functional>

#include <wx/toplevel.h>

// The dialogs' fixed sizes suit the small fonts of Windows. Where the fonts
// are larger their texts and buttons would be cut off, so each time window
// is shown it grows to its best size where that is larger, and is centred
// again; GTK measures the bold and larger texts only once the window is on
// the screen. afterGrowing, where given, runs once the window has grown.
void GrowToBestSizeWhenShown(wxTopLevelWindow& window,
                             std::function<void()> afterGrowing = nullptr);
