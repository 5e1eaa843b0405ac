#pragma once

#include <cstdint>
#include <filesystem>

// A Chromium Session_ file of a realistic shape for the benchmark, as a
// long-running browser leaves it: the initial state its last rebuild wrote
// (each window's bounds, type and selected tab; each tab's window, pinned
// state, first navigations, selected navigation, index and group; the
// groups' names; the active window), the marker, then the commands appended
// while browsing, interleaved over the tabs: new navigations (most written
// twice, first before the title is known), selected navigations, going
// back and navigating elsewhere (a prune from the back), tabs moved, tabs
// and whole windows closed. Titles are UTF-16 with accents, CJK, Greek and
// an emoji (a surrogate pair), and quotes.

struct ChromeSessionShape
{
    int windows = 0; // left open
    int tabs = 0;    // left open
};

// Writes the file with shape's open windows and tabs, each open tab making
// 20 to 60 navigations (a few pruned again when it goes back). Returns the navigation records written
// (a navigation written again with its title counts twice).
std::uint64_t WriteRealisticChromeSession(const std::filesystem::path& path,
                                          const ChromeSessionShape& shape);
