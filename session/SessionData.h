#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vandrel {

// One saved browsing session as read from a Session Manager file. All text is
// the file's bytes unchanged: an escaped quote is already a plain quote, every
// other backslash sequence stays as the file wrote it. Geometry stays text.

struct TabData
{
    std::string title;
    std::string url;
    std::string favicon;
    bool selected = false;
};

struct WindowData
{
    std::vector<TabData> tabs;
    std::string screenX;
    std::string screenY;
    std::string width;
    std::string height;
};

struct SessionData
{
    std::int64_t timestamp = 0; // seconds since 1970-01-01 00:00:00 UTC
    std::vector<WindowData> windows;
    std::string name;
};

} // namespace vandrel
