#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "session/SessionData.h"

namespace vandrel::test {

// A session as the reader leaves it from a file that names no selected tab
// or window: one window per entry of tabCounts with that many tabs, the last
// tab of each window and the last window selected, distinct geometry.
inline vandrel::SessionData SessionWithTabCounts(const std::vector<std::size_t>& tabCounts)
{
    vandrel::SessionData session;
    session.name = "Work";
    session.milliseconds = 1338700000000;
    for (std::size_t w = 0; w < tabCounts.size(); ++w) {
        vandrel::WindowData window;
        window.screenX = "-8";
        window.screenY = std::to_string(10 + w);
        window.width = "1280";
        window.height = "720";
        for (std::size_t t = 0; t < tabCounts[w]; ++t) {
            const std::string label = std::to_string(w) + "." + std::to_string(t);
            vandrel::TabData tab;
            tab.title = "Tab " + label;
            tab.url = "https://example.com/" + label;
            tab.favicon = "https://example.com/favicon.ico";
            tab.selected = t + 1 == tabCounts[w];
            window.tabs.push_back(tab);
        }
        window.selected = w + 1 == tabCounts.size();
        session.windows.push_back(window);
    }
    return session;
}

} // namespace vandrel::test
