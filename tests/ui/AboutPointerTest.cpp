// The pointer the X server shows over the About dialog: a hand over the
// maker's logo, and only there.

#include <wx/frame.h>

#include "ScreenTest.h"

namespace {
class AboutPointerTest : public ScreenTest
{
};

TEST_F(AboutPointerTest, TheHandShowsOverTheLogoAlone)
{
    // What the hand looks like on this display: a window with that pointer.
    wxFrame handWindow(nullptr, wxID_ANY, "hand", wxPoint(0, 0), wxSize(80, 80), wxBORDER_NONE);
    handWindow.SetCursor(wxCursor(wxCURSOR_HAND));
    ShowOnScreen(&handWindow);
    AboutDialogProbe dialog;
    ShowOnScreen(&dialog);
    ASSERT_FALSE(dialog.GetScreenRect().Intersects(handWindow.GetScreenRect()));

    MoveTo(ScreenCentre(&handWindow));
    const PointerShape hand = m_screen.Pointer();
    MoveTo(dialog.GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    ASSERT_NE(m_screen.Pointer(), hand) << "the screen's own pointer is a hand";

    MoveTo(ScreenCentre(dialog.m_logoBitmap));
    EXPECT_TRUE(WaitFor([&] { return m_screen.Pointer() == hand; })) << "over the logo";

    const wxRect logo = dialog.m_logoBitmap->GetScreenRect();
    const struct
    {
        const char* where;
        wxPoint point;
    } elsewhere[] = {
        {"beside the logo", wxPoint(logo.GetRight() + 10, logo.GetTop() + logo.height / 2)},
        {"below the logo", wxPoint(logo.GetLeft() + logo.width / 2, logo.GetBottom() + 10)},
        {"the title", ScreenCentre(dialog.m_titleText)},
        {"the emblem", ScreenCentre(dialog.m_emblemBitmap)},
        {"the description", ScreenCentre(dialog.m_descriptionText)},
        {"the usage steps", ScreenCentre(dialog.m_usageStep2)},
    };
    for (const auto& place : elsewhere) {
        MoveTo(place.point);
        EXPECT_TRUE(WaitFor([&] { return m_screen.Pointer() != hand; })) << place.where;
        // Back over the logo in between, so that each place changes the pointer.
        MoveTo(ScreenCentre(dialog.m_logoBitmap));
        EXPECT_TRUE(WaitFor([&] { return m_screen.Pointer() == hand; })) << "over the logo";
    }
}
} // namespace
