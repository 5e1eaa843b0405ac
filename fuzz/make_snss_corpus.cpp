// Writes the seeds of the read_snss fuzz target into the folder given:
// Chromium session files of each command, a closed tabs file, an older
// version, one cut inside a record and one ending in zeros.
// Usage: make_snss_corpus fuzz/corpus/read_snss
#include <fstream>
#include <iostream>
#include <string>

#include "testing/SnssWriter.h"

using namespace vandrel::testdata;

namespace {

// Builds two windows: window 1 holds tabs 10 and 11, with navigations, a pinned tab in a group and
// a selected tab; window 2 holds tab 20 and is set active.
SnssFile OpenWindows(std::int32_t version)
{
    SnssFile file(version);
    file.Add(SetWindowType(1))
        .Add(SetWindowBounds3(1, 10, 20, 800, 600, 3))
        .Add(SetTabWindow(1, 10))
        .Add(SetTabIndexInWindow(10, 0))
        .Add(UpdateTabNavigation(10, 0, "https://example.org/", u"Example \u00e9"))
        .Add(UpdateTabNavigation(10, 1, "https://example.org/2", u"Two"))
        .Add(SetSelectedNavigationIndex(10, 1))
        .Add(SetTabWindow(1, 11))
        .Add(SetTabIndexInWindow(11, 1))
        .Add(UpdateTabNavigation(11, 0, "file:///tmp/a.html", u"A"))
        .Add(SetPinnedState(11, true))
        .Add(SetTabGroup(11, Token{1, 2}))
        .Add(SetTabGroupMetadata2({1, 2}, u"Group", 3, false))
        .Add(SetSelectedTabInIndex(1, 1))
        .Add(SetWindowType(2))
        .Add(SetWindowBounds2(2, 0, 0, 640, 480, false))
        .Add(SetTabWindow(2, 20))
        .Add(UpdateTabNavigation(20, 0, "about:blank", u""))
        .Add(SetActiveWindow(2));
    // Only version 3 gets the marker, placed between the commands that build the windows and those
    // that prune navigations and close tab 11 and window 2.
    if (version == 3)
        file.Marker();
    file.Add(TabNavigationPathPruned(10, 1, 1))
        .Add(TabNavigationPathPrunedFromBack(11, 1))
        .Add(TabNavigationPathPrunedFromFront(20, 1))
        .Add(TabClosed(11))
        .Add(WindowClosed(2));
    return file;
}

// Builds a closed tabs file of SnssFile's default version: tab 100, window 200 with tab 201, group
// entry 300 with tab 301, and RestoredEntry(100) last.
SnssFile ClosedEntries()
{
    SnssFile file;
    file.Add(SelectedNavigationInTab(100, 0))
        .Add(RestorePinnedState())
        .Add(SetTabGroupData({5, 6}, u"Kept"))
        .Add(RestoreUpdateTabNavigation(100, 0, "https://closed.example/", u"Closed"))
        .Add(RestoreWindow(200, 0, 1, 1, 2, 300, 400, 1))
        .Add(SelectedNavigationInTab(201, 0))
        .Add(RestoreUpdateTabNavigation(201, 0, "https://window.example/", u"Window"))
        .Add(CreateGroup({7, 8}, 300, 1, u"Reading"))
        .Add(SelectedNavigationInTab(301, 0))
        .Add(RestoreUpdateTabNavigation(301, 0, "https://group.example/", u"Grouped"))
        .Add(RestoredEntry(100));
    return file;
}

bool Write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    // Binary mode writes the bytes exactly as built; the result reflects whether opening and
    // writing both succeeded.
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    // Exits with 2 for wrong usage, 1 when a seed cannot be written, and 0 on success.
    if (argc != 2) {
        std::cerr << "usage: make_snss_corpus FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::string session = OpenWindows(3).Bytes();
    // The && chain stops at the first write that fails, leaving the later seeds unwritten.
    const bool written = Write(folder, "session", session)
        && Write(folder, "session-version-1", OpenWindows(1).Bytes())
        && Write(folder, "session-cut", session.substr(0, session.size() - 5))
        && Write(folder, "session-zeros", session + std::string(16, '\0'))
        && Write(folder, "tabs", ClosedEntries().Bytes())
        && Write(folder, "encrypted", SnssFile(4).Bytes() + std::string(40, 'x'));
    if (!written) {
        std::cerr << "cannot write the seeds into " << folder << "\n";
        return 1;
    }
    return 0;
}
