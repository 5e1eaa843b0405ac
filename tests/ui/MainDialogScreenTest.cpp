// The main dialog as the user sees and drives it on GTK: keys sent through
// the X server, the layout measured on the screen, the pictures it draws.

#include <algorithm>

#include <wx/display.h>

#include "MainDialogFixture.h"
#include "ScreenTest.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {
// The main dialog listing the sessions of a folder of its own.
class MainDialogScreenTest : public ScreenTest
{
protected:
    void ListSessions(int count)
    {
        WriteSessions(m_sessions, count);
        dialog.m_firefoxPathText->SetValue(wxString::FromUTF8(m_sessions.string()));
    }

    // The picture of a row's check box, at the row's left end, as the
    // screen shows it.
    wxImage CheckBoxPicture(int row)
    {
        const wxPoint rowPoint = ScreenPointOfRow(dialog.m_sessionList, row);
        return m_screen.Grab(
            wxRect(dialog.m_sessionList->GetScreenPosition().x, rowPoint.y - 8, 30, 16));
    }

    TempDir m_temp;
    const fs::path m_sessions = m_temp / "sessions";
    MainDialogProbe dialog;
};

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
        && std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

TEST_F(MainDialogScreenTest, SpaceTogglesTheHighlightedRowsCheckBox)
{
    ListSessions(3);
    dialog.m_notebook->SetSelection(1);
    ShowOnScreen(&dialog);
    ClickAt(ScreenPointOfRow(dialog.m_sessionList, 1));
    ASSERT_TRUE(WaitFor([&] { return dialog.m_sessionList->HighlightedRow() == 1; }));
    const wxImage checked = CheckBoxPicture(1);
    ASSERT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, true, true}));

    PressKey(WXK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return !dialog.m_sessionList->IsRowChecked(1); }));
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(WaitFor([&] { return !SamePixels(CheckBoxPicture(1), checked); }));

    PressKey(WXK_SPACE);
    EXPECT_TRUE(WaitFor([&] { return SamePixels(CheckBoxPicture(1), checked); }));
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(dialog.m_sessionList->HighlightedRow(), 1);
}

// Escape does what the close box does: the window goes and View URLs brings
// it back where it was. The main dialog, whose Escape would cancel it, stays.
TEST_F(MainDialogScreenTest, EscapeClosesTheUrlListAsItsCloseBoxDoes)
{
    ListSessions(2);
    dialog.m_notebook->SetSelection(1);
    ShowOnScreen(&dialog);
    Highlight(dialog, 0);
    Click(dialog.m_viewUrlsButton);
    UrlListDialog* urls = UrlWindow(dialog);
    ASSERT_TRUE(WaitFor([&] { return m_screen.IsWindowShown("URL List"); }));
    const wxPoint shownAt = urls->GetPosition();

    ClickAt(ScreenCentre(urls));
    PressKey(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !m_screen.IsWindowShown("URL List"); }));
    EXPECT_FALSE(urls->IsShown());
    EXPECT_TRUE(m_screen.IsWindowShown("Vandrel"));

    Click(dialog.m_viewUrlsButton);
    EXPECT_TRUE(WaitFor([&] { return m_screen.IsWindowShown("URL List"); }));
    EXPECT_EQ(urls->GetPosition(), shownAt);
}

// On the screen no button is narrower than its label needs: the dialog
// opens at its best size where that is larger than 420x460, centred, and a
// long session name does not widen it. The URL list opens just right of it.
TEST_F(MainDialogScreenTest, OpensLargeEnoughForItsButtonsAndCentred)
{
    WriteSessions(m_sessions, 1);
    WriteFile(m_sessions / "long.session",
              SessionFileText(std::string(300, 'w'), "1338700000000", "{}"));
    dialog.m_firefoxPathText->SetValue(wxString::FromUTF8(m_sessions.string()));
    ASSERT_EQ(dialog.m_sessionList->RowCount(), 2u);
    dialog.m_notebook->SetSelection(1);
    ShowOnScreen(&dialog);

    wxSize expected(420, 460);
    expected.IncTo(dialog.GetBestSize());
    EXPECT_TRUE(WaitFor([&] { return dialog.GetSize() == expected; })) << dialog.GetSize().x;
    // A long name does not widen it: the columns take the room their titles and
    // usual values need, and the name column 250 pixels.
    EXPECT_LT(expected.x, 800);
    for (wxButton* button :
         {dialog.m_selectNoneButton, dialog.m_selectAllButton, dialog.m_viewUrlsButton,
          dialog.m_okButton, dialog.m_cancelButton, dialog.m_helpButton})
        EXPECT_GE(button->GetSize().x, button->GetBestSize().x) << button->GetLabel();
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxPoint centred = screen.GetPosition() + (screen.GetSize() - dialog.GetSize()) / 2;
    EXPECT_NEAR(dialog.GetPosition().x, centred.x, 1);
    EXPECT_NEAR(dialog.GetPosition().y, centred.y, 1);

    Click(dialog.m_viewUrlsButton);
    ASSERT_TRUE(WaitFor([&] { return m_screen.IsWindowShown("URL List"); }));
    EXPECT_EQ(UrlWindow(dialog)->GetScreenRect().GetLeft(), dialog.GetScreenRect().GetRight() + 1);
}

// All of a large folder is listed, every row checked, and the list on the
// screen shows its first rows.
TEST_F(MainDialogScreenTest, ListsAndChecksTwoThousandSessions)
{
    ListSessions(2000);
    std::vector<wxString> rows = RowTexts(dialog.m_sessionList);
    std::sort(rows.begin(), rows.end());
    std::vector<wxString> expected;
    for (int i = 1; i <= 2000; ++i)
        expected.push_back(wxString::Format("Session %d", i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(CheckMarks(dialog.m_sessionList), std::vector<bool>(2000, true));

    dialog.m_notebook->SetSelection(1);
    ShowOnScreen(&dialog);
    EXPECT_GE(dialog.m_sessionList->GetCountPerPage(), 5);
    // The first row's text is drawn.
    const wxPoint firstRow = ScreenPointOfRow(dialog.m_sessionList, 0);
    const int left = dialog.m_sessionList->GetScreenPosition().x;
    EXPECT_TRUE(WaitFor([&] {
        return DarkRowsCentre(
                   m_screen.Grab(wxRect(left + 30, firstRow.y - 8, firstRow.x - left, 16)))
            >= 0;
    }));
}

// The fields show only the end of a long path; the tooltip holds all of it,
// after a change made by the program as after typing, and the tooltip that
// shows on the screen when the pointer rests on the field grows with it.
TEST_F(MainDialogScreenTest, EachPathFieldsTooltipHoldsItsWholePath)
{
    ShowOnScreen(&dialog);
    const wxPoint away = ScreenCentre(dialog.m_notebook) + wxPoint(0, 120);
    const auto shownTooltip = [&](wxTextCtrl* field) {
        MoveTo(away);
        EXPECT_TRUE(WaitFor([&] { return m_screen.ShownPopups().empty(); }));
        MoveTo(ScreenCentre(field));
        EXPECT_TRUE(WaitFor([&] { return m_screen.ShownPopups().size() == 1; }));
        const std::vector<wxRect> popups = m_screen.ShownPopups();
        return popups.empty() ? wxRect() : popups.front();
    };
    const wxString deep =
        wxString::FromUTF8((m_temp / "a folder" / "and one inside it" / "sessions").string());
    for (wxTextCtrl* field : {dialog.m_firefoxPathText, dialog.m_chromePathText}) {
        field->SetValue(deep);
        EXPECT_EQ(field->GetToolTipText(), deep);
        const wxRect shortTip = shownTooltip(field);

        ClickAt(ScreenCentre(field));
        field->SetInsertionPointEnd();
        m_input.Text("/more-than-twenty-letters");
        const wxString typed = deep + "/more-than-twenty-letters";
        ASSERT_TRUE(WaitFor([&] { return field->GetValue() == typed; }));
        EXPECT_EQ(field->GetToolTipText(), typed);
        EXPECT_GT(shownTooltip(field).width, shortTip.width + 50);
    }
}

class StoreRowScreenTest : public ScreenTest
{
protected:
    MainDialogBaseProbe dialog;
};

// Each store's row on GTK: the field as high as the toolkit draws a field,
// and the pictures, the field and Browse... on one centre line; the field's
// text and the button's label stand at the same height on the screen.
TEST_F(StoreRowScreenTest, FieldsPicturesAndBrowseButtonsShareOneLine)
{
    ShowOnScreen(&dialog);
    dialog.m_okButton->SetFocus();
    const struct
    {
        wxWindow* logo;
        wxWindow* status;
        wxTextCtrl* field;
        wxButton* browse;
    } rows[] = {
        {dialog.m_firefoxLogoBitmap, dialog.m_firefoxStatusBitmap, dialog.m_firefoxPathText,
         dialog.m_firefoxBrowseButton},
        {dialog.m_chromeLogoBitmap, dialog.m_chromeStatusBitmap, dialog.m_chromePathText,
         dialog.m_chromeBrowseButton},
    };
    for (const auto& row : rows) {
        // The same text in both, so that the same glyphs are compared.
        row.field->ChangeValue(row.browse->GetLabel());
        EXPECT_GE(row.field->GetSize().y, std::max(20, row.field->GetBestSize().y));
        const double centre =
            row.field->GetScreenRect().GetTop() + (row.field->GetSize().y - 1) / 2.0;
        for (wxWindow* control : {row.logo, row.status, static_cast<wxWindow*>(row.browse)})
            EXPECT_NEAR(control->GetScreenRect().GetTop() + (control->GetSize().y - 1) / 2.0,
                        centre, 1)
                << control->GetLabel();

        ASSERT_TRUE(WaitFor(
            [&] { return DarkRowsCentre(m_screen.Grab(row.field->GetScreenRect())) >= 0; }));
        const double fieldText = row.field->GetScreenRect().GetTop()
            + DarkRowsCentre(m_screen.Grab(row.field->GetScreenRect()));
        const double buttonLabel = row.browse->GetScreenRect().GetTop()
            + DarkRowsCentre(m_screen.Grab(row.browse->GetScreenRect()));
        EXPECT_NEAR(fieldText, buttonLabel, 1);
    }
}
} // namespace

// What the list does for the keys and the pointer: a letter goes to the next
// name that starts with it, F5 lists the folder afresh, and the row under the
// pointer tells its whole name and its file.
TEST_F(MainDialogScreenTest, TypeAheadRefreshKeyAndRowTooltips)
{
    fs::create_directories(m_sessions);
    for (const char* name : {"Apple", "Banana", "Cherry"})
        WriteFile(m_sessions / (std::string(name) + ".session"),
                  SessionFileText(name, "1338700000000", "{}"));
    dialog.m_firefoxPathText->SetValue(wxString::FromUTF8(m_sessions.string()));
    dialog.m_notebook->SetSelection(1);
    ShowOnScreen(&dialog);
    ClickAt(ScreenPointOfRow(dialog.m_sessionList, 0));
    ASSERT_TRUE(WaitFor([&] { return dialog.m_sessionList->HighlightedRow() == 0; }));

    PressKey('C');
    EXPECT_TRUE(WaitFor([&] { return dialog.m_sessionList->HighlightedRow() == 2; }));

    WriteFile(m_sessions / "avocado.session", SessionFileText("Avocado", "1338700000000", "{}"));
    PressKey(WXK_F5);
    EXPECT_TRUE(WaitFor([&] { return dialog.m_sessionList->RowCount() == 4; }));
    EXPECT_EQ(RowTexts(dialog.m_sessionList),
              (std::vector<wxString>{"Apple", "Avocado", "Banana", "Cherry"}));

    MoveTo(ScreenPointOfRow(dialog.m_sessionList, 2));
    const wxString expected =
        "Banana\n" + wxString::FromUTF8((m_sessions / "Banana.session").string());
    EXPECT_TRUE(WaitFor([&] {
        for (const wxWindow* child : dialog.m_sessionList->GetChildren())
            if (child->GetToolTipText() == expected)
                return true;
        return false;
    }));
}
