#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/ReadFailure.h"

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
    std::string group;   // the name of the tab group it belongs to (Firefox 133 and later)
    bool hidden = false; // hidden by an add-on: still a tab of the window
    std::uint32_t containerId = 0; // Firefox's "userContextId"; 0 for no container
};

// How the window was shown, as Firefox's "sizemode" names it.
enum class WindowState {
    Normal,
    Maximized,
    Minimized,
    Fullscreen,
};

// Where a window of the model comes from: an open window of the session, or,
// read only when asked for, a window the user had closed, or the tabs closed
// in one window, gathered as a window of their own.
enum class WindowOrigin {
    Open,
    ClosedWindow,
    ClosedTabsOfWindow,
    ClosedTabsOfClosedWindow,
};

struct WindowData
{
    std::vector<TabData> tabs;
    std::string screenX;
    std::string screenY;
    std::string width;
    std::string height;
    WindowState state = WindowState::Normal;
    bool selected = false; // the session's focused window; never a closed one
    WindowOrigin origin = WindowOrigin::Open;
    // For a closed window its number among the closed windows; for closed
    // tabs the number of the window that held them among the open windows
    // (or the closed ones); both from 1. 0 for an open window, and for closed
    // tabs whose window is not known (Chromium keeps no window of a tab).
    std::uint32_t originNumber = 0;
};

// What a window that is not an open one is called where it is shown: "Closed
// window 1", "Closed tabs of window 2", "Closed tabs of closed window 1",
// "Closed tabs" for tabs of no known window; empty for an open window.
std::string ClosedWindowLabel(const WindowData& window);

struct SessionData
{
    std::int64_t milliseconds = 0; // since 1970-01-01 00:00:00 UTC
    std::vector<WindowData> windows;
    std::string name;
    std::string group; // Session Manager's group of the session, plain text
    // The id its source gave it (Tab Session Manager's session id, Session
    // Buddy's collection id), plain text; empty when it had none. The writers
    // of those formats keep it, so that a restore knows the session again.
    std::string id;
    // What the reader has to say of a session it did read, though not all of
    // its file (a Chromium session file that ends inside a record, as one
    // still being written does); code None when there is nothing to say.
    // ReadFailureText makes its text.
    ReadFailure notice;
    // Its file held it encrypted: a writer of a plain file gives it away.
    bool encrypted = false;

    // The time in whole seconds, truncated toward zero.
    std::int64_t Seconds() const { return milliseconds / 1000; }
};

} // namespace vandrel
