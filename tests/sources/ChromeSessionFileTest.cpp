// Chromium's session files (SNSS) read into the session model: small files
// written here as Chromium writes them (testing/SnssWriter), with the
// windows and tabs each should give written out by hand.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <utime.h>

#include "session/ReadBuffer.h"
#include "session/SessionData.h"
#include "sources/ChromeSessionReader.h"
#include "sources/SnssFormat.h"
#include "testing/SnssWriter.h"
#include "text/UtcTime.h"
#include "text/Utf8.h"

using namespace vandrel;
using namespace vandrel::testdata;

namespace {

namespace fs = std::filesystem;

// WindowState's names, in its order.
const char* const kStateNames[] = {"normal", "maximized", "minimized", "fullscreen"};

// One line per window: where it comes from, "selected", its geometry and
// state, then its tabs as address|title, the selected one starred.
std::string Describe(const SessionData& data)
{
    // Builds the text one window after another, in the order of data.windows, so the expected
    // strings also check the window order.
    std::string text;
    for (const WindowData& window : data.windows) {
        // A window that is not open is named by ClosedWindowLabel, which gives labels such as
        // "Closed window 1" or "Closed tabs" in the closed-entries test.
        text += window.origin == WindowOrigin::Open ? "open" : ClosedWindowLabel(window);
        text += window.selected ? " selected " : " ";
        // An empty width stands for a window with no bounds and prints as "-"; otherwise all four
        // fields are printed.
        text += window.width.empty()
            ? "-"
            : window.screenX + "," + window.screenY + "," + window.width + "," + window.height;
        // The state indexes kStateNames, so its enumerators must stay in the order of that array.
        text += std::string(" ") + kStateNames[static_cast<int>(window.state)] + ":";
        for (const TabData& tab : window.tabs) {
            text += std::string(" ") + (tab.selected ? "*" : "") + "[" + tab.url + "|" + tab.title;
            text += tab.pinned ? " pinned" : "";
            text += tab.group.empty() ? "" : " group=" + tab.group;
            text += "]";
        }
        text += "\n";
    }
    return text;
}

// Keeps the reader's return value apart from the data and the failure, so a test can check a
// failing read's code, offset and number.
struct Result
{
    bool read = false;
    SessionData data;
    ReadFailure failure;
};

// Bytes handed out a few at a time, so that every size field, command and
// payload is somewhere split between two reads.
class FewBytesSource : public ByteSource
{
public:
    explicit FewBytesSource(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Read(char* bytes, std::size_t size) override
    {
        // Never more than three bytes per call, and 0 once the bytes run out, so the reader must
        // join each multi-byte field across calls.
        const std::size_t given = std::min({size, m_bytes.size(), std::size_t{3}});
        m_bytes.copy(bytes, given);
        m_bytes.remove_prefix(given);
        return given;
    }

private:
    std::string_view m_bytes;
};

// Closed windows and tabs are asked for unless closed is false, and the bytes always come through
// FewBytesSource.
Result Read(const std::string& bytes, SnssContent content = SnssContent::OpenWindows,
            bool closed = true)
{
    Result result;
    SessionReadOptions options;
    options.closedWindowsAndTabs = closed;
    FewBytesSource source(bytes);
    result.read = ReadChromeSession(source, content, options, result.data, result.failure);
    return result;
}

// A window of id window holding tabs by id, each with one navigation to
// "<tab>.test" titled "T<tab>", at visual indexes in the given order.
SnssFile& AddWindow(SnssFile& file, std::int32_t window, const std::vector<std::int32_t>& tabs)
{
    // Gives 1 + 3 × tabs records: the window type, then for each tab its window, its index and one
    // navigation. Later tests count records on this basis.
    file.Add(SetWindowType(window));
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const std::string name = std::to_string(tabs[i]);
        file.Add(SetTabWindow(window, tabs[i]));
        file.Add(SetTabIndexInWindow(tabs[i], static_cast<std::int32_t>(i)));
        file.Add(
            UpdateTabNavigation(tabs[i], 0, name + ".test",
                                std::u16string(u"T") + std::u16string(name.begin(), name.end())));
    }
    return file;
}

struct SessionCase
{
    const char* name;
    std::string file;
    const char* windows;
};

// Each case builds one file and gives the Describe text it must read as. Cases are built in
// separate blocks so that each SnssFile starts empty.
std::vector<SessionCase> SessionCases()
{
    std::vector<SessionCase> cases;
    {
        SnssFile file;
        // Tabs 30, 31 and 32 get indexes 0 to 2, so SetSelectedTabInIndex(3, 1) stars tab 31. The
        // bounds' last value, 3, reads as maximized.
        AddWindow(file, 3, {30, 31, 32});
        file.Add(SetWindowBounds3(3, 10, 20, 800, 600, 3))
            .Add(SetSelectedTabInIndex(3, 1))
            .Add(SetPinnedState(30, true))
            .Add(SetTabGroup(31, Token{7, 8}))
            .Add(SetTabGroupMetadata2({7, 8}, u"Work", 2, true))
            .Add(SetTabGroup(32, Token{9, 9}))
            .Marker()
            .Add(SetActiveWindow(3));
        cases.push_back({"every command of one window", file.Bytes(),
                         "open selected 10,20,800,600 maximized: [30.test|T30 pinned] "
                         "*[31.test|T31 group=Work] [32.test|T32]\n"});
    }
    {
        SnssFile file;
        AddWindow(file, 4, {40, 41});
        // The second bounds command replaces the first: its geometry is printed, and its true
        // reads as maximized.
        file.Add(SetWindowBounds3(4, 1, 2, 3, 4, 2))
            .Add(SetWindowBounds2(4, -5, 6, 700, 500, true))
            .Add(UpdateTabNavigation(40, 1, "later.test", u"Later"))
            .Add(UpdateTabNavigation(40, 1, "again.test", u"Again"))
            .Add(SetSelectedNavigationIndex(40, 1))
            .Add(UpdateTabNavigation(41, 0, "replaced.test", u"Replaced"))
            .Add(SetTabIndexInWindow(40, 5))
            .Add(SetPinnedState(41, true))
            .Add(SetPinnedState(41, false))
            .Add(SetSelectedTabInIndex(4, 5));
        // Navigation 1 of tab 40 is written twice and the second write wins. Moving tab 40 to
        // index 5 puts it after tab 41, and the selected index 5 stars it. Pinning tab 41 and then
        // unpinning it leaves it unpinned.
        cases.push_back({"later commands override earlier ones", file.Bytes(),
                         "open selected -5,6,700,500 maximized: [replaced.test|Replaced] "
                         "*[again.test|Again]\n"});
    }
    {
        SnssFile file;
        AddWindow(file, 9, {90});
        AddWindow(file, 5, {50, 51});
        AddWindow(file, 7, {70});
        // Tab 51 and window 7 are closed. Tab 52 has no navigation, tab 53 has no window, and
        // window 8 never got a type, so none of them appear.
        file.Add(TabClosed(51))
            .Add(WindowClosed(7))
            .Add(SetTabWindow(5, 52)) // a tab without navigations
            .Add(UpdateTabNavigation(53, 0, "nowindow.test", u"No window"))
            .Add(SetTabWindow(8, 80)) // a window never given a type
            .Add(UpdateTabNavigation(80, 0, "untyped.test", u"Untyped"))
            .Add(SetActiveWindow(5));
        // Window 5 is listed before window 9 although it was added later, because open windows
        // come out in order of id.
        cases.push_back({"closed and incomplete tabs and windows are dropped, windows by id",
                         file.Bytes(),
                         "open selected - normal: *[50.test|T50]\n"
                         "open - normal: *[90.test|T90]\n"});
    }
    {
        SnssFile file;
        AddWindow(file, 2, {20});
        AddWindow(file, 1, {10});
        // No window has id 6, so no window is active, and the last window in id order, 2, is
        // selected instead.
        file.Add(SetActiveWindow(6));
        cases.push_back({"without an active window the last is selected", file.Bytes(),
                         "open - normal: *[10.test|T10]\n"
                         "open selected - normal: *[20.test|T20]\n"});
    }
    {
        SnssFile file;
        AddWindow(file, 1, {10, 11, 12, 13});
        // Together with navigation 0 from AddWindow, each tab holds navigations 0 to 4 before any
        // pruning.
        for (std::int32_t tab = 10; tab <= 13; ++tab)
            for (std::int32_t index = 1; index < 5; ++index)
                file.Add(UpdateTabNavigation(
                    tab, index, std::to_string(tab) + "-" + std::to_string(index), u"n"));
        file.Add(SetSelectedNavigationIndex(10, 4))
            .Add(TabNavigationPathPrunedFromBack(10, 2)) // 0, 1 left: the last
            .Add(SetSelectedNavigationIndex(11, 3))
            .Add(TabNavigationPathPrunedFromFront(11, 2)) // 2, 3, 4 become 0, 1, 2
            .Add(SetSelectedNavigationIndex(12, 4))
            .Add(TabNavigationPathPruned(12, 1, 2)) // 0, 3, 4 become 0, 1, 2
            .Add(SetSelectedNavigationIndex(13, 2))
            .Add(TabNavigationPathPruned(13, 1, 3)); // 0, 4 left: the one before
        // Tab 10's selected 4 is past the two navigations left, so the last one, 10-1, is used.
        // Tab 11's 3 shifts to 1 (11-3), and tab 12's 4 shifts to 2 (12-4). Tab 13's selected 2 is
        // pruned away, so navigation 0, 13.test, is used. With no selected-tab command, tab 10, at
        // index 0, is starred.
        cases.push_back({"pruned navigations", file.Bytes(),
                         "open selected - normal: *[10-1|n] [11-3|n] [12-4|n] [13.test|T13]\n"});
    }
    {
        // The header is written with version 1, which is accepted like the default.
        SnssFile file(1);
        AddWindow(file, 1, {10});
        // Command ids 200 and 33 are skipped whatever their payload, and the window is read as if
        // they were absent.
        file.Add({200, "whatever it holds"}).Add({33, ""});
        cases.push_back({"version 1, unknown commands skipped", file.Bytes(),
                         "open selected - normal: *[10.test|T10]\n"});
    }
    {
        SnssFile file;
        file.Add(SetWindowType(1)).Add(SetTabWindow(1, 10));
        // Characters from the Basic Multilingual Plane and a surrogate pair must come out as their
        // UTF-8 forms.
        file.Add(UpdateTabNavigation(10, 0, "utf16.test",
                                     u"Gr\u00fc\u00dfe \u2013 \u65e5\u672c \U0001F600"));
        file.Add(SetTabWindow(1, 11)).Add(SetTabIndexInWindow(11, 1));
        // The lone surrogates 0xD800 and 0xDC00 each become U+FFFD, the replacement character, in
        // the expected text.
        file.Add(UpdateTabNavigation(
            11, 0, "lone.test", std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00)));
        cases.push_back({"UTF-16 titles", file.Bytes(),
                         "open selected - normal: *[utf16.test|Gr\xC3\xBC\xC3\x9F"
                         "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80] "
                         "[lone.test|a\xEF\xBF\xBD"
                         "b\xEF\xBF\xBD]\n"});
    }
    {
        // Chromium's texts are plain: a backslash is kept in the model's
        // form, doubled, so that it reads as no escape.
        SnssFile file;
        file.Add(SetWindowType(1)).Add(SetTabWindow(1, 10));
        file.Add(UpdateTabNavigation(10, 0, "file:///C:/a\\u0041", u"C:\\temp \"x\" \\n"));
        // The quotes are left alone; only the backslashes in the address and the title are
        // doubled.
        cases.push_back(
            {"backslashes", file.Bytes(),
             "open selected - normal: *[file:///C:/a\\\\u0041|C:\\\\temp \"x\" \\\\n]\n"});
    }
    return cases;
}

TEST(ChromeSessionFileTest, SessionFilesReadAsChromiumRestoresThem)
{
    for (const SessionCase& item : SessionCases()) {
        SCOPED_TRACE(item.name);
        const Result result = Read(item.file);
        // The failure text is streamed only when the read fails, to show why.
        ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
        EXPECT_EQ(Describe(result.data), item.windows);
        // A clean read must also leave no notice, so trailing bytes or cut records would fail this
        // test.
        EXPECT_EQ(result.data.notice.code, ReadError::None);
    }
}

struct FailureCase
{
    const char* name;
    std::string file;
    ReadError code;
    std::uint64_t offset;
    std::uint64_t number;
};

TEST(ChromeSessionFileTest, DamagedAndForeignFilesFailWithTheirCode)
{
    // The good file holds one window, and each damaged record is added after it, so its start is
    // end, the offset every record failure must report.
    SnssFile good;
    AddWindow(good, 1, {10});
    const std::size_t end = good.Size();
    // A real navigation payload cut to 20 bytes and filed under id 6, so the record's size is
    // valid but its pickle ends too soon.
    std::string shortNavigation = UpdateTabNavigation(10, 1, "x.test", u"X").payload;
    shortNavigation.resize(20);
    SnssFile badPickle = good;
    badPickle.Add({6, shortNavigation});
    // For a record failure, number is the command id: 0, 16 and 6 match the ids given to Add.
    // Header failures report offset 0, with the version as number for versions 2, 4, 5 and 6. A
    // foreign magic, a short header and an empty file all give NotSnss with number 0.
    const std::vector<FailureCase> cases = {
        {"a fixed payload one byte short", SnssFile(good).Add({0, std::string(7, '\0')}).Bytes(),
         ReadError::SnssBadRecord, end, 0},
        {"a closing record one byte too long",
         SnssFile(good).Add({16, std::string(17, '\0')}).Bytes(), ReadError::SnssBadRecord, end,
         16},
        {"a navigation cut inside its pickle", badPickle.Bytes(), ReadError::SnssBadRecord, end, 6},
        {"a pruning of no navigation",
         SnssFile(good).Add(TabNavigationPathPruned(10, 0, 0)).Bytes(), ReadError::SnssBadRecord,
         end, 24},
        {"encrypted, version 2", SnssFile(2).Bytes(), ReadError::SnssEncrypted, 0, 2},
        {"encrypted, version 4", SnssFile(4).Bytes(), ReadError::SnssEncrypted, 0, 4},
        {"encrypted, version 5", SnssFile(5).Bytes(), ReadError::SnssEncrypted, 0, 5},
        {"an unknown version", SnssFile(6).Bytes(), ReadError::SnssVersionUnsupported, 0, 6},
        {"not SNSS", "SNSX" + good.Bytes().substr(4), ReadError::NotSnss, 0, 0},
        {"a header cut short", good.Bytes().substr(0, 7), ReadError::NotSnss, 0, 0},
        {"an empty file", "", ReadError::NotSnss, 0, 0},
    };
    for (const FailureCase& item : cases) {
        SCOPED_TRACE(item.name);
        const Result result = Read(item.file);
        EXPECT_FALSE(result.read);
        EXPECT_EQ(result.failure.code, item.code);
        EXPECT_EQ(result.failure.offset, item.offset);
        EXPECT_EQ(result.failure.number, item.number);
        // Every failure code must have a text, so ReadFailureText cannot return empty for any of
        // them.
        EXPECT_FALSE(ReadFailureText(result.failure).empty());
    }
}

TEST(ChromeSessionFileTest, AFileCutAnywhereReadsWhatCameBeforeTheCutRecord)
{
    SnssFile file;
    AddWindow(file, 1, {10, 11});
    const std::size_t lastStart = file.Size();
    file.Add(UpdateTabNavigation(11, 1, "last.test", u"Last"))
        .Add(SetSelectedNavigationIndex(11, 1));
    const std::size_t cutStart = file.Size();
    file.Add(WindowClosed(1));

    // The window is closed by the last record, so the whole file reads as no windows.
    const Result whole = Read(file.Bytes());
    ASSERT_TRUE(whole.read);
    EXPECT_EQ(Describe(whole.data), "");

    // Cut inside the closing record: the window stands, and the notice says
    // where reading stopped and how many records came before.
    for (std::size_t size = cutStart + 1; size < file.Size(); ++size) {
        SCOPED_TRACE(size);
        const Result cut = Read(file.Bytes().substr(0, size));
        ASSERT_TRUE(cut.read);
        EXPECT_EQ(Describe(cut.data), "open selected - normal: *[10.test|T10] [last.test|Last]\n");
        EXPECT_EQ(cut.data.notice.code, ReadError::SnssEndCut);
        EXPECT_EQ(cut.data.notice.offset, cutStart);
        // Nine records come before the cut: 1 + 3 × 2 = 7 from AddWindow, and 2 more for tab 11.
        EXPECT_EQ(cut.data.notice.number, 9u);
    }
    // Every cut reads, as the records before it.
    for (std::size_t size = kSnssHeaderSize; size <= file.Size(); ++size) {
        const Result cut = Read(file.Bytes().substr(0, size));
        ASSERT_TRUE(cut.read) << size;
        const std::uint64_t stop = cut.data.notice ? cut.data.notice.offset : size;
        EXPECT_EQ(Describe(cut.data), Describe(Read(file.Bytes().substr(0, stop)).data)) << size;
    }
    // Three bytes into the record with tab 11's second navigation, that record is cut, so tab 11
    // keeps its first navigation, 11.test.
    const Result beforeLast = Read(file.Bytes().substr(0, lastStart + 3));
    EXPECT_EQ(Describe(beforeLast.data), "open selected - normal: *[10.test|T10] [11.test|T11]\n");
}

// The file is read a window at a time: records far apart, and the texts of
// a navigation written long before the window it is chosen in.
TEST(ChromeSessionFileTest, AFileLargerThanTheReadWindowReadsWhole)
{
    SnssFile file;
    AddWindow(file, 1, {10, 11});
    const auto longUrl = [](int index) {
        return "https://long.test/" + std::to_string(index) + "/" + std::string(9000, 'a');
    };
    // Each address is over 9000 bytes, so sixty navigations pass 512 KiB, which the assertion
    // below checks. Navigation 23 is selected, so its title ends in 23 % 10 = 3.
    for (int index = 0; index < 60; ++index)
        file.Add(UpdateTabNavigation(11, index, longUrl(index),
                                     u"Ünïcode " + std::u16string(1, u'0' + index % 10)));
    file.Add(SetSelectedNavigationIndex(11, 23));
    ASSERT_GT(file.Size(), 512u * 1024);
    const std::size_t cutStart = file.Size();
    // The pin command comes last: it shows only in the whole read and is the record lost when one
    // byte is cut.
    file.Add(SetPinnedState(10, true));

    const Result whole = Read(file.Bytes());
    ASSERT_TRUE(whole.read);
    // A whole file read in many pieces must end without a notice.
    EXPECT_FALSE(whole.data.notice);
    EXPECT_EQ(Describe(whole.data),
              "open selected - normal: *[10.test|T10 pinned] [" + longUrl(23) + "|Ünïcode 3]\n");
    const Result cut = Read(file.Bytes().substr(0, file.Size() - 1));
    ASSERT_TRUE(cut.read);
    EXPECT_EQ(cut.data.notice.code, ReadError::SnssEndCut);
    EXPECT_EQ(cut.data.notice.offset, cutStart);
}

TEST(ChromeSessionFileTest, AnEmptyRecordEndsTheReadWithANotice)
{
    SnssFile file;
    AddWindow(file, 1, {10});
    const std::size_t zeros = file.Size();
    // The first zero size ends the read: the records before it are kept, and a notice, not a
    // failure, is reported.
    const Result result = Read(file.Bytes() + std::string(64, '\0'));
    ASSERT_TRUE(result.read);
    EXPECT_EQ(Describe(result.data), "open selected - normal: *[10.test|T10]\n");
    EXPECT_EQ(result.data.notice.code, ReadError::SnssEmptyRecord);
    EXPECT_EQ(result.data.notice.offset, zeros);
    // AddWindow with one tab writes 1 + 3 = 4 records before the zeros.
    EXPECT_EQ(result.data.notice.number, 4u);
}

// A Tabs_ file: a tab closed alone, a window, a restored tab, a group, a
// pinned tab of a named group, and a window replaced by a later one.
std::string ClosedEntriesFile()
{
    // Tab 100 has navigations at 4 and 5, and selected navigation 1 picks the second, alone.test.
    // Tab 300 is later marked restored, so it is dropped. Window 500 is written twice, and only
    // the second record, with its pinned, grouped tab, is kept.
    SnssFile file;
    file.Add(SelectedNavigationInTab(100, 1))
        .Add(RestoreUpdateTabNavigation(100, 4, "old.test", u"Old"))
        .Add(RestoreUpdateTabNavigation(100, 5, "alone.test", u"Alone"))
        .Add(RestoreWindow(200, 1, 2, 30, 40, 900, 700, 5))
        .Add(SelectedNavigationInTab(201, 0))
        .Add(RestoreUpdateTabNavigation(201, 0, "w1.test", u"W1"))
        .Add(SelectedNavigationInTab(202, 0))
        .Add(RestorePinnedState())
        .Add(RestoreUpdateTabNavigation(202, 0, "w2.test", u"W2"))
        .Add(SelectedNavigationInTab(300, 0))
        .Add(RestoreUpdateTabNavigation(300, 0, "restored.test", u"Restored"))
        .Add(RestoredEntry(300))
        .Add(CreateGroup({5, 6}, 400, 1, u"Reading"))
        .Add(SelectedNavigationInTab(401, 0))
        .Add(RestoreUpdateTabNavigation(401, 0, "grouped.test", u"Grouped"))
        .Add(RestoreWindow(500, 0, 1, 0, 0, 0, 0, 1))
        .Add(SelectedNavigationInTab(501, 0))
        .Add(RestoreUpdateTabNavigation(501, 0, "first.test", u"First"))
        .Add(RestoreWindow(500, 0, 1, 0, 0, 0, 0, 2))
        .Add(SelectedNavigationInTab(502, 0))
        .Add(RestorePinnedState())
        .Add(SetTabGroupData({1, 2}, u"Kept"))
        .Add(RestoreUpdateTabNavigation(502, 0, "second.test", u"Second"));
    return file.Bytes();
}

TEST(ChromeSessionFileTest, ClosedTabsAndWindowsAreReadNewestFirstWhenAskedFor)
{
    // Entries come newest first: the second window 500, then window 200, then one "Closed tabs"
    // window with the grouped tab before the tab closed alone. A zero width prints as "-".
    const Result closed = Read(ClosedEntriesFile(), SnssContent::ClosedTabsAndWindows);
    ASSERT_TRUE(closed.read) << ReadFailureText(closed.failure);
    EXPECT_EQ(Describe(closed.data),
              "Closed window 1 - minimized: *[second.test|Second pinned group=Kept]\n"
              "Closed window 2 30,40,900,700 fullscreen: [w1.test|W1] *[w2.test|W2 pinned]\n"
              "Closed tabs - normal: *[grouped.test|Grouped group=Reading] [alone.test|Alone]\n");

    // Without closedWindowsAndTabs the same file gives no windows at all, and the read still
    // succeeds.
    const Result open = Read(ClosedEntriesFile(), SnssContent::ClosedTabsAndWindows, false);
    ASSERT_TRUE(open.read);
    EXPECT_TRUE(open.data.windows.empty());
}

TEST(ChromeSessionFileTest, AClosedTabsRecordOutsideATabFails)
{
    SnssFile file;
    file.Add(RestoredEntry(4));
    const std::size_t offset = file.Size();
    file.Add(RestoreUpdateTabNavigation(100, 0, "a.test", u"A"));
    // A navigation with no tab record before it fails with SnssRecordOutOfPlace at its own start.
    // Its number, 1, is the one record that precedes it.
    const Result result = Read(file.Bytes(), SnssContent::ClosedTabsAndWindows);
    EXPECT_FALSE(result.read);
    EXPECT_EQ(result.failure.code, ReadError::SnssRecordOutOfPlace);
    EXPECT_EQ(result.failure.offset, offset);
    EXPECT_EQ(result.failure.number, 1u);
}

TEST(ChromeSessionFileTest, UnpairedSurrogatesAreCounted)
{
    // Five UTF-16 units, two bytes each, little-endian, are passed with their count.
    const unsigned char units[] = {'a', 0, 0x00, 0xD8, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC};
    std::string text;
    // The return counts the surrogates that have no partner, here 2. Each is written as the
    // replacement character, and the pair between them becomes one four-byte sequence.
    EXPECT_EQ(AppendUtf16LittleEndian(units, 5, text), 2u);
    EXPECT_EQ(text, "a\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(ChromeSessionFileTest, TheReaderTakesNameAndTimeFromTheFile)
{
    const test::TempDir dir;
    SnssFile file;
    AddWindow(file, 1, {10});

    const ChromeSessionReader reader;
    // Recognition looks at the content, not the name: the first four bytes are enough under any
    // name.
    EXPECT_TRUE(reader.Recognizes(file.Bytes().substr(0, 4), "anything"));
    // Three bytes are too few, even with a session file's name.
    EXPECT_FALSE(reader.Recognizes("SNS", "Session_1"));
    EXPECT_FALSE(reader.Recognizes("[SessionManager v2]", "a.session"));

    SessionSource source;
    source.kind = SourceKind::ChromeSessionFile;
    source.path = test::WrittenFile(dir / "Session_13380000000000000", file.Bytes());
    SessionData data;
    ReadFailure failure;
    ASSERT_TRUE(reader.Read(source, {}, data, failure)) << ReadFailureText(failure);
    // Outside any browser's folder: named as Chromium's.
    EXPECT_EQ(data.name,
              "Chromium \u2013 current session (Session_13380000000000000, "
                  + LocalMinuteText(1735526400) + ")");
    EXPECT_EQ(data.milliseconds, 1735526400000); // 2024-12-30 02:40:00 UTC
    EXPECT_EQ(Describe(data), "open selected - normal: *[10.test|T10]\n");

    // A name without a time: the file's time of change.
    source.path = test::WrittenFile(dir / "Current Session", file.Bytes());
    const utimbuf changed = {1700000000, 1700000000};
    ASSERT_EQ(utime(source.path.c_str(), &changed), 0);
    // data = {} empties the result before each reuse, so one read's windows cannot carry into the
    // next.
    ASSERT_TRUE(reader.Read(source, {}, data = {}, failure));
    EXPECT_EQ(data.name,
              "Chromium \u2013 current session (Current Session, " + LocalMinuteText(1700000000)
                  + ")");
    EXPECT_EQ(data.milliseconds, 1700000000000);

    SessionReadOptions closed;
    closed.closedWindowsAndTabs = true;
    source.path = test::WrittenFile(dir / "Tabs_13380000000000000", ClosedEntriesFile());
    ASSERT_TRUE(reader.Read(source, closed, data = {}, failure));
    // A Tabs_ file is read as closed entries when closedWindowsAndTabs is set, giving its three
    // windows.
    EXPECT_EQ(data.windows.size(), 3u);

    source.path = dir / "missing.none";
    EXPECT_FALSE(reader.Read(source, {}, data = {}, failure));
    EXPECT_EQ(failure.code, ReadError::CannotOpen);

    // A sparse file just over the limit is refused before it is read.
    source.path = test::WrittenFile(dir / "Session_1", file.Bytes());
    // resize_file extends the file without writing data, so only its size, one byte over the
    // limit, causes the refusal.
    fs::resize_file(source.path, ChromeSessionReader::kMaxSnssFileSize + 1);
    failure = {};
    EXPECT_FALSE(reader.Read(source, {}, data = {}, failure));
    EXPECT_EQ(failure.code, ReadError::SnssFileTooLarge);
    // The test expects the failure's number to be 256.
    EXPECT_EQ(failure.number, 256u);
}

} // namespace
