/*
 * Reads what the X server shows over an Xlib connection of its own, opened when the object is
 * built and closed when it is destroyed. Grab copies a screen area into a wxImage, scaling each
 * pixel's channels through the image's colour masks. Pointer copies the cursor picture through
 * XFixes. The window queries walk the root window's direct children and visit only the viewable
 * ones. Every method gives an empty or false result when the display could not be opened.
 */
#include "ScreenView.h"

#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace {
// The lowest set bit's position and the width of a colour mask.
int MaskShift(unsigned long mask)
{
    int shift = 0;
    // Counts the zero bits below the lowest set bit: 0xF800 gives 11. A zero mask skips the loop
    // and gives 0.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    // Scales a channel to 0 to 255: with mask 0xF800, the maximum is 31, and a value of 16 becomes
    // 16*255/31 = 131.
    const unsigned long value = (pixel & mask) >> MaskShift(mask);
    const unsigned long maximum = mask >> MaskShift(mask);
    return static_cast<unsigned char>(maximum == 0 ? 0 : value * 255 / maximum);
}
} // namespace

// A null display pointer means the connection failed; each method checks for it.
ScreenView::ScreenView() : m_display(XOpenDisplay(nullptr))
{
}

ScreenView::~ScreenView()
{
    if (m_display)
        XCloseDisplay(m_display);
}

wxImage ScreenView::Grab(const wxRect& area) const
{
    if (!m_display || area.IsEmpty())
        return wxImage();
    // Coordinates on the root window are screen coordinates; ZPixmap returns the image with each
    // pixel's bits together, which XGetPixel then reads.
    XImage* raw = XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                            static_cast<unsigned int>(area.width),
                            static_cast<unsigned int>(area.height), AllPlanes, ZPixmap);
    if (!raw)
        return wxImage();
    // XDestroyImage is a macro, not a function to pass.
    const auto destroy = [](XImage* image) {
        XDestroyImage(image);
    };
    // The image is destroyed on every path out of the function.
    const std::unique_ptr<XImage, decltype(destroy)> image(raw, destroy);
    // Not cleared, since the loop below sets every pixel.
    wxImage picture(area.width, area.height, false);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            picture.SetRGB(x, y, Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                           Channel(pixel, image->blue_mask));
        }
    return picture;
}

PointerShape ScreenView::Pointer() const
{
    PointerShape shape;
    if (!m_display)
        return shape;
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_display);
    if (!cursor)
        return shape;
    shape.size = wxSize(cursor->width, cursor->height);
    shape.hotSpot = wxPoint(cursor->xhot, cursor->yhot);
    // Xlib hands the 32-bit pixels over in longs.
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        shape.argb.push_back(static_cast<std::uint32_t>(cursor->pixels[i]));
    // Freed only after its pixels have been copied into shape.
    XFree(cursor);
    return shape;
}

namespace {
// The shown top-level windows, each given to visit with its attributes,
// until visit returns true.
template <class Visit>
void ForEachShownWindow(Display* display, Visit visit)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Windows whose attributes cannot be read, and windows that are not viewable, are skipped
        // without calling visit.
        if (XGetWindowAttributes(display, children[i], &attributes)
            && attributes.map_state == IsViewable && visit(children[i], attributes))
            break;
    }
    // XQueryTree allocated the child list, so it is freed here.
    if (children)
        XFree(children);
}
} // namespace

bool ScreenView::IsWindowShown(const wxString& title) const
{
    bool shown = false;
    if (m_display)
        ForEachShownWindow(m_display, [&](Window window, const XWindowAttributes&) {
            char* name = nullptr;
            if (XFetchName(m_display, window, &name) && name) {
                // Returning true on a match stops the walk, so shown stays true; a window without
                // a name leaves shown as it was, which is false.
                shown = wxString::FromUTF8(name) == title;
                XFree(name);
            }
            return shown;
        });
    return shown;
}

std::vector<wxRect> ScreenView::ShownPopups() const
{
    std::vector<wxRect> popups;
    if (m_display)
        ForEachShownWindow(m_display, [&](Window, const XWindowAttributes& attributes) {
            // Override-redirect windows are those that no window manager places. Visit always
            // returns false, so every shown window is checked.
            if (attributes.override_redirect)
                popups.emplace_back(attributes.x, attributes.y, attributes.width,
                                    attributes.height);
            return false;
        });
    return popups;
}
