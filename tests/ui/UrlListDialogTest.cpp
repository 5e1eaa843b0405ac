/*
 * Checks the URL list dialog through its probe: its title, opening size, minimum width and
 * read-only rich text, that SetText replaces the text, that the text alone takes extra room on
 * resize, and how URL events from the text control are handled. Each test gets a new dialog from
 * the fixture, and clicks are simulated by sending wxTextUrlEvent straight to the text control.
 */
#include <string>
#include <vector>

#include "DialogProbes.h"
#include "GuiTest.h"

using namespace vandrel;

namespace {
class UrlListDialogTest : public GuiTest
{
protected:
    UrlListDialogProbe dialog;

    // Sends the URL event the text control reports for a mouse event over
    // the characters from start up to end.
    void ReportUrlMouseEvent(wxEventType mouseType, long start, long end)
    {
        // Only the mouse event's type matters here; the URL event carries it so the handler can
        // tell a left press from other mouse activity.
        wxMouseEvent mouse(mouseType);
        wxTextUrlEvent event(dialog.m_urlTextCtrl->GetId(), mouse, start, end);
        event.SetEventObject(dialog.m_urlTextCtrl);
        // ProcessWindowEvent runs the text control's own handlers first and then lets the command
        // event go on to the dialog unless a handler stops it.
        dialog.m_urlTextCtrl->ProcessWindowEvent(event);
    }
};

TEST_F(UrlListDialogTest, IsAResizableUrlListWindowWithAReadOnlyText)
{
    EXPECT_EQ(dialog.GetTitle(), "URL List");
    EXPECT_EQ(dialog.GetSize(), wxSize(420, 460));
    EXPECT_EQ(dialog.GetMinSize(), wxSize(250, -1));
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.m_urlListLabel->GetLabel(),
              "List of URLs open in currently selected session.");

    wxTextCtrl* text = dialog.m_urlTextCtrl;
    EXPECT_TRUE(text->IsMultiLine());
    EXPECT_FALSE(text->IsEditable());
    for (long style : {wxTE_RICH, wxHSCROLL})
        EXPECT_TRUE(text->HasFlag(style)) << style;
    // The dialog makes the links: GTK's own cut addresses short.
    EXPECT_FALSE(text->HasFlag(wxTE_AUTO_URL));
    EXPECT_TRUE(text->IsEmpty());
}

TEST_F(UrlListDialogTest, SetTextReplacesTheWholeText)
{
    dialog.SetText("[Window0]\nhttps://a.example/\nhttps://b.example/\n");
    // The trailing newline leaves an empty fourth line after the header and the two addresses.
    EXPECT_EQ(dialog.m_urlTextCtrl->GetNumberOfLines(), 4);
    EXPECT_EQ(dialog.m_urlTextCtrl->GetLineText(1), "https://a.example/");
    dialog.SetText("Failed to read session");
    EXPECT_EQ(dialog.m_urlTextCtrl->GetValue(), "Failed to read session");
    dialog.SetText(wxEmptyString);
    EXPECT_TRUE(dialog.m_urlTextCtrl->IsEmpty());
}

TEST_F(UrlListDialogTest, TheTextFollowsTheWindowWhichKeepsAtLeast250PixelsWidth)
{
    ShowOnScreen(&dialog);
    const wxSize textSize = dialog.m_urlTextCtrl->GetSize();
    const wxSize labelSize = dialog.m_urlListLabel->GetSize();

    dialog.SetSize(620, 560);
    ASSERT_TRUE(WaitFor([&] { return dialog.m_urlTextCtrl->GetSize() != textSize; }));
    // The window grew by 200 by 100 from 420 by 460, and the text grew by exactly that, so it
    // takes all the extra room.
    EXPECT_EQ(dialog.m_urlTextCtrl->GetSize(), textSize + wxSize(200, 100));
    EXPECT_EQ(dialog.m_urlListLabel->GetSize(), labelSize);

    dialog.SetSize(100, 300);
    // The width is raised to the minimum of 250; the height of 300 stays, as the minimum's -1 sets
    // no height bound.
    EXPECT_EQ(dialog.GetSize(), wxSize(250, 300));
}

// Only a press of the left button opens the address, and exactly the
// characters the control reported.
TEST_F(UrlListDialogTest, OnlyALeftButtonPressOpensTheReportedAddress)
{
    dialog.SetText("Failed to read session\nhttps://a.example/one\nhttps://b.example/two?x=1\n");
    const long start = dialog.m_urlTextCtrl->GetValue().find("https://b");
    // end is start plus the 25 characters of the address.
    const long end = start + wxString("https://b.example/two?x=1").length();
    // If any of these types launched the browser, the list compared below would hold extra
    // entries.
    for (wxEventType ignored : {wxEVT_MOTION, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                                wxEVT_MIDDLE_DOWN, wxEVT_ENTER_WINDOW})
        ReportUrlMouseEvent(ignored, start, end);
    ReportUrlMouseEvent(wxEVT_LEFT_DOWN, start, end);

    ASSERT_TRUE(WaitForBrowserLaunches(1));
    EXPECT_EQ(BrowserLaunches(), std::vector<std::string>{"https://b.example/two?x=1"});
}

// The layout class lets URL events go on to the window; the behaviour class
// handles them itself.
TEST_F(UrlListDialogTest, OnlyTheLayoutClassLetsUrlEventsGoOn)
{
    UrlListDialogBase base(nullptr, wxID_ANY, "URL List", wxDefaultPosition, wxSize(420, 460),
                           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    for (wxDialog* window : {static_cast<wxDialog*>(&base), static_cast<wxDialog*>(&dialog)}) {
        int reachedWindow = 0;
        window->Bind(wxEVT_TEXT_URL, [&](wxTextUrlEvent&) { ++reachedWindow; });
        wxWindow* text = FindChild<wxTextCtrl>(window);
        // Even a motion over an empty range is stopped by the behaviour class, while the layout
        // class passes it to its window once.
        wxTextUrlEvent event(text->GetId(), wxMouseEvent(wxEVT_MOTION), 0, 0);
        event.SetEventObject(text);
        text->ProcessWindowEvent(event);
        EXPECT_EQ(reachedWindow, window == &base ? 1 : 0);
    }
}
} // namespace
