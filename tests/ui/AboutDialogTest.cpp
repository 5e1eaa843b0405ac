/*
 * Tests the About dialog through AboutDialogProbe, whose members are the dialog's controls. The
 * tests check its title, fixed size and style, each label's text and font, the two bitmaps and the
 * cursor over the banner. They also check where things sit once it is shown. The screen tests
 * first call ShowOnScreen, then measure sizes and positions after layout. The last test builds
 * AboutDialogBase alone to show that its logo lets a click go on.
 */
#include <algorithm>

#include "DialogProbes.h"
#include "GuiTest.h"

using namespace vandrel;

namespace {
class AboutDialogTest : public GuiTest
{
protected:
    // Constructed anew for each test, so no test sees another's changes to the dialog.
    AboutDialogProbe dialog;
};

TEST_F(AboutDialogTest, IsAFixedSizeWindowTitledAboutVandrel)
{
    EXPECT_EQ(dialog.GetTitle(), "About Vandrel");
    EXPECT_EQ(dialog.GetSize(), wxSize(526, 279));
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog.HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(dialog.m_aboutOkButton->GetId(), wxID_OK);
    // Both sides pass through wxStripMenuCodes, so a mnemonic marker in the button's label does
    // not break the match with the stock OK label.
    EXPECT_EQ(wxStripMenuCodes(dialog.m_aboutOkButton->GetLabel()),
              wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS));
}

TEST_F(AboutDialogTest, ShowsItsTextsAsWritten)
{
    const struct
    {
        wxStaticText* text;
        const char* expected;
    } cases[] = {
        {dialog.m_titleText, "Vandrel"},
        {dialog.m_aboutLabel, "About:"},
        {dialog.m_descriptionText,
         "A utility to import saved browsing sessions from Firefox (Session Manager) to Chrome "
         "(Session Buddy)."},
        {dialog.m_versionLabel, "Version:"},
        {dialog.m_versionText, "v0.1      06/10/2011"},
        {dialog.m_usageLabel, "Usage:"},
        {dialog.m_usageNumber1, "1."},
        {dialog.m_usageStep1, "Locate stored sessions if not found automatically."},
        {dialog.m_usageNumber2, "2."},
        {dialog.m_usageStep2,
         "Optionally select individual sessions to import under the sessions tab. Note: All are "
         "selected by default."},
        {dialog.m_usageNumber3, "3."},
        {dialog.m_usageStep3, "Hit OK to import."},
    };
    for (const auto& c : cases) {
        // Wrapping breaks long texts into lines; the words stay the same.
        wxString shown = c.text->GetLabel();
        // Line breaks become single spaces, so a label wrapped at any width still matches the text
        // as written.
        shown.Replace("\n", " ");
        EXPECT_EQ(shown, c.expected);
    }
}

TEST_F(AboutDialogTest, TitleIs11PointAndCaptionsBold)
{
    // The version text stands for the plain font, and the last check ties that font to the
    // dialog's own, so the rows built from it test against what the dialog sets.
    const wxFont defaultFont = dialog.m_versionText->GetFont();
    const struct
    {
        wxStaticText* text;
        int pointSize;
        wxFontWeight weight;
    } cases[] = {
        {dialog.m_titleText, 11, wxFONTWEIGHT_NORMAL},
        {dialog.m_aboutLabel, wxNORMAL_FONT->GetPointSize(), wxFONTWEIGHT_BOLD},
        {dialog.m_versionLabel, wxNORMAL_FONT->GetPointSize(), wxFONTWEIGHT_BOLD},
        {dialog.m_usageLabel, wxNORMAL_FONT->GetPointSize(), wxFONTWEIGHT_BOLD},
        {dialog.m_descriptionText, defaultFont.GetPointSize(), wxFONTWEIGHT_NORMAL},
        {dialog.m_usageStep2, defaultFont.GetPointSize(), wxFONTWEIGHT_NORMAL},
        {dialog.m_usageNumber3, defaultFont.GetPointSize(), wxFONTWEIGHT_NORMAL},
    };
    for (const auto& c : cases) {
        const wxFont font = c.text->GetFont();
        EXPECT_EQ(font.GetPointSize(), c.pointSize) << c.text->GetLabel();
        EXPECT_EQ(font.GetWeight(), c.weight) << c.text->GetLabel();
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL) << c.text->GetLabel();
        EXPECT_FALSE(font.GetUnderlined()) << c.text->GetLabel();
    }
    EXPECT_EQ(defaultFont, dialog.GetFont());
}

TEST_F(AboutDialogTest, ShowsTheBannerAndEmblemAndAHandOverTheBanner)
{
    EXPECT_EQ(dialog.m_logoBitmap->GetBitmap().GetSize(), wxSize(163, 30));
    EXPECT_EQ(dialog.m_emblemBitmap->GetBitmap().GetSize(), wxSize(32, 32));
    const wxCursor cursor = dialog.m_logoBitmap->GetCursor();
    ASSERT_TRUE(cursor.IsOk());
    // GTK hands out one native cursor per shape and display.
    const wxCursor hand(wxCURSOR_HAND);
    // The hand must differ from the arrow, or the next check would pass even for a logo that keeps
    // the arrow cursor.
    ASSERT_NE(hand.GetCursor(), wxCursor(wxCURSOR_ARROW).GetCursor());
    EXPECT_EQ(cursor.GetCursor(), hand.GetCursor());
    // Only the logo sets a cursor; the dialog and the emblem leave theirs unset.
    EXPECT_FALSE(dialog.GetCursor().IsOk());
    EXPECT_FALSE(dialog.m_emblemBitmap->GetCursor().IsOk());
}

// On the screen it keeps its size, unless its texts need more room.
TEST_F(AboutDialogTest, GrowsOnTheScreenOnlyAsFarAsItsTextsNeed)
{
    ShowOnScreen(&dialog);
    // The design size is the floor: IncTo raises each side only where the best size is larger, so
    // a best size of 540x260 gives 540x279.
    wxSize expected(526, 279);
    expected.IncTo(dialog.GetBestSize());
    EXPECT_EQ(dialog.GetSize(), expected);
    const wxRect client(dialog.GetClientSize());
    const auto inside = [&](const wxWindow* child) {
        return client.Contains(child->GetRect());
    };
    // Children may still move after showing, so the test waits until all of them lie inside the
    // client area and then checks each one, naming any child left outside.
    WaitFor([&] {
        return std::all_of(dialog.GetChildren().begin(), dialog.GetChildren().end(), inside);
    });
    for (const wxWindow* child : dialog.GetChildren())
        EXPECT_TRUE(inside(child)) << child->GetLabel();
}

TEST_F(AboutDialogTest, BannerSitsLeftAndTheEmblemRight)
{
    ShowOnScreen(&dialog);
    const int width = dialog.GetClientSize().x;
    EXPECT_EQ(dialog.m_logoBitmap->GetPosition(), wxPoint(15, 15));
    // GetRight is the last pixel, width - 1, so this puts the emblem 15 pixels from the right
    // edge, matching the logo's 15 on the left.
    EXPECT_EQ(dialog.m_emblemBitmap->GetRect().GetRight(), width - 1 - 15);
    EXPECT_LT(dialog.m_titleText->GetRect().GetRight(), dialog.m_emblemBitmap->GetPosition().x);
    // The header line spans the client width less 10 pixels, 516 for a client area 526 wide.
    EXPECT_EQ(dialog.m_headerLine->GetSize().x, width - 10);
}

TEST_F(AboutDialogTest, OpensCentredOnItsParent)
{
    // The parent's centre is at (310, 310), from (100, 80) and 420x460; the dialog's centre must
    // be within one pixel of it, allowing for sizes halved with rounding.
    wxDialog parent(nullptr, wxID_ANY, "parent", wxPoint(100, 80), wxSize(420, 460));
    AboutDialogProbe about(&parent);
    const wxRect parentRect = parent.GetRect();
    EXPECT_NEAR(about.GetRect().GetX() + about.GetSize().x / 2,
                parentRect.GetX() + parentRect.GetWidth() / 2, 1);
    EXPECT_NEAR(about.GetRect().GetY() + about.GetSize().y / 2,
                parentRect.GetY() + parentRect.GetHeight() / 2, 1);
}

// The layout class lets a click on the logo go on; the behaviour class
// handles it itself (and opens the maker's page, see the input tests).
TEST_F(AboutDialogTest, OnlyTheLayoutClassLetsALogoClickGoOn)
{
    // The base class gets the same title, size and style as the dialog, so the result rests on its
    // handling of the click.
    AboutDialogBase base(nullptr, wxID_ANY, "About Vandrel", wxDefaultPosition, wxSize(526, 279),
                         wxDEFAULT_DIALOG_STYLE);
    wxWindow* baseLogo = FindChild<wxGenericStaticBitmap>(&base);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(baseLogo);
    // ProcessWindowEvent returns false when no handler kept the event, and a skipped event goes on
    // to whatever comes next.
    EXPECT_FALSE(baseLogo->ProcessWindowEvent(press));
    EXPECT_TRUE(press.GetSkipped());
}
} // namespace
