// The bookmarks export as a real Firefox reads it: the demo home's sessions
// exported by the export run, imported by Firefox at its first start, and
// its places.sqlite compared with the sessions folder by folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "HeadlessFirefox.h"
#include "TestSupport.h"
#include "export/ExportRun.h"
#include "session/FirefoxKeyStore.h"
#include "sources/SourceKinds.h"
#include "text/JsonText.h"

using namespace std::chrono_literals;
using vandrel::SessionData;
using vandrel::test::HeadlessFirefox;
using vandrel::test::PrefString;

namespace fs = std::filesystem;

namespace {

// A bookmark tree as indented lines, two spaces a level: a folder as
// "[name]" followed by its contents, a bookmark as "title <address>".
using TreeLines = std::vector<std::string>;

void AddFolder(TreeLines& lines, int depth, const std::string& name)
{
    lines.push_back(std::string(2 * depth, ' ') + "[" + name + "]");
}

void AddBookmark(TreeLines& lines, int depth, const std::string& title, const std::string& url)
{
    lines.push_back(std::string(2 * depth, ' ') + title + " <" + url + ">");
}

std::string Joined(const TreeLines& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The UTC date of now, "2026-12-17", as the export's top folder carries it.
std::string UtcDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// What a bookmarks import must give for these sessions, as the README's
// "Today's browsers" describes the file: a folder per session named by it, a
// "Window N" folder per window with tabs when there are several, a folder per
// tab group, a bookmark per tab with an address, titled by the address when
// it has no title. Only sessions of distinct, non-empty names: the demo's.
void AddExpectedSession(TreeLines& lines, int depth, const SessionData& session)
{
    AddFolder(lines, depth, session.name);
    std::vector<const vandrel::WindowData*> windows;
    for (const auto& window : session.windows) {
        if (std::any_of(window.tabs.begin(), window.tabs.end(),
                        [](const vandrel::TabData& tab) { return !tab.url.empty(); }))
            windows.push_back(&window);
    }
    for (std::size_t number = 0; number < windows.size(); ++number) {
        int tabDepth = depth + 1;
        if (windows.size() > 1)
            AddFolder(lines, tabDepth++, "Window " + std::to_string(number + 1));
        std::string group;
        for (const vandrel::TabData& tab : windows[number]->tabs) {
            if (tab.url.empty())
                continue;
            if (tab.group != group) {
                group = tab.group;
                if (!group.empty())
                    AddFolder(lines, tabDepth, vandrel::DecodeJsonString(group));
            }
            const std::string url = vandrel::DecodeJsonString(tab.url);
            const std::string title = vandrel::DecodeJsonString(tab.title);
            AddBookmark(lines, tabDepth + (group.empty() ? 0 : 1), IsBlank(title) ? url : title,
                        url);
        }
    }
}

// The bookmarks menu of a places.sqlite (where Firefox puts what it imports
// from an HTML file), every folder's children in their order.
TreeLines BookmarksMenu(const fs::path& places)
{
    const vandrel::test::Rows rows =
        vandrel::test::Query(places,
                             "SELECT b.id, b.parent, b.type, IFNULL(b.title, ''), IFNULL(p.url, '')"
                             " FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk"
                             " ORDER BY b.parent, b.position");
    const vandrel::test::Rows menu =
        vandrel::test::Query(places, "SELECT id FROM moz_bookmarks WHERE guid = 'menu________'");
    if (menu.size() != 1)
        return {"(no bookmarks menu)"};
    std::multimap<std::string, const std::vector<std::string>*> children;
    for (const auto& row : rows)
        children.emplace(row[1], &row);
    TreeLines lines;
    const auto addChildren = [&](const auto& self, const std::string& parent, int depth) -> void {
        const auto [begin, end] = children.equal_range(parent);
        for (auto it = begin; it != end; ++it) {
            const std::vector<std::string>& row = *it->second;
            // Type 1 is a bookmark, 2 a folder, 3 a separator.
            if (row[2] == "2") {
                AddFolder(lines, depth, row[3]);
                self(self, row[0], depth + 1);
            } else {
                AddBookmark(lines, depth, row[3], row[4]);
            }
        }
    };
    addChildren(addChildren, menu[0][0], 0);
    return lines;
}

} // namespace

TEST(BookmarksInFirefox, FirefoxImportsEveryFolderTitleAndAddress)
{
    const vandrel::test::TempDir temp;
    const std::string makeHome = std::string("\"") + VANDREL_PYTHON + "\" \""
        + VANDREL_DEMO_HOME_SCRIPT + "\" \"" + (temp / "home").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(makeHome.c_str()), 0);
    const fs::path folder = temp / "home/.mozilla/firefox/q8v3k1mz.default-release/sessions";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    // The demo's encrypted session reads with its profile's key store.
    vandrel::FirefoxKeyStore keys(folder.parent_path());
    vandrel::SessionReadOptions options;
    options.keyStore = &keys;
    std::vector<vandrel::SessionSource> sources;
    std::vector<SessionData> sessions;
    for (const fs::path& file : files) {
        sources.push_back(vandrel::test::FileSource(file, file.filename().string()));
        SessionData session;
        vandrel::ReadFailure failure;
        if (vandrel::ReadSession(sources.back(), options, session, failure))
            sessions.push_back(session);
    }
    // All but the demo's damaged session.
    ASSERT_EQ(sessions.size(), 7u);
    std::set<std::string> names;
    for (const SessionData& session : sessions)
        ASSERT_TRUE(!session.name.empty() && names.insert(session.name).second) << session.name;

    const fs::path exported = temp / "sessions.html";
    const std::string dayBefore = UtcDateNow();
    const vandrel::ExportResult result = vandrel::RunExport(
        sources, vandrel::test::RunReading(options), vandrel::ExportFormat::Bookmarks, exported);
    const std::string dayAfter = UtcDateNow();
    ASSERT_EQ(result.fileProblem, "");
    ASSERT_EQ(result.run.delivered, 7);

    // Firefox imports the file at its first start into the empty profile,
    // then turns the preference off; prefs.js records it soon after.
    HeadlessFirefox firefox(temp.Path(),
                            {{"browser.places.importBookmarksHTML", "true"},
                             {"browser.bookmarks.file", PrefString(exported.string())}});
    if (!firefox.Started())
        GTEST_SKIP() << firefox.Problem();
    ASSERT_TRUE(firefox.WaitUntil(
        [&] { return firefox.SavedPref("browser.places.importBookmarksHTML") == "false"; }, 60s))
        << "Firefox did not finish importing the bookmarks: " << firefox.Problem();
    firefox.Stop();
    // The import's transaction may still be in the write-ahead log: the copy
    // takes it along and reads it back, the profile stays as Firefox left it.
    const fs::path copy = temp / "places";
    fs::create_directories(copy);
    for (const std::string suffix : {"", "-wal"}) {
        const fs::path file = firefox.Profile() / ("places.sqlite" + suffix);
        if (fs::exists(file))
            fs::copy_file(file, copy / file.filename());
    }
    const TreeLines menu = BookmarksMenu(copy / "places.sqlite");
    ASSERT_FALSE(menu.empty());
    ASSERT_TRUE(menu[0] == "[Saved sessions " + dayBefore + "]"
                || menu[0] == "[Saved sessions " + dayAfter + "]")
        << menu[0];

    // Two sessions written out by hand: several windows, a quote, an
    // untitled about:blank, a tab showing its second history entry.
    const std::string work = Joined({
        "  [Work — sprint 42]",
        "    [Window 1]",
        "      Issue #1234: \"Save\" button does nothing · vandrel/vandrel"
        " <https://github.com/vandrel/vandrel/issues/1234>",
        "      Fix the save button by mj · Pull Request #1240"
        " <https://github.com/vandrel/vandrel/pull/1240>",
        "    [Window 2]",
        "      std::vector - cppreference.com <https://en.cppreference.com/w/cpp/container/vector>",
        "      INSERT <https://www.sqlite.org/lang_insert.html>",
        "      about:blank <about:blank>",
        "    [Window 3]",
        "      Google Calendar – Week of 22 July 2013 "
        "<https://calendar.google.com/calendar/r/week>",
    });
    const std::string cafe = Joined({
        "  [Recherche – Café, Crème & Co.]",
        "    Café — Wikipédia <https://fr.wikipedia.org/wiki/Caf%C3%A9>",
        "    Crème brûlée — Wikipédia <https://fr.wikipedia.org/wiki/Cr%C3%A8me_br%C3%BBl%C3%A9e>",
        "    Crème brûlée : recette de Crème brûlée – Marmiton"
        " <https://www.marmiton.org/recettes/recette_creme-brulee_11491.aspx>",
    });
    const std::string imported = Joined(menu);
    EXPECT_NE(imported.find(work), std::string::npos) << imported;
    EXPECT_NE(imported.find(cafe), std::string::npos) << imported;

    // Every session, as the session reader gives it, in the order exported.
    TreeLines expected = {menu[0]};
    for (const SessionData& session : sessions)
        AddExpectedSession(expected, 1, session);
    EXPECT_EQ(imported, Joined(expected));
}
