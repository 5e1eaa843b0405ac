#pragma once

#include <string>

#include "sources/SessionReader.h"

namespace vandrel::test {

// Reading with the closed windows and tabs, and nothing else asked for.
inline SessionReadOptions WithClosedWindowsAndTabs()
{
    SessionReadOptions options;
    options.closedWindowsAndTabs = true;
    return options;
}

// Firefox's session state with windows and tabs the user had closed, as its
// SessionStore writes them: two open windows (the second focused), the first
// with two closed tabs, one of which has no history; one closed window of two
// tabs with one closed tab of its own.

// The first open window's "_closedTabs".
inline constexpr char kClosedTabsOfWindow1[] =
    R"([{"state":{"entries":[{"url":"https://closed.example/a","title":"Closed A"},)"
    R"({"url":"https://closed.example/b","title":"Closed B"}],"index":1,)"
    R"("image":"https://closed.example/a.ico"},"title":"Closed A","pos":1,)"
    R"("closedAt":1797415000000,"closedId":4,"sourceWindowId":"window0"},)"
    R"({"state":{"entries":[],"index":0},"title":"New Tab","pos":2,)"
    R"("closedAt":1797414000000,"closedId":3}])";

// The session's "_closedWindows".
inline constexpr char kClosedWindows[] =
    R"([{"tabs":[{"entries":[{"url":"https://gone.example/1"}],"index":1},)"
    R"({"entries":[{"url":"https://gone.example/2","title":"Gone 2"}],"index":1,"pinned":true}],)"
    R"("selected":1,"width":1024,"height":768,"screenX":0,"screenY":0,"sizemode":"maximized",)"
    R"("closedAt":1797413000000,"closedId":2,)"
    R"("_closedTabs":[{"state":{"entries":[{"url":"https://gone.example/old"}],"index":1},)"
    R"("title":"","pos":0,"closedAt":1797412000000,"closedId":1}]}])";

// The whole state, with other closed tabs or closed windows where given.
inline std::string ClosedWindowsBody(const std::string& closedTabsOfWindow1 = kClosedTabsOfWindow1,
                                     const std::string& closedWindows = kClosedWindows)
{
    return R"({"version":["sessionrestore",1],"windows":[)"
           R"({"tabs":[{"entries":[{"url":"https://open.example/1","title":"Open 1"}],"index":1}],)"
           R"("selected":1,"width":800,"height":600,"screenX":10,"screenY":20,"_closedTabs":)"
        + closedTabsOfWindow1
        + R"(},{"tabs":[{"entries":[{"url":"https://open.example/2"}],"index":1}],)"
          R"("width":640,"height":480,"screenX":30,"screenY":40,"_closedTabs":[]}],)"
          R"("selectedWindow":2,"_closedWindows":)"
        + closedWindows + R"(,"session":{"lastUpdate":1797416000123}})";
}

// The URL view of ClosedWindowsBody without the closed windows and tabs, and
// with them.
inline constexpr char kOpenWindowsUrls[] = "[Window0]\n"
                                           "https://open.example/1\n"
                                           "[Window1]\n"
                                           "https://open.example/2\n";
inline constexpr char kClosedWindowsUrls[] = "[Window0]\n"
                                             "https://open.example/1\n"
                                             "[Window1]\n"
                                             "https://open.example/2\n"
                                             "[Closed window 1]\n"
                                             "https://gone.example/1\n"
                                             "https://gone.example/2\n"
                                             "[Closed tabs of window 1]\n"
                                             "https://closed.example/a\n"
                                             "[Closed tabs of closed window 1]\n"
                                             "https://gone.example/old\n";

} // namespace vandrel::test
