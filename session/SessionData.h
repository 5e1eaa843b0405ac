#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vandrel {

// One saved browsing session as read from a Session Manager file. All text is
// the file's bytes unchanged: an escaped quote is already a plain quote, every
// other backslash sequence stays as the file wrote it. Geometry stays text.
// The session's name is plain text: it never holds JSON escapes.

struct TabData
{
    std::string title;
    std::string url;
    std::string favicon;
    bool selected = false; // the window's active tab
    bool pinned = false;
    std::string group; // the name of the tab group it belongs to (Firefox 133 and later)
};

// How the window was shown, as Firefox's "sizemode" names it.
enum class WindowState {
    Normal,
    Maximized,
    Minimized,
    Fullscreen,
};

struct WindowData
{
    std::vector<TabData> tabs;
    std::string screenX;
    std::string screenY;
    std::string width;
    std::string height;
    WindowState state = WindowState::Normal;
    bool selected = false; // the session's focused window
};

struct SessionData
{
    std::int64_t milliseconds = 0; // since 1970-01-01 00:00:00 UTC
    std::vector<WindowData> windows;
    std::string name;
    std::string group; // Session Manager's group of the session, plain text

    // The time in whole seconds, truncated toward zero.
    std::int64_t Seconds() const { return milliseconds / 1000; }
};

} // namespace vandrel
