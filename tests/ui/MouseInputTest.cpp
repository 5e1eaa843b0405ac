// Real mouse and keyboard input through the X server (XTest). These tests
// move the one pointer of the display, so ctest runs them one at a time.

#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "DialogProbes.h"
#include "GuiTest.h"
#include "ui/MakerWebPage.h"

using namespace vandrel;

namespace {
class MouseInputTest : public GuiTest
{
protected:
    wxUIActionSimulator input;

    void Click(const wxPoint& where, int button = wxMOUSE_BTN_LEFT)
    {
        input.MouseMove(where);
        ProcessPendingEvents();
        input.MouseClick(button);
        ProcessPendingEvents();
    }
};

// Where on the screen the character at position lies in a text control.
wxPoint ScreenPointOfCharacter(wxTextCtrl* text, long position)
{
    const wxPoint topLeft = text->PositionToCoords(position);
    return text->ClientToScreen(topLeft + wxPoint(2, text->GetCharHeight() / 2));
}

TEST_F(MouseInputTest, LeftClickOnAnAddressOpensExactlyThatAddress)
{
    UrlListDialogProbe dialog;
    dialog.SetText("[Window0]\nhttps://a.example/one\n[Window1]\nhttps://b.example/two?x=1&y=2\n");
    ShowOnScreen(&dialog);
    wxTextCtrl* text = dialog.m_urlTextCtrl;
    const long second = text->GetValue().find("https://b");
    const wxPoint onSecond = ScreenPointOfCharacter(text, second + 10);

    // Moving over the address and pressing the middle button open nothing;
    // had they, their launches would be recorded before the click's.
    input.MouseMove(ScreenPointOfCharacter(text, second + 2));
    ProcessPendingEvents();
    Click(onSecond, wxMOUSE_BTN_MIDDLE);
    Click(onSecond);

    ASSERT_TRUE(WaitForBrowserLaunches(1));
    EXPECT_EQ(BrowserLaunches(), std::vector<std::string>{"https://b.example/two?x=1&y=2"});
}

// An address is one link whatever characters it holds: a click on its last
// character opens all of it.
TEST_F(MouseInputTest, ALinkIsTheWholeAddress)
{
    const std::vector<std::string> addresses = {
        "https://en.wikipedia.org/wiki/Crash_(computing)",
        "https://a.example/ends/with/a/stop.",
        "https://b.example/?q='quoted'&r=[1]",
    };
    UrlListDialogProbe dialog;
    wxString text = "[Window0]\n";
    for (const std::string& address : addresses)
        text << address << "\n";
    dialog.SetText(text);
    ShowOnScreen(&dialog);
    std::vector<std::string> expected;
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        const long end = dialog.m_urlTextCtrl->GetValue().find(address) + address.length();
        Click(ScreenPointOfCharacter(dialog.m_urlTextCtrl, end - 1));
        expected.push_back(address);
        ASSERT_TRUE(WaitForBrowserLaunches(expected.size()));
        EXPECT_EQ(BrowserLaunches(), expected);
    }
}

TEST_F(MouseInputTest, ClickingPlainTextOpensNothing)
{
    UrlListDialogProbe dialog;
    dialog.SetText("Failed to read session\nhttps://a.example/\n");
    ShowOnScreen(&dialog);
    wxTextCtrl* text = dialog.m_urlTextCtrl;

    Click(ScreenPointOfCharacter(text, 3));
    // The address is the sentinel: once its launch is seen, an earlier one
    // would have been seen too.
    Click(ScreenPointOfCharacter(text, text->GetValue().find("https://") + 4));
    ASSERT_TRUE(WaitForBrowserLaunches(1));
    EXPECT_EQ(BrowserLaunches(), std::vector<std::string>{"https://a.example/"});
}

TEST_F(MouseInputTest, TheUserCannotChangeTheText)
{
    UrlListDialogProbe dialog;
    dialog.SetText("line one\n");
    ShowOnScreen(&dialog);
    int keysReceived = 0;
    dialog.m_urlTextCtrl->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        ++keysReceived;
        event.Skip();
    });
    Click(ScreenPointOfCharacter(dialog.m_urlTextCtrl, 4));
    dialog.m_urlTextCtrl->SetFocus();
    input.Text("typed");
    input.Char(WXK_BACK);
    input.Char(WXK_DELETE);
    input.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return keysReceived >= 8; }));
    EXPECT_EQ(dialog.m_urlTextCtrl->GetValue(), "line one\n");
}

TEST_F(MouseInputTest, ClickingTheLogoOpensTheMakersPageAndKeepsTheDialogOpen)
{
    AboutDialogProbe dialog;
    ShowOnScreen(&dialog);

    Click(ScreenCentre(dialog.m_titleText));
    Click(ScreenCentre(dialog.m_emblemBitmap));
    Click(ScreenCentre(dialog.m_descriptionText));
    Click(ScreenCentre(dialog.m_logoBitmap));
    ASSERT_TRUE(WaitForBrowserLaunches(1));
    EXPECT_TRUE(dialog.IsShown());

    Click(ScreenCentre(dialog.m_logoBitmap) + wxPoint(60, 0));
    ASSERT_TRUE(WaitForBrowserLaunches(2));
    EXPECT_EQ(BrowserLaunches(), (std::vector<std::string>{kMakerWebPage, kMakerWebPage}));
    EXPECT_TRUE(dialog.IsShown());
}
} // namespace
