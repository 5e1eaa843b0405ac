/*
 * Builds a Chromium SNSS session file as a scripted replay driven by a fixed-seed BenchRandom.
 * SessionWriter first plans every window and tab in memory, then writes the initial-state
 * commands, a marker, and then interleaved browsing commands until every tab has made its planned
 * number of navigations. Tab and Window records hold the state those phases share: how many
 * navigations a tab has, how far it has to go, and whether it or its window closes. Write must run
 * once, before Navigations is read, and the returned bytes live as long as the writer.
 */
#include "ChromeSessionWriter.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchRandom.h"
#include "testing/SnssWriter.h"

using namespace vandrel::testdata;

namespace {

const char* const kSites[] = {"www.example.com",  "news.example.org",   "ja.wikipedia.org",
                              "docs.example.net", "shop.example.co.uk", "forum.example.de"};
const char* const kSections[] = {"articles", "wiki", "questions", "products", "threads"};
const char16_t* const kWords[] = {
    u"Recherche", u"café",    u"crème brûlée",  u"\"quoted\"", u"pancakes", u"Reise",  u"日本旅行",
    u"東京",      u"sprint",  u"Debian",        u"notes",      u"how-to",   u"review", u"Ελληνικά",
    u"🎉",         u"release", u"documentation", u"C++17"};
const char16_t* const kSiteNames[] = {u"Example", u"News", u"Wikipedia",
                                      u"Docs",    u"Shop", u"Forum"};
const char16_t* const kGroupNames[] = {u"Research", u"Trip 日本", u"Work", u"Reading list",
                                       u"Café ☕"};

// Chromium's persisted show states.
constexpr std::int32_t kShowNormal = 1;
constexpr std::int32_t kShowMinimized = 2;
constexpr std::int32_t kShowMaximized = 3;

// The navigations of a tab in the initial state, as a rebuild keeps only
// some around the selected one.
constexpr int kInitialNavigations = 6;

// One planned tab; window indexes into m_windows.
struct Tab
{
    std::int32_t id = 0;
    std::size_t window = 0;
    int navigations = 0; // it has now, indices 0 to navigations - 1
    // steps only grows; navigations can fall when a back-and-prune drops entries, so the loop ends
    // on steps reaching target.
    int steps = 0;       // navigations made so far, those pruned away too
    int target = 0;      // navigations it makes in all
    bool closes = false; // before the end, it or its window
};

// One planned window; tabs beyond openTabs are the ones that close while browsing.
struct Window
{
    std::int32_t id = 0;
    std::vector<std::size_t> tabs; // into the tabs, by visual index
    std::size_t openTabs = 0;      // the first ones; the others close
    // Counts finished tabs of a closing window, so its close is written only after all of them
    // have navigated.
    std::size_t finishedTabs = 0;
    bool closes = false;
};

class SessionWriter
{
public:
    explicit SessionWriter(const ChromeSessionShape& shape) : m_shape(shape) {}

    // The order matters: the plan must exist before any command is written, and the marker
    // separates the rebuilt state from the appended commands. The reference stays valid only while
    // the writer lives.
    const std::string& Write()
    {
        MakeWindowsAndTabs();
        WriteInitialState();
        m_file.Marker();
        WriteBrowsing();
        return m_file.Bytes();
    }

    std::uint64_t Navigations() const { return m_navigations; }

private:
    // Windows and tabs draw from one sequence starting at 1000, so no window id equals a tab id.
    std::int32_t NextId() { return m_nextId++; }

    // Open windows of 20 to 112 tabs evened out to the shape's total, each
    // with two more tabs that are closed while browsing; two more windows
    // that are closed while browsing.
    void MakeWindowsAndTabs()
    {
        // Each count starts at 20 to 112 tabs and is then nudged by one per window, round-robin,
        // never going below 1, until the sum equals shape.tabs.
        std::vector<int> counts;
        int total = 0;
        for (int w = 0; w < m_shape.windows; ++w)
            total += counts.emplace_back(20 + static_cast<int>(m_random.Next(93)));
        for (std::size_t w = 0; total != m_shape.tabs; w = (w + 1) % counts.size()) {
            const int step = total < m_shape.tabs ? 1 : -1;
            if (counts[w] + step >= 1) {
                counts[w] += step;
                total += step;
            }
        }
        for (std::size_t open = 0; open < counts.size();) {
            Window window;
            window.id = NextId();
            // Closing windows are placed at a third and at two thirds of the list: with six
            // counts, windows 2 and 4 close and the six counts fill windows 0, 1, 3, 5, 6 and 7.
            window.closes =
                m_windows.size() == counts.size() / 3 || m_windows.size() == 2 * counts.size() / 3;
            window.openTabs = window.closes ? 0 : static_cast<std::size_t>(counts[open++]);
            // A closing window has 15 tabs with openTabs 0, so every one of its tabs is marked
            // closing; an open window gets its count plus two closing tabs at the end.
            const std::size_t tabs = window.closes ? 15 : window.openTabs + 2;
            for (std::size_t t = 0; t < tabs; ++t) {
                window.tabs.push_back(m_tabs.size());
                Tab& tab = m_tabs.emplace_back();
                tab.id = NextId();
                tab.window = m_windows.size();
                tab.closes = t >= window.openTabs;
                // Closing tabs make 8 to 12 navigations and open tabs 20 to 60, so closing tabs
                // usually finish and close well before the end.
                tab.target = tab.closes ? 8 + static_cast<int>(m_random.Next(5))
                                        : 20 + static_cast<int>(m_random.Next(41));
            }
            m_windows.push_back(std::move(window));
        }
    }

    std::u16string Title()
    {
        std::u16string title;
        const int words = 4 + static_cast<int>(m_random.Next(6));
        for (int i = 0; i < words; ++i) {
            if (i > 0)
                title += u' ';
            title += kWords[m_random.Next(std::size(kWords))];
        }
        // Joins four to nine words with spaces, then an en dash and a site name, giving UTF-16
        // titles with multi-byte and surrogate-pair characters.
        return title + u" – " + kSiteNames[m_random.Next(std::size(kSiteNames))];
    }

    std::string Url(const Tab& tab)
    {
        // The tab id and step number make successive addresses of one tab differ even when the
        // same random parts repeat.
        return std::string("https://") + kSites[m_random.Next(std::size(kSites))] + "/"
            + kSections[m_random.Next(std::size(kSections))] + "/" + std::to_string(tab.id) + "/"
            + std::to_string(m_random.Next(1000000)) + "?page=" + std::to_string(tab.steps)
            + "&utm_source=feed&utm_medium=rss";
    }

    // The tab's next navigation: most are written twice, as Chromium
    // writes one when it commits and again once the title is in; while
    // browsing each is selected at once.
    void Navigate(Tab& tab, bool select)
    {
        // The index is taken before the increment, so a tab's navigations are numbered 0, 1, 2 and
        // so on in order.
        const std::int32_t index = tab.navigations++;
        ++tab.steps;
        const std::string url = Url(tab);
        // Six times in ten the navigation is first written with an empty title; each record
        // written adds to m_navigations.
        if (m_random.Next(10) < 6) {
            m_file.Add(UpdateTabNavigation(tab.id, index, url, u""));
            ++m_navigations;
        }
        m_file.Add(UpdateTabNavigation(tab.id, index, url, Title()));
        ++m_navigations;
        if (select)
            m_file.Add(SetSelectedNavigationIndex(tab.id, index));
    }

    void WriteInitialState()
    {
        for (std::size_t w = 0; w < m_windows.size(); ++w) {
            const Window& window = m_windows[w];
            const std::uint32_t show = m_random.Next(20);
            // Position and size come from w alone. The show state is normal for draws 0 to 13,
            // maximized for 14 to 18 and minimized for 19, so about 70, 25 and 5 percent.
            m_file.Add(SetWindowBounds3(window.id, 20 * static_cast<std::int32_t>(w % 20),
                                        10 * static_cast<std::int32_t>(w % 10),
                                        1280 + 64 * static_cast<int>(w % 11),
                                        800 + 28 * static_cast<int>(w % 10),
                                        show < 14       ? kShowNormal
                                            : show < 19 ? kShowMaximized
                                                        : kShowMinimized));
            m_file.Add(SetWindowType(window.id));
            // Three windows in ten pin one to three leading tabs.
            const std::size_t pinned = m_random.Next(10) < 3 ? 1 + m_random.Next(3) : 0;
            const std::vector<std::pair<std::size_t, Token>> groups = Groups(window);
            for (std::size_t t = 0; t < window.tabs.size(); ++t) {
                Tab& tab = m_tabs[window.tabs[t]];
                m_file.Add(SetTabWindow(window.id, tab.id));
                if (t < pinned)
                    m_file.Add(SetPinnedState(tab.id, true));
                // The initial state holds at most six navigations per tab, fewer if the tab's
                // target is smaller; the rest are made while browsing.
                while (tab.navigations < kInitialNavigations && tab.steps < tab.target)
                    Navigate(tab, false);
                m_file.Add(SetSelectedNavigationIndex(tab.id, tab.navigations - 1));
                m_file.Add(SetTabIndexInWindow(tab.id, static_cast<std::int32_t>(t)));
                // A tab joins each group whose five-tab span, from first to first + 4, covers its
                // index.
                for (const auto& [first, token] : groups)
                    if (t >= first && t < first + 5)
                        m_file.Add(SetTabGroup(tab.id, token));
            }
            for (const auto& group : groups)
                m_file.Add(SetTabGroupMetadata2(group.second,
                                                kGroupNames[m_random.Next(std::size(kGroupNames))],
                                                m_random.Next(9), m_random.Next(4) == 0));
            // Open windows select among their open tabs only, so the selected tab is never one
            // that later closes.
            const auto selectable =
                static_cast<std::uint32_t>(window.closes ? window.tabs.size() : window.openTabs);
            m_file.Add(SetSelectedTabInIndex(window.id,
                                             static_cast<std::int32_t>(m_random.Next(selectable))));
        }
        m_file.Add(SetActiveWindow(m_windows[m_random.Next(std::size(m_windows))].id));
    }

    // A quarter of the windows have one to three groups of five tabs.
    std::vector<std::pair<std::size_t, Token>> Groups(const Window& window)
    {
        std::vector<std::pair<std::size_t, Token>> groups;
        if (window.closes || m_random.Next(4) != 0)
            return groups;
        const std::size_t count = 1 + m_random.Next(3);
        // Groups start at tabs 0, 10 and 20, and a group is made only while 5 * (2g + 1) is below
        // the tab count: more than 5 tabs for one group, more than 15 for two, more than 25 for
        // three.
        for (std::size_t g = 0; g < count && 5 * (2 * g + 1) < window.tabs.size(); ++g)
            groups.emplace_back(10 * g, Token{m_random.state, m_random.state * 31 + g});
        return groups;
    }

    // Browsing, one navigation at a time in tabs taken at random; now and
    // then going back and elsewhere, a tab moved or closed, a window
    // closed, another window made active.
    void WriteBrowsing()
    {
        // busy holds every tab still short of its target; the loop ends once all have reached it.
        std::vector<std::size_t> busy;
        for (std::size_t t = 0; t < m_tabs.size(); ++t)
            if (m_tabs[t].steps < m_tabs[t].target)
                busy.push_back(t);
        while (!busy.empty()) {
            const std::size_t pick = m_random.Next(static_cast<std::uint32_t>(busy.size()));
            Tab& tab = m_tabs[busy[pick]];
            // One time in twenty, a tab with more than three navigations goes back: with 5
            // navigations it drops to 3, selects index 2, prunes to 3 entries, and the Navigate
            // below writes index 3.
            if (tab.navigations > 3 && m_random.Next(20) == 0) {
                tab.navigations -= 2;
                m_file.Add(SetSelectedNavigationIndex(tab.id, tab.navigations - 1));
                m_file.Add(TabNavigationPathPrunedFromBack(tab.id, tab.navigations));
            }
            Navigate(tab, true);
            if (tab.steps == tab.target) {
                Finish(tab);
                // Swap-remove: order in busy does not matter, since picks are random.
                busy[pick] = busy.back();
                busy.pop_back();
            }
            // One draw in 400 moves a tab and one in 400 changes the active window.
            const std::uint32_t event = m_random.Next(400);
            if (event == 0)
                MoveTab(m_windows[m_random.Next(std::size(m_windows))]);
            else if (event == 1)
                m_file.Add(SetActiveWindow(m_windows[m_random.Next(std::size(m_windows))].id));
        }
    }

    // A finished tab: back one navigation now and then; a closing tab or
    // the last tab of a closing window goes.
    void Finish(Tab& tab)
    {
        // One time in ten a finished tab steps back one navigation, to navigations - 2.
        if (m_random.Next(10) == 0)
            m_file.Add(SetSelectedNavigationIndex(tab.id, tab.navigations - 2));
        Window& window = m_windows[tab.window];
        if (window.closes) {
            // The tabs of a closing window write no TabClosed; the window closes as a whole when
            // its last tab finishes.
            if (++window.finishedTabs == window.tabs.size())
                m_file.Add(WindowClosed(window.id));
        } else if (tab.closes) {
            m_file.Add(TabClosed(tab.id));
        }
    }

    // Two open tabs of a window swap places, each index written anew.
    void MoveTab(Window& window)
    {
        // Closing windows have no open tabs, so they never move one.
        if (window.openTabs == 0)
            return;
        const auto open = static_cast<std::uint32_t>(window.openTabs);
        // Only the open range is swapped, so closing tabs stay at the end. a may equal b, in which
        // case the same index is written twice.
        const auto a = m_random.Next(open);
        const auto b = m_random.Next(open);
        std::swap(window.tabs[a], window.tabs[b]);
        m_file.Add(SetTabIndexInWindow(m_tabs[window.tabs[a]].id, static_cast<std::int32_t>(a)));
        m_file.Add(SetTabIndexInWindow(m_tabs[window.tabs[b]].id, static_cast<std::int32_t>(b)));
    }

    const ChromeSessionShape m_shape;
    BenchRandom m_random;
    SnssFile m_file;
    std::vector<Window> m_windows;
    std::vector<Tab> m_tabs;
    std::int32_t m_nextId = 1000;
    std::uint64_t m_navigations = 0;
};

} // namespace

std::uint64_t WriteRealisticChromeSession(const std::filesystem::path& path,
                                          const ChromeSessionShape& shape)
{
    // Writes the whole byte image at once, so nothing reaches the file unless generation
    // completes.
    SessionWriter writer(shape);
    std::ofstream out(path, std::ios::binary);
    const std::string& bytes = writer.Write();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return writer.Navigations();
}
