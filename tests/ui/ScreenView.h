#pragma once

// What the X server shows, read over a connection of the test's own: the
// screen's pixels, the pointer's shape and which windows are shown. A wx
// object can report the intended state while the screen shows another.

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

struct PointerShape
{
    wxSize size;
    wxPoint hotSpot;
    std::vector<std::uint32_t> argb; // row by row

    bool operator==(const PointerShape& other) const
    {
        return size == other.size && hotSpot == other.hotSpot && argb == other.argb;
    }
    bool operator!=(const PointerShape& other) const { return !(*this == other); }
};

class ScreenView
{
public:
    ScreenView();
    ~ScreenView();
    ScreenView(const ScreenView&) = delete;
    ScreenView& operator=(const ScreenView&) = delete;

    // The pixels of an area of the screen, in screen coordinates.
    wxImage Grab(const wxRect& area) const;
    // The pointer's picture as the X server draws it now.
    PointerShape Pointer() const;
    // True when a top-level window titled title is mapped and viewable.
    bool IsWindowShown(const wxString& title) const;
    // Where the shown windows that no window manager places (tooltips, menus)
    // are on the screen.
    std::vector<wxRect> ShownPopups() const;

private:
    struct _XDisplay* m_display;
};
