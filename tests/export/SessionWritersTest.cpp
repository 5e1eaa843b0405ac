#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dir.h>
#include <wx/filename.h>

#include "ClosedWindowsFixture.h"
#include "ExportedNames.h"
#include "TestSessions.h"
#include "TestSupport.h"
#include "export/SessionExport.h"
#include "text/JsonText.h"
#include "session/FirefoxKeyStore.h"

using namespace vandrel;

using nlohmann::ordered_json;
using vandrel::test::SessionWithTabCounts;
using namespace std::string_literals;

namespace {

const ExportStamp Stamp{1700000000123, "0123456789ABCDEFGHIJxyz", "de-DE"};

std::string Export(ExportFormat format, const std::vector<SessionData>& sessions,
                   const ExportStamp& stamp = Stamp)
{
    return vandrel::test::WrittenExport(format, sessions, stamp);
}

// ---------------------------------------------------------------------------
// Reading the files back
// ---------------------------------------------------------------------------

// The string a JSON reader gets back from the model's text in the windows
// text (the decoding has its own table of cases).
std::string Decoded(const std::string& text)
{
    return DecodeJsonString(ReplaceInvalidUtf8(text));
}

std::vector<std::string> Keys(const ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

bool IsExportId(const ordered_json& id)
{
    static const std::regex Pattern("[0-9A-Za-z]{23}");
    return id.is_string() && std::regex_match(id.get<std::string>(), Pattern);
}

// Compact: no white space between the tokens.
bool HasSpaceOutsideStrings(const std::string& text)
{
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString && c == '\\')
            ++i;
        else if (c == '"')
            inString = !inString;
        else if (!inString && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
            return true;
    }
    return false;
}

ordered_json ParseJson(const std::string& text)
{
    EXPECT_NE(text.compare(0, 3, "\xEF\xBB\xBF"), 0) << "no byte-order mark";
    ordered_json parsed;
    EXPECT_NO_THROW(parsed = ordered_json::parse(text)) << text.substr(0, 300);
    EXPECT_FALSE(HasSpaceOutsideStrings(text));
    return parsed;
}

// The session's name as a JSON reader gets it back: plain text, made valid.
std::string PlainName(const SessionData& session)
{
    return ReplaceInvalidUtf8(session.name);
}

void CheckSessionBuddy(const std::string& text, const std::vector<SessionData>& sessions)
{
    ASSERT_EQ(text.rfind("{\"format\":\"nxs.json.v2\",", 0), 0u);
    const ordered_json backup = ParseJson(text);
    ASSERT_TRUE(backup.is_object());
    EXPECT_EQ(Keys(backup),
              (std::vector<std::string>{"format", "exportId", "created", "scope", "source",
                                        "collections"}));
    EXPECT_EQ(backup["exportId"], Stamp.exportId);
    EXPECT_EQ(backup["created"], "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(backup["scope"], "all");
    const ordered_json& source = backup["source"];
    EXPECT_EQ(Keys(source), (std::vector<std::string>{"type", "id", "version", "language", "ua"}));
    EXPECT_EQ(source["type"], "client");
    EXPECT_TRUE(IsExportId(source["id"]));
    EXPECT_EQ(source["version"], "n/a");
    EXPECT_EQ(source["language"], "de-DE");
    EXPECT_TRUE(std::regex_match(source["ua"].get<std::string>(), std::regex("Vandrel/[0-9.]+")))
        << source["ua"];

    const ordered_json& collections = backup["collections"];
    ASSERT_EQ(collections.size(), sessions.size());
    std::set<std::string> ids{source["id"].get<std::string>()};
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        SCOPED_TRACE("collection " + std::to_string(s));
        const SessionData& session = sessions[s];
        const ordered_json& collection = collections[s];
        std::vector<std::string> keys{"id",      "sourceType", "created", "updated",
                                      "touched", "pinned",     "folders"};
        if (!session.name.empty())
            keys.push_back("title");
        EXPECT_EQ(Keys(collection), keys);
        EXPECT_TRUE(IsExportId(collection["id"]));
        ids.insert(collection["id"].get<std::string>());
        EXPECT_EQ(collection["sourceType"], "db-migration");
        for (const char* key : {"created", "updated", "touched"})
            EXPECT_EQ(collection[key], session.milliseconds) << key;
        EXPECT_EQ(collection["pinned"], 0);
        if (!session.name.empty()) {
            EXPECT_EQ(collection["title"], PlainName(session));
        }

        const ordered_json& folders = collection["folders"];
        ASSERT_EQ(folders.size(), session.windows.size());
        for (std::size_t w = 0; w < folders.size(); ++w) {
            const WindowData& window = session.windows[w];
            const ordered_json& folder = folders[w];
            keys.clear();
            const struct
            {
                const char* key;
                const std::string& text;
                bool zeroIsDefault;
            } geometry[] = {{"top", window.screenY, true},
                            {"left", window.screenX, true},
                            {"width", window.width, false},
                            {"height", window.height, false}};
            for (const auto& g : geometry) {
                if (g.text.empty())
                    continue;
                const ordered_json value = ordered_json::parse(g.text);
                if (g.zeroIsDefault && value == 0)
                    continue;
                keys.push_back(g.key);
                EXPECT_EQ(folder[g.key], value) << g.key;
            }
            keys.insert(keys.end(), {"id", "links"});
            EXPECT_EQ(Keys(folder), keys);
            EXPECT_TRUE(IsExportId(folder["id"]));
            ids.insert(folder["id"].get<std::string>());

            std::vector<const TabData*> linked;
            for (const TabData& tab : window.tabs) {
                if (!tab.url.empty())
                    linked.push_back(&tab);
            }
            const ordered_json& links = folder["links"];
            ASSERT_EQ(links.size(), linked.size());
            for (std::size_t l = 0; l < links.size(); ++l) {
                const TabData& tab = *linked[l];
                const ordered_json& link = links[l];
                keys = {"url"};
                if (tab.selected)
                    keys.push_back("active");
                keys.push_back("id");
                if (!tab.title.empty())
                    keys.push_back("title");
                if (!tab.favicon.empty())
                    keys.push_back("favIconUrl");
                EXPECT_EQ(Keys(link), keys);
                EXPECT_EQ(link["url"], Decoded(tab.url));
                if (tab.selected) {
                    EXPECT_EQ(link["active"], true);
                }
                EXPECT_TRUE(IsExportId(link["id"]));
                ids.insert(link["id"].get<std::string>());
                if (!tab.title.empty()) {
                    EXPECT_EQ(link["title"], Decoded(tab.title));
                }
                if (!tab.favicon.empty()) {
                    EXPECT_EQ(link["favIconUrl"], Decoded(tab.favicon));
                }
            }
        }
    }
    std::size_t idCount = 1 + sessions.size();
    for (const SessionData& session : sessions) {
        idCount += session.windows.size();
        for (const WindowData& window : session.windows) {
            for (const TabData& tab : window.tabs)
                idCount += tab.url.empty() ? 0 : 1;
        }
    }
    EXPECT_EQ(ids.size(), idCount) << "every id distinct";
}

void CheckTabSessionManager(const std::string& text, const std::vector<SessionData>& sessions)
{
    const ordered_json backup = ParseJson(text);
    ASSERT_TRUE(backup.is_array());
    ASSERT_EQ(backup.size(), sessions.size());
    std::set<std::string> ids;
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        SCOPED_TRACE("session " + std::to_string(s));
        const SessionData& session = sessions[s];
        const ordered_json& written = backup[s];
        EXPECT_EQ(Keys(written),
                  (std::vector<std::string>{"windows", "windowsNumber", "windowsInfo", "tabsNumber",
                                            "name", "date", "lastEditedTime", "sessionStartTime",
                                            "tag", "id"}));
        EXPECT_EQ(written["name"], PlainName(session));
        EXPECT_EQ(written["date"], session.milliseconds);
        EXPECT_EQ(written["sessionStartTime"], session.milliseconds);
        EXPECT_EQ(written["lastEditedTime"],
                  std::min(session.milliseconds, Stamp.createdMilliseconds));
        static const std::set<std::string> Reserved = {"regular", "winClose", "browserExit",
                                                       "temp",    "user",     "auto"};
        ordered_json tags = ordered_json::array();
        if (!session.group.empty() && !Reserved.count(session.group))
            tags.push_back(ReplaceInvalidUtf8(session.group));
        EXPECT_EQ(written["tag"], tags);
        const std::string id = written["id"].get<std::string>();
        EXPECT_TRUE(std::regex_match(
            id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << id;
        ids.insert(id);

        std::vector<const WindowData*> withTabs;
        for (const WindowData& window : session.windows) {
            if (!window.tabs.empty())
                withTabs.push_back(&window);
        }
        const ordered_json& windows = written["windows"];
        const ordered_json& infos = written["windowsInfo"];
        EXPECT_EQ(written["windowsNumber"], withTabs.size());
        ASSERT_EQ(windows.size(), withTabs.size());
        ASSERT_EQ(infos.size(), withTabs.size());
        std::vector<std::string> windowKeys;
        std::size_t nextId = 20;
        std::size_t tabCount = 0;
        for (std::size_t w = 0; w < withTabs.size(); ++w) {
            const WindowData& window = *withTabs[w];
            const std::size_t windowId = nextId++;
            const std::string windowKey = std::to_string(windowId);
            windowKeys.push_back(windowKey);

            const ordered_json& info = infos[windowKey];
            EXPECT_EQ(Keys(info),
                      (std::vector<std::string>{"id", "left", "top", "width", "height", "state",
                                                "type", "incognito", "focused"}));
            EXPECT_EQ(info["id"], windowId);
            // Whole numbers, as the browser takes them.
            EXPECT_EQ(info["left"], std::llround(std::stod(window.screenX)));
            EXPECT_EQ(info["top"], std::llround(std::stod(window.screenY)));
            EXPECT_EQ(info["width"], std::llround(std::stod(window.width)));
            EXPECT_EQ(info["height"], std::llround(std::stod(window.height)));
            static const char* const States[] = {"normal", "maximized", "minimized", "fullscreen"};
            EXPECT_EQ(info["state"], States[static_cast<int>(window.state)]);
            EXPECT_EQ(info["type"], "normal");
            EXPECT_EQ(info["incognito"], false);
            EXPECT_EQ(info["focused"], window.selected);

            const ordered_json& tabs = windows[windowKey];
            ASSERT_EQ(tabs.size(), window.tabs.size());
            std::vector<std::string> tabKeys;
            for (std::size_t t = 0; t < window.tabs.size(); ++t) {
                const TabData& tab = window.tabs[t];
                const std::size_t tabId = nextId++;
                tabKeys.push_back(std::to_string(tabId));
                const ordered_json& written = tabs[tabKeys.back()];
                EXPECT_EQ(Keys(written),
                          (std::vector<std::string>{"id", "index", "windowId", "url", "title",
                                                    "favIconUrl", "active", "pinned", "hidden",
                                                    "incognito", "status", "cookieStoreId"}));
                EXPECT_EQ(written["id"], tabId);
                EXPECT_EQ(written["index"], t);
                EXPECT_EQ(written["windowId"], windowId);
                EXPECT_EQ(written["url"], Decoded(tab.url));
                EXPECT_EQ(written["title"], Decoded(tab.title));
                EXPECT_EQ(written["favIconUrl"], Decoded(tab.favicon));
                EXPECT_EQ(written["active"], tab.selected);
                EXPECT_EQ(written["pinned"], tab.pinned);
                EXPECT_EQ(written["hidden"], tab.hidden);
                EXPECT_EQ(written["cookieStoreId"],
                          tab.containerId == 0
                              ? "firefox-default"
                              : "firefox-container-" + std::to_string(tab.containerId));
                EXPECT_EQ(written["incognito"], false);
                EXPECT_EQ(written["status"], "complete");
            }
            EXPECT_EQ(Keys(tabs), tabKeys);
            tabCount += window.tabs.size();
        }
        EXPECT_EQ(Keys(windows), windowKeys);
        EXPECT_EQ(Keys(infos), windowKeys);
        EXPECT_EQ(written["tabsNumber"], tabCount);
    }
    EXPECT_EQ(ids.size(), sessions.size()) << "every id distinct";
}

// A bookmark file read back line by line, as Chrome reads it.
struct Bookmark
{
    std::string href;    // the attribute's text with &amp; read
    std::string addDate; // empty when absent
    std::string title;   // with the character references read
};

struct BookmarkFolder
{
    std::string name;
    std::string addDate;
    std::string lastModified;
    std::vector<BookmarkFolder> folders;
    std::vector<Bookmark> bookmarks;
};

// Reads HTML text: only the five references may stand for & < > " '.
std::string HtmlText(const std::string& html)
{
    static const std::pair<const char*, char> References[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        EXPECT_TRUE(c != '<' && c != '>' && c != '"' && c != '\'') << html;
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << html;
        if (c != '&') {
            text += c;
            ++i;
            continue;
        }
        bool known = false;
        for (const auto& reference : References) {
            if (html.compare(i, std::strlen(reference.first), reference.first) == 0) {
                text += reference.second;
                i += std::strlen(reference.first);
                known = true;
                break;
            }
        }
        EXPECT_TRUE(known) << html;
        if (!known)
            return text;
    }
    return text;
}

// Reads an address attribute: its single quotes may stay raw.
std::string AttributeAddress(const std::string& html)
{
    std::string text = html;
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at))
        text.replace(at, 1, "&#39;");
    return HtmlText(text);
}

class BookmarkFileReader
{
public:
    explicit BookmarkFileReader(const std::string& text)
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            m_lines.push_back(line);
        EXPECT_TRUE(!text.empty() && text.back() == '\n');
    }

    // The folders of the file's list, after checking its header.
    std::vector<BookmarkFolder> Read()
    {
        const std::vector<std::string> header = {
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>",
            "<!-- This is an automatically generated file.",
            "     It will be read and overwritten.",
            "     DO NOT EDIT! -->",
            R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">)",
            "<TITLE>Bookmarks</TITLE>",
            "<H1>Bookmarks</H1>",
            "<DL><p>"};
        for (const std::string& line : header)
            EXPECT_EQ(Next(), line);
        BookmarkFolder root;
        ReadList("", root);
        EXPECT_EQ(m_next, m_lines.size()) << "nothing after the list";
        EXPECT_TRUE(root.bookmarks.empty());
        return root.folders;
    }

private:
    std::string Next() { return m_next < m_lines.size() ? m_lines[m_next++] : "(end of file)"; }

    void ReadList(const std::string& indent, BookmarkFolder& folder)
    {
        static const std::regex FolderLine(
            R"re(( *)<DT><H3(?: ADD_DATE="([1-9][0-9]*)" LAST_MODIFIED="([1-9][0-9]*)")?>(.*)</H3>)re");
        static const std::regex BookmarkLine(
            R"re(( *)<DT><A HREF="([^"]*)"(?: ADD_DATE="([1-9][0-9]*)")?>(.*)</A>)re");
        const std::string inner = indent + "    ";
        for (;;) {
            const std::string line = Next();
            std::smatch match;
            if (line == indent + "</DL><p>")
                return;
            if (std::regex_match(line, match, FolderLine) && match[1] == inner) {
                BookmarkFolder child;
                child.addDate = match[2];
                child.lastModified = match[3];
                child.name = HtmlText(match[4]);
                EXPECT_EQ(Next(), inner + "<DL><p>");
                ReadList(inner, child);
                folder.folders.push_back(child);
            } else if (std::regex_match(line, match, BookmarkLine) && match[1] == inner) {
                folder.bookmarks.push_back(
                    {AttributeAddress(match[2]), match[3], HtmlText(match[4])});
            } else {
                ADD_FAILURE() << "unexpected line: " << line;
                return;
            }
        }
    }

    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

// What the rules make of the decoded strings.
std::string ExpectedTitle(const std::string& text)
{
    std::string title = Decoded(text);
    for (char& c : title) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return title;
}

std::string ExpectedAddress(const std::string& text)
{
    std::string address;
    const std::string decoded = Decoded(text);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const char c = decoded[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            address += ' ';
        } else if (byte < 0x20 || byte == 0x7F || (c == '\\' && i + 1 == decoded.size())) {
            static const char Hex[] = "0123456789ABCDEF";
            address += {'%', Hex[byte >> 4], Hex[byte & 0x0F]};
        } else {
            address += c;
        }
    }
    return address;
}

void CheckBookmarkList(const std::vector<Bookmark>& bookmarks, const WindowData& window,
                       const std::string& addDate)
{
    std::vector<const TabData*> tabs;
    for (const TabData& tab : window.tabs) {
        if (!tab.url.empty())
            tabs.push_back(&tab);
    }
    ASSERT_EQ(bookmarks.size(), tabs.size());
    for (std::size_t b = 0; b < bookmarks.size(); ++b) {
        const TabData& tab = *tabs[b];
        EXPECT_EQ(bookmarks[b].href, ExpectedAddress(tab.url));
        EXPECT_EQ(bookmarks[b].addDate, addDate);
        const bool blank =
            ExpectedTitle(tab.title).find_first_not_of(" \t\n\r") == std::string::npos;
        EXPECT_EQ(bookmarks[b].title, ExpectedTitle(blank ? tab.url : tab.title));
    }
}

// A window's bookmarks: those of its tabs without a group, then those in a
// folder per group (the cases' groups come last in their windows).
void CheckWindowBookmarks(const BookmarkFolder& folder, const WindowData& window,
                          const std::string& addDate)
{
    std::vector<Bookmark> bookmarks = folder.bookmarks;
    std::vector<std::string> groups;
    for (const TabData& tab : window.tabs) {
        if (!tab.url.empty() && !tab.group.empty()
            && (groups.empty() || groups.back() != ExpectedTitle(tab.group)))
            groups.push_back(ExpectedTitle(tab.group));
    }
    ASSERT_EQ(folder.folders.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(folder.folders[g].name, groups[g]);
        EXPECT_TRUE(folder.folders[g].folders.empty());
        bookmarks.insert(bookmarks.end(), folder.folders[g].bookmarks.begin(),
                         folder.folders[g].bookmarks.end());
    }
    CheckBookmarkList(bookmarks, window, addDate);
}

bool HasBookmarks(const WindowData& window)
{
    return std::any_of(window.tabs.begin(), window.tabs.end(),
                       [](const TabData& tab) { return !tab.url.empty(); });
}

void CheckBookmarks(const std::string& text, const std::vector<SessionData>& sessions)
{
    const std::vector<BookmarkFolder> top = BookmarkFileReader(text).Read();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].name, "Saved sessions 2023-11-14");
    EXPECT_EQ(top[0].addDate, "1700000000");
    EXPECT_TRUE(top[0].bookmarks.empty());
    const std::vector<BookmarkFolder>& folders = top[0].folders;
    ASSERT_EQ(folders.size(), sessions.size());
    std::set<std::string> names;
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        SCOPED_TRACE("folder " + std::to_string(s));
        const SessionData& session = sessions[s];
        const BookmarkFolder& folder = folders[s];
        const std::string date = session.Seconds() > 0 ? std::to_string(session.Seconds()) : "";
        EXPECT_EQ(folder.addDate, date);
        EXPECT_EQ(folder.lastModified, date);
        EXPECT_TRUE(names.insert(folder.name).second) << "distinct: " << folder.name;
        // The name, maybe followed by a date that tells it from a sibling's.
        if (session.name.empty()) {
            EXPECT_TRUE(std::regex_search(
                folder.name, std::regex("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} UTC")))
                << folder.name;
        } else {
            std::string name = PlainName(session);
            for (char& c : name) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    c = ' ';
            }
            EXPECT_EQ(folder.name.rfind(name, 0), 0u) << folder.name;
        }

        std::vector<const WindowData*> written;
        for (const WindowData& window : session.windows) {
            if (HasBookmarks(window))
                written.push_back(&window);
        }
        // A closed window or closed tabs always get a folder named for them.
        if (written.size() == 0
            || (written.size() == 1 && written[0]->origin == WindowOrigin::Open)) {
            if (written.size() == 1) {
                CheckWindowBookmarks(folder, *written[0], date);
            } else {
                EXPECT_TRUE(folder.folders.empty());
                EXPECT_TRUE(folder.bookmarks.empty());
            }
            continue;
        }
        EXPECT_TRUE(folder.bookmarks.empty());
        ASSERT_EQ(folder.folders.size(), written.size());
        std::size_t openWindows = 0;
        for (std::size_t w = 0; w < written.size(); ++w) {
            const BookmarkFolder& windowFolder = folder.folders[w];
            const std::string label = ClosedWindowLabel(*written[w]);
            EXPECT_EQ(windowFolder.name,
                      label.empty() ? "Window " + std::to_string(++openWindows) : label);
            EXPECT_EQ(windowFolder.addDate, date);
            CheckWindowBookmarks(windowFolder, *written[w], date);
        }
    }
}

const struct
{
    ExportFormat format;
    std::function<void(const std::string&, const std::vector<SessionData>&)> check;
} Formats[] = {
    {ExportFormat::SessionBuddy, CheckSessionBuddy},
    {ExportFormat::Bookmarks, CheckBookmarks},
    {ExportFormat::TabSessionManager, CheckTabSessionManager},
};

void ExportAndCheck(const std::vector<SessionData>& sessions)
{
    for (const auto& format : Formats) {
        SCOPED_TRACE(ExportFormatKey(format.format));
        format.check(Export(format.format, sessions), sessions);
    }
}

// ---------------------------------------------------------------------------
// The sessions
// ---------------------------------------------------------------------------

// Texts as the model holds them: escapes as the file wrote them, raw control
// bytes, invalid UTF-8, HTML's special characters.
const std::vector<std::string> HardTexts = {
    R"(Say "hi" & 'bye' <b>)",
    R"(C:\\dir\\file \x \)",
    R"(caf\u00e9 \u00C9 \ud83d\ude00 \u0026)",
    R"(cut \ud83d \ude00)",
    R"(line\nbreak\r\ttab \"quoted\" \/)",
    "raw\r\nbreak\ttab\x01\x1F\x7F"s + '\0' + "end",
    "bad \xFF\xC3 utf-8 \xE2\x82",
    "https://example.com/?a=1&b=\"2\"#<x>",
};

SessionData HardSession()
{
    SessionData session = SessionWithTabCounts({HardTexts.size(), HardTexts.size()});
    session.name = "A <b> & \"c\" 'd'\r\nnext \\u00e9";
    for (WindowData& window : session.windows) {
        for (std::size_t t = 0; t < HardTexts.size(); ++t) {
            TabData& tab = window.tabs[t];
            tab.title = tab.url = HardTexts[t];
            tab.favicon = HardTexts[(t + 1) % HardTexts.size()];
        }
    }
    return session;
}

SessionData Renamed(SessionData session, const std::string& name, std::int64_t seconds)
{
    session.name = name;
    session.milliseconds = seconds * 1000;
    return session;
}

// Tabs without address, title or favicon; geometry at the defaults and with
// white space around it.
SessionData SparseSession()
{
    SessionData session = SessionWithTabCounts({4});
    WindowData& window = session.windows[0];
    window.screenX = "0";
    window.screenY = " -0.0 ";
    window.width = "\t1e3";
    window.tabs[0].url.clear();
    window.tabs[1].title.clear();
    window.tabs[2].favicon.clear();
    window.tabs[3].url.clear(); // the selected one
    session.name = "Sparse";
    return session;
}

// What a session file records beyond the texts: a selected tab and window
// other than the last, a pinned tab, a hidden tab in a container, each window
// state, a time to the millisecond, a plain name with backslashes, a group, a
// window without tabs, fractional geometry, addresses that HTML and
// Chromium's reader trip over.
SessionData RecordedSession()
{
    SessionData session = SessionWithTabCounts({2, 0, 3, 1, 1});
    session.name = R"(C:\temp\new "x")";
    session.group = "Reading";
    session.milliseconds = 1338700000789;
    std::vector<WindowData>& windows = session.windows;
    windows[0].selected = true;
    windows[4].selected = false;
    windows[0].tabs[0].selected = windows[0].tabs[0].pinned = true;
    windows[0].tabs[1].selected = false;
    windows[0].tabs[1].hidden = true;
    windows[0].tabs[1].containerId = 2;
    windows[2].state = WindowState::Maximized;
    windows[2].tabs[1].group = windows[2].tabs[2].group = R"(Reading \u00e9)";
    windows[2].screenX = "-7.5";
    windows[2].width = "1024.5";
    windows[2].height = "767.49";
    windows[3].state = WindowState::Minimized;
    windows[3].tabs[0].url = R"(data:text/html,<a href="x">y</a>)";
    windows[3].tabs[0].title = " \t ";
    windows[4].state = WindowState::Fullscreen;
    windows[4].tabs[0].url = R"(javascript:void(0);//\\)";
    return session;
}

// Two sessions of one name, the second from the future and in a group whose
// name Tab Session Manager keeps for itself.
std::vector<SessionData> NamesakeSessions()
{
    SessionData future = Renamed(SessionWithTabCounts({1}), "Startup", 1800000000);
    future.group = "auto";
    return {Renamed(SessionWithTabCounts({2}), "Startup", 1183148100), future};
}

const struct
{
    const char* name;
    std::vector<SessionData> sessions;
} Cases[] = {
    {"what the file records", {RecordedSession()}},
    {"two sessions of one name", NamesakeSessions()},
    {"no sessions", {}},
    {"session without windows", {Renamed(SessionWithTabCounts({}), "Empty", 1338700000)}},
    {"one empty window", {Renamed(SessionWithTabCounts({0}), "Blank", 1338700001)}},
    {"one window", {SessionWithTabCounts({3})}},
    {"many windows, one empty", {Renamed(SessionWithTabCounts({2, 0, 3}), "Three", 1338700002)}},
    {"hard texts", {HardSession()}},
    {"unnamed, and at time 0",
     {Renamed(SessionWithTabCounts({1}), "", 1338700000),
      Renamed(SessionWithTabCounts({2, 1}), "Epoch", 0)}},
    {"sparse tabs and geometry", {SparseSession()}},
    {"several sessions",
     {SessionWithTabCounts({1}), HardSession(), Renamed(SessionWithTabCounts({}), "", 5),
      SparseSession(), Renamed(SessionWithTabCounts({1, 1}), "Two", 1500000000)}},
};

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

TEST(SessionWriters, EachFormatReadsBackAsTheSessions)
{
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.name);
        ExportAndCheck(c.sessions);
    }
}

TEST(SessionWriters, DemoHomeSessionsReadBackAsTheSessions)
{
    const vandrel::test::TempDir temp;
    const std::string command = std::string("\"") + VANDREL_PYTHON + "\" \""
        + VANDREL_DEMO_HOME_SCRIPT + "\" \"" + (temp / "home").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const FilePath profile = temp / "home/.mozilla/firefox/q8v3k1mz.default-release";
    wxArrayString files;
    wxDir::GetAllFiles((profile / "sessions").string(), &files, "*.session", wxDIR_FILES);
    files.Sort();
    ASSERT_EQ(files.size(), 8u);

    // The encrypted one with the profile's key store, which has no password.
    FirefoxKeyStore keys(profile);
    std::vector<SessionData> sessions;
    for (const wxString& file : files) {
        SessionData session;
        ReadFailure failure;
        if (vandrel::test::ReadSessionFile(file.utf8_string(), session, failure,
                                           SessionReadOptions{&keys}))
            sessions.push_back(session);
    }
    // All but the demo home's one damaged file.
    ASSERT_EQ(sessions.size(), 7u);
    ExportAndCheck(sessions);
}

// Read with its closed windows and tabs, a session goes into every file with
// them; the bookmarks name each such window's folder for what it is, even
// when it is the only window with tabs.
TEST(SessionWriters, ClosedWindowsAndTabsGoIntoEachFile)
{
    const vandrel::test::TempDir temp;
    const std::filesystem::path file = temp / "sessionstore.js";
    std::vector<SessionData> sessions(2);
    ReadFailure failure;
    vandrel::test::WriteFile(file, vandrel::test::ClosedWindowsBody());
    ASSERT_TRUE(vandrel::test::ReadSessionFile(file, sessions[0], failure,
                                               vandrel::test::WithClosedWindowsAndTabs()))
        << ReadFailureText(failure);
    vandrel::test::WriteFile(file,
                             R"({"windows":[{"tabs":[],"width":1,"height":1,"screenX":0,)"
                             R"("screenY":0,"_closedTabs":[{"state":{"entries":[)"
                             R"({"url":"https://only.example/"}],"index":1}}]}]})");
    ASSERT_TRUE(vandrel::test::ReadSessionFile(file, sessions[1], failure,
                                               vandrel::test::WithClosedWindowsAndTabs()))
        << ReadFailureText(failure);
    ExportAndCheck(sessions);

    const std::vector<BookmarkFolder> top =
        BookmarkFileReader(Export(ExportFormat::Bookmarks, sessions)).Read();
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(top[0].folders.size(), 2u);
    std::vector<std::string> names;
    for (const BookmarkFolder& session : top[0].folders)
        for (const BookmarkFolder& window : session.folders)
            names.push_back(window.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Window 1", "Window 2", "Closed window 1",
                                        "Closed tabs of window 1", "Closed tabs of closed window 1",
                                        "Closed tabs of window 1"}));
}

// What a reader of each file gets for each hard text, written out by hand.
TEST(SessionWriters, HardTextsReadBackDecoded)
{
    const std::string R = "\xEF\xBF\xBD";
    const struct
    {
        std::string model;
        std::string decoded;   // from JSON
        std::string htmlTitle; // as written in HTML
        std::string htmlHref;
    } cases[] = {
        {R"(Say "hi" & 'bye' <b>)", R"(Say "hi" & 'bye' <b>)",
         "Say &quot;hi&quot; &amp; &#39;bye&#39; &lt;b&gt;",
         "Say &quot;hi&quot; &amp; 'bye' &lt;b&gt;"},
        {R"(C:\\dir\\file \x \)", R"(C:\dir\file \x \)", R"(C:\dir\file \x \)",
         R"(C:\dir\file \x %5C)"},
        {R"(caf\u00e9 \ud83d\ude00 \u0026)", "caf\xC3\xA9 \xF0\x9F\x98\x80 &",
         "caf\xC3\xA9 \xF0\x9F\x98\x80 &amp;", "caf\xC3\xA9 \xF0\x9F\x98\x80 &amp;"},
        {R"(cut \ud83d \ude00)", R"(cut \ud83d \ude00)", R"(cut \ud83d \ude00)",
         R"(cut \ud83d \ude00)"},
        {R"(a\nb\r\tc \"q\" \/)", "a\nb\r\tc \"q\" /", "a b  c &quot;q&quot; /",
         "a b %09c &quot;q&quot; /"},
        {"r\r\nb\x01\x7F"s + '\0', "r\r\nb\x01\x7F"s + '\0', "r  b   ", "r  b%01%7F%00"},
        {"bad \xFF\xC3 x \xE2\x82", "bad " + R + R + " x " + R, "bad " + R + R + " x " + R,
         "bad " + R + R + " x " + R},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SessionData session = SessionWithTabCounts({1});
        session.name = "Name";
        TabData& tab = session.windows[0].tabs[0];
        tab.title = tab.url = tab.favicon = c.model;

        const ordered_json backup =
            ordered_json::parse(Export(ExportFormat::SessionBuddy, {session}));
        const ordered_json& collection = backup["collections"][0];
        const ordered_json& link = collection["folders"][0]["links"][0];
        EXPECT_EQ(link["title"], c.decoded);
        EXPECT_EQ(link["url"], c.decoded);
        EXPECT_EQ(link["favIconUrl"], c.decoded);

        const ordered_json manager =
            ordered_json::parse(Export(ExportFormat::TabSessionManager, {session}));
        const ordered_json& managerTab = manager[0]["windows"]["20"]["21"];
        EXPECT_EQ(managerTab["title"], c.decoded);
        EXPECT_EQ(managerTab["url"], c.decoded);
        EXPECT_EQ(managerTab["favIconUrl"], c.decoded);

        const std::string html = Export(ExportFormat::Bookmarks, {session});
        EXPECT_NE(html.find("<DT><A HREF=\"" + c.htmlHref + "\" ADD_DATE=\"1338700000\">"
                            + c.htmlTitle + "</A>\n"),
                  std::string::npos)
            << html;
    }
}

// What each file makes of the recorded session, written out by hand.
TEST(SessionWriters, WriteWhatTheFileRecords)
{
    const SessionData session = RecordedSession();
    const ordered_json backup = ordered_json::parse(Export(ExportFormat::SessionBuddy, {session}));
    const ordered_json& collection = backup["collections"][0];
    EXPECT_EQ(collection["created"], 1338700000789);
    EXPECT_EQ(collection["title"], R"(C:\temp\new "x")");
    EXPECT_EQ(collection["folders"][0]["links"][0]["active"], true);
    EXPECT_FALSE(collection["folders"][0]["links"][1].contains("active"));

    const ordered_json manager =
        ordered_json::parse(Export(ExportFormat::TabSessionManager, {session}))[0];
    EXPECT_EQ(manager["name"], R"(C:\temp\new "x")");
    EXPECT_EQ(manager["tag"], ordered_json::array({"Reading"}));
    EXPECT_EQ(manager["date"], 1338700000789);
    EXPECT_EQ(manager["windowsNumber"], 4);
    const ordered_json& infos = manager["windowsInfo"];
    EXPECT_EQ(Keys(infos), (std::vector<std::string>{"20", "23", "27", "29"}));
    EXPECT_EQ(infos["20"]["focused"], true);
    EXPECT_EQ(infos["20"]["state"], "normal");
    EXPECT_EQ(infos["29"]["focused"], false);
    EXPECT_EQ(infos["23"]["state"], "maximized");
    EXPECT_EQ(infos["23"]["left"], -8);
    EXPECT_EQ(infos["23"]["width"], 1025);
    EXPECT_EQ(infos["23"]["height"], 767);
    EXPECT_EQ(infos["27"]["state"], "minimized");
    EXPECT_EQ(infos["29"]["state"], "fullscreen");
    const ordered_json& first = manager["windows"]["20"];
    EXPECT_EQ(first["21"]["pinned"], true);
    EXPECT_EQ(first["21"]["active"], true);
    EXPECT_EQ(first["22"]["pinned"], false);
    EXPECT_EQ(first["22"]["active"], false);
    EXPECT_EQ(first["21"]["hidden"], false);
    EXPECT_EQ(first["21"]["cookieStoreId"], "firefox-default");
    EXPECT_EQ(first["22"]["hidden"], true);
    EXPECT_EQ(first["22"]["cookieStoreId"], "firefox-container-2");

    const std::string html = Export(ExportFormat::Bookmarks, {session});
    for (
        const std::string line : {
            R"(        <DT><H3 ADD_DATE="1338700000" LAST_MODIFIED="1338700000">)"
            R"(C:\temp\new &quot;x&quot;</H3>)",
            R"(            <DT><H3 ADD_DATE="1338700000" LAST_MODIFIED="1338700000">Window 4</H3>)",
            R"(                <DT><A HREF="data:text/html,&lt;a href=&quot;x&quot;&gt;y&lt;/a&gt;" )"
            R"(ADD_DATE="1338700000">data:text/html,&lt;a href=&quot;x&quot;&gt;y&lt;/a&gt;</A>)",
            R"(                <DT><A HREF="javascript:void(0);//%5C" ADD_DATE="1338700000">)"
            R"(Tab 4.0</A>)",
        })
        EXPECT_NE(html.find("\n" + line + "\n"), std::string::npos) << line << "\n" << html;
    EXPECT_EQ(html.find("Window 5"), std::string::npos) << "the window without tabs is left out";
    const std::string group = "                <DT><A HREF=\"https://example.com/2.0\" "
                              "ADD_DATE=\"1338700000\">Tab 2.0</A>\n"
                              "                <DT><H3 ADD_DATE=\"1338700000\" "
                              "LAST_MODIFIED=\"1338700000\">Reading \xC3\xA9</H3>\n"
                              "                <DL><p>\n"
                              "                    <DT><A HREF=\"https://example.com/2.1\" "
                              "ADD_DATE=\"1338700000\">Tab 2.1</A>\n";
    EXPECT_NE(html.find(group), std::string::npos) << html;
}

TEST(SessionWriters, SessionsOfOneNameStayApart)
{
    const std::vector<SessionData> sessions = NamesakeSessions();
    const std::string html = Export(ExportFormat::Bookmarks, sessions);
    EXPECT_NE(html.find(">Startup</H3>"), std::string::npos) << html;
    EXPECT_NE(html.find(">Startup (2027-01-15 08:00)</H3>"), std::string::npos) << html;
    const std::vector<SessionData> three = {sessions[0], sessions[0], sessions[0]};
    const std::string again = Export(ExportFormat::Bookmarks, three);
    EXPECT_NE(again.find(">Startup (2007-06-29 20:15)</H3>"), std::string::npos) << again;
    EXPECT_NE(again.find(">Startup (2007-06-29 20:15, 2)</H3>"), std::string::npos) << again;

    const ordered_json manager =
        ordered_json::parse(Export(ExportFormat::TabSessionManager, sessions));
    EXPECT_EQ(manager[0]["lastEditedTime"], 1183148100000);
    EXPECT_EQ(manager[1]["date"], 1800000000000);
    EXPECT_EQ(manager[1]["lastEditedTime"], 1700000000123) << "no later than the export";
    EXPECT_EQ(manager[1]["tag"], ordered_json::array()) << "the add-on's own tag is not taken";
}

// JSON text the windows text writes, and where that is not valid JSON.
TEST(SessionWriters, JsonStringsAreWrittenAsTheWindowsTextWritesThem)
{
    const struct
    {
        std::string model;
        std::string written;
    } cases[] = {
        {R"(caf\u00e9 \/ \n "q")", R"("caf\u00e9 \/ \n \"q\"")"},
        {R"(C:\dir)", R"("C:\\dir")"},
        {"tab\tbyte\x01", R"("tab\u0009byte\u0001")"},
        {"\xC3\xA9", "\"\xC3\xA9\""},
        {R"(\ud83d\ude00)", R"("\ud83d\ude00")"},
        {R"(\ud83d!)", R"("\\ud83d!")"},
        {"\xFF", "\"\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SessionData session = SessionWithTabCounts({1});
        session.windows[0].tabs[0].title = c.model;
        EXPECT_NE(
            Export(ExportFormat::SessionBuddy, {session}).find(",\"title\":" + c.written + ","),
            std::string::npos);
        EXPECT_NE(Export(ExportFormat::TabSessionManager, {session})
                      .find(",\"title\":" + c.written + ","),
                  std::string::npos);
    }
}

TEST(SessionWriters, SameSessionsGiveTheSameBytesButForTheExportsIdAndTime)
{
    const std::vector<SessionData> sessions = {SessionWithTabCounts({1, 2}), HardSession(),
                                               SparseSession()};
    const ExportStamp other{1800000000999, "zyxwvutsrqponmlkjihgfed", "de-DE"};
    for (const auto& format : Formats) {
        SCOPED_TRACE(ExportFormatKey(format.format));
        const std::string first = Export(format.format, sessions);
        EXPECT_EQ(Export(format.format, sessions), first);
        std::string second = Export(format.format, sessions, other);
        // The backup's id and time, the bookmarks' top folder.
        using Changes = std::vector<std::pair<std::string, std::string>>;
        const Changes changes = format.format == ExportFormat::SessionBuddy
            ? Changes{{other.exportId, Stamp.exportId},
                      {"2027-01-15T08:00:00.999Z", "2023-11-14T22:13:20.123Z"}}
            : format.format == ExportFormat::Bookmarks
            ? Changes{{R"("1800000000" LAST_MODIFIED="1800000000">Saved sessions 2027-01-15)",
                       R"("1700000000" LAST_MODIFIED="1700000000">Saved sessions 2023-11-14)"}}
            : Changes{};
        if (!changes.empty()) {
            EXPECT_NE(second, first);
            for (const auto& [from, to] : changes) {
                const std::size_t at = second.find(from);
                ASSERT_NE(at, std::string::npos) << from;
                second.replace(at, from.size(), to);
            }
        }
        EXPECT_EQ(second, first);
    }
}

// The collection id (and the session id of Tab Session Manager) follows the
// session's name, time and windows, and nothing else.
TEST(SessionWriters, SessionIdsFollowTheSessionContent)
{
    const SessionData base = SessionWithTabCounts({2, 1});
    const auto Ids = [](const SessionData& session) {
        const ordered_json backup =
            ordered_json::parse(Export(ExportFormat::SessionBuddy, {session}));
        const ordered_json manager =
            ordered_json::parse(Export(ExportFormat::TabSessionManager, {session}));
        return std::make_pair(backup["collections"][0]["id"].get<std::string>(),
                              manager[0]["id"].get<std::string>());
    };
    const auto baseIds = Ids(base);
    EXPECT_EQ(Ids(SessionWithTabCounts({2, 1})), baseIds);

    const struct
    {
        const char* name;
        std::function<void(SessionData&)> change;
    } changes[] = {
        {"name",
         [](SessionData& s) {
             s.name += " ";
         }},
        {"time",
         [](SessionData& s) {
             s.milliseconds += 1000;
         }},
        {"title",
         [](SessionData& s) {
             s.windows[1].tabs[0].title += "x";
         }},
        {"address",
         [](SessionData& s) {
             s.windows[0].tabs[0].url += "x";
         }},
        {"favicon",
         [](SessionData& s) {
             s.windows[0].tabs[1].favicon.clear();
         }},
        {"selected",
         [](SessionData& s) {
             s.windows[0].tabs[0].selected = true;
         }},
        {"geometry",
         [](SessionData& s) {
             s.windows[0].width = "1281";
         }},
        {"tab moved to the other window",
         [](SessionData& s) {
             s.windows[1].tabs.insert(s.windows[1].tabs.begin(), s.windows[0].tabs.back());
             s.windows[0].tabs.pop_back();
         }},
        {"title and address texts swapped",
         [](SessionData& s) {
             std::swap(s.windows[1].tabs[0].title, s.windows[1].tabs[0].url);
         }},
        {"window order",
         [](SessionData& s) {
             std::swap(s.windows[0], s.windows[1]);
         }},
    };
    std::set<std::string> seen{baseIds.first, baseIds.second};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        SessionData changed = base;
        c.change(changed);
        const auto ids = Ids(changed);
        EXPECT_TRUE(seen.insert(ids.first).second);
        EXPECT_TRUE(seen.insert(ids.second).second);
    }
}

// Counts what is written without keeping it: the largest single piece shows
// that a writer streams its text instead of building the file first.
class PieceCounter : public std::streambuf
{
public:
    std::size_t total = 0;
    std::size_t largest = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize size) override
    {
        Count(static_cast<std::size_t>(size));
        return size;
    }

    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            Count(1);
        return traits_type::not_eof(c);
    }

private:
    void Count(std::size_t size)
    {
        total += size;
        largest = std::max(largest, size);
    }
};

TEST(SessionWriters, WriteStraightIntoTheStream)
{
    SessionData session = SessionWithTabCounts(std::vector<std::size_t>(20, 50));
    const std::string text(2000, 'x');
    for (WindowData& window : session.windows) {
        for (TabData& tab : window.tabs)
            tab.title = tab.url = tab.favicon = text;
    }
    for (const auto& format : Formats) {
        SCOPED_TRACE(ExportFormatKey(format.format));
        PieceCounter counter;
        std::ostream out(&counter);
        const auto writer = MakeSessionWriter(format.format, out, Stamp);
        writer->Begin();
        writer->Add(session);
        writer->Add(session);
        writer->Finish();
        EXPECT_GT(counter.total, 4000000u);
        EXPECT_LE(counter.largest, text.size() + 1000);
    }
}

// The documented layout of each file, byte for byte, for one small session.
// The ids are part of it: they must not change between versions.
TEST(SessionWriters, WriteTheDocumentedLayoutByteForByte)
{
    SessionData session = SessionWithTabCounts({2});
    session.name = "Session name";
    WindowData& window = session.windows[0];
    window.screenX = "4";
    window.screenY = "0";
    window.width = "1024";
    window.height = "768";
    window.tabs[0] = {"Title", "https://example.org/", "", false, false, ""};
    window.tabs[1] = {"Say \"hi\"", "about:home", "https://example.org/favicon.ico",
                      true,         false,        ""};

    EXPECT_EQ(Export(ExportFormat::Bookmarks, {session}),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
              "<!-- This is an automatically generated file.\n"
              "     It will be read and overwritten.\n"
              "     DO NOT EDIT! -->\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
              "<TITLE>Bookmarks</TITLE>\n"
              "<H1>Bookmarks</H1>\n"
              "<DL><p>\n"
              "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000000\">"
              "Saved sessions 2023-11-14</H3>\n"
              "    <DL><p>\n"
              "        <DT><H3 ADD_DATE=\"1338700000\" LAST_MODIFIED=\"1338700000\">"
              "Session name</H3>\n"
              "        <DL><p>\n"
              "            <DT><A HREF=\"https://example.org/\" ADD_DATE=\"1338700000\">Title</A>\n"
              "            <DT><A HREF=\"about:home\" ADD_DATE=\"1338700000\">"
              "Say &quot;hi&quot;</A>\n"
              "        </DL><p>\n"
              "    </DL><p>\n"
              "</DL><p>\n");
    EXPECT_EQ(Export(ExportFormat::SessionBuddy, {session}),
              R"({"format":"nxs.json.v2","exportId":"0123456789ABCDEFGHIJxyz",)"
              R"("created":"2023-11-14T22:13:20.123Z","scope":"all","source":{"type":"client",)"
              R"("id":"nVNnVrHmHtR5oaleUEn9ZoX","version":"n/a","language":"de-DE",)"
              R"("ua":"Vandrel/)" VANDREL_VERSION R"("},"collections":[)"
              R"({"id":"QEFcZq8cDfvbIGU8qpRgbpo","sourceType":"db-migration",)"
              R"("created":1338700000000,"updated":1338700000000,"touched":1338700000000,)"
              R"("pinned":0,"folders":[{"left":4,"width":1024,"height":768,)"
              R"("id":"6m7CH8tH28TgqVsOZoxD2zO","links":[)"
              R"({"url":"https://example.org/","id":"piAVdSkp1XDPHIPxKEvuk7L","title":"Title"},)"
              R"({"url":"about:home","active":true,"id":"55GWu5CmHesC0U6LCBzZUSF",)"
              R"("title":"Say \"hi\"","favIconUrl":"https://example.org/favicon.ico"}]}],)"
              R"("title":"Session name"}]})");
    EXPECT_EQ(Export(ExportFormat::TabSessionManager, {session}),
              R"([{"windows":{"20":{"21":{"id":21,"index":0,"windowId":20,)"
              R"("url":"https://example.org/","title":"Title","favIconUrl":"","active":false,)"
              R"("pinned":false,"hidden":false,"incognito":false,"status":"complete",)"
              R"("cookieStoreId":"firefox-default"},)"
              R"("22":{"id":22,"index":1,"windowId":20,"url":"about:home","title":"Say \"hi\"",)"
              R"("favIconUrl":"https://example.org/favicon.ico","active":true,"pinned":false,)"
              R"("hidden":false,"incognito":false,"status":"complete",)"
              R"("cookieStoreId":"firefox-default"}}},"windowsNumber":1,)"
              R"("windowsInfo":{"20":{"id":20,"left":4,"top":0,"width":1024,"height":768,)"
              R"("state":"normal","type":"normal","incognito":false,"focused":true}},)"
              R"("tabsNumber":2,"name":"Session name","date":1338700000000,)"
              R"("lastEditedTime":1338700000000,"sessionStartTime":1338700000000,"tag":[],)"
              R"("id":"ee08b981-3253-47a9-8f41-325fa8ed237e"}])");

    // Unnamed, with a window without tabs, which is left out: the other
    // window's bookmarks then need no folder of their own.
    session.name.clear();
    session.windows.push_back(WindowData{});
    const std::string unnamed = Export(ExportFormat::Bookmarks, {session});
    EXPECT_NE(unnamed.find("\n        <DT><H3 ADD_DATE=\"1338700000\" LAST_MODIFIED=\"1338700000\">"
                           "2012-06-03 05:06 UTC</H3>\n        <DL><p>\n"
                           "            <DT><A HREF=\"https://example.org/\""),
              std::string::npos)
        << unnamed;
}

} // namespace
