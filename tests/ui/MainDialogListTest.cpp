// The Sessions page's list at work: its columns and their sorting, the
// filter, the checks kept while sessions are hidden or listed afresh, and the
// window's remembered size and place.

#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/listctrl.h>

#include "MainDialogFixture.h"
#include "ProfileFixture.h"

using namespace vandrel;
using namespace vandrel::test;

namespace {

// A Session Manager file whose settings line gives its windows, tabs and group.
std::string SessionWithCounts(const std::string& name, const std::string& timestampMs,
                              const std::string& count, const std::string& group,
                              const SessionData& session)
{
    return "[SessionManager v2]\nname=" + name + "\ntimestamp=" + timestampMs
        + "\nautosave=false\tcount=" + count + "\tgroup=" + group + "\n" + SessionBody(session);
}

// Four sessions, listed in the catalogue's order as alpha, Session 2,
// Session 10 (the folder's own, in natural order) and then Beta (a deleted
// one). Beta's one tab is titled "Pancake Recipes"; Session 2's address is
// at w.example.
class MainDialogListTest : public MainDialogFixtureTest
{
protected:
    // Before the dialog, which lists them when made.
    bool WriteSessions()
    {
        AddSession("alpha.session", "alpha", "1300000000000", "2/2", "Home", "https://a.example/");
        AddSession("s2.session", "Session 2", "1400000000000", "3/12", "", "https://w.example/");
        AddSession("s10.session", "Session 10", "1338700000000", "1/3", "Work",
                   "https://c.example/");
        SessionData beta = MakeSession("Beta", {{"https://b.example/"}});
        beta.windows[0].tabs[0].title = "Pancake Recipes";
        m_fixture.AddSession("Deleted Sessions/beta.session",
                             SessionWithCounts("Beta", "1350000000000", "1/1", "Work", beta));
        return true;
    }

    void AddSession(const std::string& fileName, const std::string& name,
                    const std::string& timestampMs, const std::string& count,
                    const std::string& group, const std::string& url)
    {
        m_fixture.AddSession(
            fileName,
            SessionWithCounts(name, timestampMs, count, group, MakeSession(name, {{url}})));
    }

    // A click on the header of column, as the user makes it.
    void ClickHeader(SessionColumn column)
    {
        wxListEvent click(wxEVT_LIST_COL_CLICK, dialog.m_sessionList->GetId());
        click.SetEventObject(dialog.m_sessionList);
        click.m_col = static_cast<int>(column);
        dialog.m_sessionList->ProcessWindowEvent(click);
    }

    void TypeFilter(const wxString& text) { dialog.m_filterText->SetValue(text); }

    // Until the titles and addresses are read, the count says it is still
    // searching.
    bool WaitForContentSearch()
    {
        return WaitFor([&] { return !dialog.m_filterCountText->GetLabel().Contains("searching"); });
    }

    UtcTimeZone m_zone;
    const bool m_sessionsWritten = WriteSessions();
    MainDialogProbe dialog;
};

TEST_F(MainDialogListTest, ShowsEachSessionsHeaderFactsInItsColumns)
{
    const std::vector<wxString> expected[] = {
        {"alpha", "Session Manager", "2011-03-13 07:06", "2", "2", "Home"},
        {"Session 2", "Session Manager", "2014-05-13 16:53", "3", "12", ""},
        {"Session 10", "Session Manager", "2012-06-03 05:06", "1", "3", "Work"},
        {"Beta", "Deleted", "2012-10-12 00:00", "1", "1", "Work"},
    };
    ASSERT_EQ(dialog.m_sessionList->RowCount(), 4u);
    for (long row = 0; row < 4; ++row) {
        std::vector<wxString> cells;
        for (int column = 0; column < dialog.m_sessionList->GetColumnCount(); ++column)
            cells.push_back(dialog.m_sessionList->GetItemText(row, column));
        EXPECT_EQ(cells, expected[row]) << row;
    }
    EXPECT_EQ(dialog.m_filterCountText->GetLabel(), "4 sessions");
}

TEST_F(MainDialogListTest, EachColumnSortsByAClickAndReversesByAnother)
{
    const struct
    {
        SessionColumn column;
        std::vector<wxString> ascending;
        std::vector<wxString> descending;
    } cases[] = {
        {SessionColumn::Name,
         {"alpha", "Beta", "Session 2", "Session 10"},
         {"Session 10", "Session 2", "Beta", "alpha"}},
        // Ties keep the catalogue's order either way.
        {SessionColumn::Source,
         {"Beta", "alpha", "Session 2", "Session 10"},
         {"alpha", "Session 2", "Session 10", "Beta"}},
        {SessionColumn::Date,
         {"alpha", "Session 10", "Beta", "Session 2"},
         {"Session 2", "Beta", "Session 10", "alpha"}},
        {SessionColumn::Windows,
         {"Session 10", "Beta", "alpha", "Session 2"},
         {"Session 2", "alpha", "Session 10", "Beta"}},
        {SessionColumn::Tabs,
         {"Beta", "alpha", "Session 10", "Session 2"},
         {"Session 2", "Session 10", "alpha", "Beta"}},
        {SessionColumn::Group,
         {"Session 2", "alpha", "Session 10", "Beta"},
         {"Session 10", "Beta", "alpha", "Session 2"}},
    };
    ASSERT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"alpha", "Session 2", "Session 10", "Beta"}));
    // The checks go with their sessions.
    dialog.m_sessionList->CheckRow(1, false);
    for (const auto& c : cases) {
        ClickHeader(c.column);
        EXPECT_EQ(RowTexts(dialog.m_sessionList), c.ascending) << static_cast<int>(c.column);
        ClickHeader(c.column);
        EXPECT_EQ(RowTexts(dialog.m_sessionList), c.descending) << static_cast<int>(c.column);
        for (long row = 0; row < 4; ++row) {
            const wxString name = dialog.m_sessionList->GetItemText(row);
            EXPECT_EQ(dialog.m_sessionList->IsRowChecked(row),
                      name == "alpha" || name == "Session 10")
                << name;
        }
    }
}

// A session whose header gives no time nor count goes last either way.
TEST_F(MainDialogListTest, UnknownValuesGoLastInBothDirections)
{
    m_fixture.AddSession("undated.session", "[SessionManager]\nname=Undated\n\n[Window1]\n");
    wxCommandEvent refresh(wxEVT_MENU, wxID_REFRESH);
    dialog.ProcessWindowEvent(refresh);
    const long undated = RowOfName(dialog, "Undated");
    ASSERT_GE(undated, 0);
    for (const SessionColumn unknown :
         {SessionColumn::Date, SessionColumn::Windows, SessionColumn::Tabs})
        EXPECT_EQ(dialog.m_sessionList->GetItemText(undated, static_cast<int>(unknown)), "");

    ClickHeader(SessionColumn::Date);
    EXPECT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"alpha", "Session 10", "Beta", "Session 2", "Undated"}));
    ClickHeader(SessionColumn::Date);
    EXPECT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"Session 2", "Beta", "Session 10", "alpha", "Undated"}));
    ClickHeader(SessionColumn::Tabs);
    ClickHeader(SessionColumn::Tabs);
    EXPECT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"Session 2", "Session 10", "alpha", "Beta", "Undated"}));
}

TEST_F(MainDialogListTest, FiltersByNameAtOnceAndByTitlesAndAddressesOnceRead)
{
    const struct
    {
        const char* text;
        std::vector<wxString> byName; // at once
        std::vector<wxString> byAll;  // once the titles and addresses are read
        const char* count;
    } cases[] = {
        {"SESSION", {"Session 2", "Session 10"}, {"Session 2", "Session 10"}, "2 of 4 sessions"},
        {"pancake", {}, {"Beta"}, "1 of 4 sessions"},
        {"w.example", {}, {"Session 2"}, "1 of 4 sessions"},
        {"nowhere", {}, {}, "0 of 4 sessions"},
    };
    for (const auto& c : cases) {
        // Each case reads afresh: the closed windows setting drops what was read.
        dialog.m_closedCheckBox->SetValue(true);
        wxCommandEvent closedChanged(wxEVT_CHECKBOX, dialog.m_closedCheckBox->GetId());
        closedChanged.SetEventObject(dialog.m_closedCheckBox);
        TypeFilter("");
        dialog.m_closedCheckBox->ProcessWindowEvent(closedChanged);
        TypeFilter(c.text);
        EXPECT_EQ(RowTexts(dialog.m_sessionList), c.byName) << c.text;
        ASSERT_TRUE(WaitForContentSearch()) << c.text;
        EXPECT_EQ(RowTexts(dialog.m_sessionList), c.byAll) << c.text;
        EXPECT_EQ(dialog.m_filterCountText->GetLabel(), c.count) << c.text;
    }
    TypeFilter("");
    EXPECT_EQ(RowTexts(dialog.m_sessionList).size(), 4u);
    EXPECT_EQ(dialog.m_filterCountText->GetLabel(), "4 sessions");
}

// A hidden session keeps its check and is not taken: Export... takes the
// checked sessions that are shown.
TEST_F(MainDialogListTest, HiddenSessionsKeepTheirChecksAndAreNotExported)
{
    TypeFilter("session");
    Click(dialog.m_selectNoneButton);
    EXPECT_FALSE(dialog.m_exportButton->IsEnabled());
    TypeFilter("");
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, false, false, false}));

    TypeFilter("a");
    ASSERT_TRUE(WaitForContentSearch());
    // alpha, Beta and (by their addresses) Session 2 and Session 10 are shown.
    ASSERT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"alpha", "Session 2", "Session 10", "Beta"}));
    TypeFilter("alp");
    EXPECT_TRUE(dialog.m_exportButton->IsEnabled());
    TypeFilter("beta");
    EXPECT_FALSE(dialog.m_exportButton->IsEnabled());
    dialog.m_sessionList->CheckRow(0, true);
    TypeFilter("session 1");
    EXPECT_FALSE(dialog.m_exportButton->IsEnabled());
    TypeFilter("");
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, false, false, true}));
}

// F5 lists the folder afresh: a new session appears as the catalogue checks
// it, the others keep the checks the user gave them.
TEST_F(MainDialogListTest, RefreshListsAfreshKeepingTheChecks)
{
    dialog.m_sessionList->CheckRow(RowOfName(dialog, "Session 2"), false);
    dialog.m_sessionList->CheckRow(RowOfName(dialog, "Beta"), true);
    AddSession("new.session", "New", "1338700000000", "1/1", "", "https://n.example/");
    wxCommandEvent refresh(wxEVT_MENU, wxID_REFRESH);
    refresh.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(refresh);

    EXPECT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"alpha", "New", "Session 2", "Session 10", "Beta"}));
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, true, false, true, true}));
    EXPECT_EQ(dialog.m_filterCountText->GetLabel(), "5 sessions");
}

// The context menu's command copies the highlighted session's addresses, one
// a line; a session that does not read says so and leaves the clipboard alone.
TEST_F(MainDialogListTest, CopiesTheHighlightedSessionsAddresses)
{
    const auto copy = [&] {
        wxCommandEvent command(wxEVT_MENU, wxID_COPY);
        command.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(command);
    };
    const auto clipboardText = [] {
        wxTextDataObject text;
        const wxClipboardLocker clipboard;
        return !clipboard || !wxTheClipboard->GetData(text) ? wxString("(none)") : text.GetText();
    };
    Highlight(dialog, RowOfName(dialog, "Session 2"));
    copy();
    EXPECT_EQ(clipboardText(), "https://w.example/\n");

    m_fixture.AddSession("bad.session", SessionFileText("Bad", "1338700000000", "({"));
    wxCommandEvent refresh(wxEVT_MENU, wxID_REFRESH);
    dialog.ProcessWindowEvent(refresh);
    Highlight(dialog, RowOfName(dialog, "Bad"));
    ImportReport report;
    wxTEST_DIALOG(copy(), ExpectImportReport(report));
    EXPECT_TRUE(report.message.Contains("Bad")) << report.message;
    EXPECT_EQ(report.style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
    EXPECT_EQ(clipboardText(), "https://w.example/\n");
}

// The dialog grows with its list; closed, it comes back where it was, as
// large as it was.
TEST_F(MainDialogListTest, TheWindowComesBackAtItsSizeAndPlace)
{
    // Closed as the user closes it: destroyed, which saves where it was.
    auto* first = new MainDialogProbe;
    first->m_notebook->SetSelection(1);
    ShowOnScreen(first);
    const wxSize listSize = first->m_sessionList->GetSize();
    const wxRect resized(40, 30, first->GetSize().x + 200, first->GetSize().y + 150);
    first->SetSize(resized);
    ASSERT_TRUE(WaitFor([&] { return first->GetScreenRect() == resized; }));
    EXPECT_TRUE(
        WaitFor([&] { return first->m_sessionList->GetSize() == listSize + wxSize(200, 150); }));
    first->Destroy();
    ProcessPendingEvents();

    auto* again = new MainDialogProbe;
    ShowOnScreen(again);
    EXPECT_TRUE(WaitFor([&] { return again->GetScreenRect() == resized; }))
        << again->GetScreenRect().x << "," << again->GetScreenRect().y << " " << again->GetSize().x
        << "x" << again->GetSize().y;
    again->Destroy();
    ProcessPendingEvents();
}

} // namespace
