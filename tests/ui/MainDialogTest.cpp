/*
 * Tests the main dialog through MainDialogProbe: its title, size, resize border and the four 32 by
 * 32 pictures it starts with, and the URL list window it owns, which starts hidden. They also
 * check that the Cancel button and Close each destroy the dialog, and that Help shows the About
 * dialog modally with the main dialog as its parent. The GuiTest helpers ShowOnScreen, WaitFor and
 * FindChild put windows on screen, wait for effects that come later and find owned windows.
 */
#include <functional>

#include <wx/weakref.h>

#include "DialogProbes.h"
#include "GuiTest.h"

using namespace vandrel;

namespace {
class MainDialogTest : public GuiTest
{
};

TEST_F(MainDialogTest, OpensWithTheBrowserLogosAndQuestionMarks)
{
    MainDialogProbe dialog;
    EXPECT_EQ(dialog.GetTitle(), "Vandrel");
    EXPECT_EQ(dialog.GetSize(), wxSize(420, 460));
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    for (wxStaticBitmap* picture : {dialog.m_firefoxLogoBitmap, dialog.m_firefoxStatusBitmap,
                                    dialog.m_chromeLogoBitmap, dialog.m_chromeStatusBitmap}) {
        EXPECT_TRUE(picture->GetBitmap().IsOk());
        EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(32, 32));
    }
    // Both status pictures show the same mark, the logos two others.
    const auto pixels = [](wxStaticBitmap* picture) {
        const wxImage image = picture->GetBitmap().ConvertToImage();
        // Copies the RGB bytes of a 32 by 32 picture, 32*32*3 = 3072, so that two pictures can be
        // compared by content; the size check above makes that length valid.
        return std::vector<unsigned char>(image.GetData(), image.GetData() + 32 * 32 * 3);
    };
    EXPECT_EQ(pixels(dialog.m_firefoxStatusBitmap), pixels(dialog.m_chromeStatusBitmap));
    EXPECT_NE(pixels(dialog.m_firefoxLogoBitmap), pixels(dialog.m_chromeLogoBitmap));
    EXPECT_NE(pixels(dialog.m_firefoxLogoBitmap), pixels(dialog.m_firefoxStatusBitmap));
}

TEST_F(MainDialogTest, OwnsAHiddenUrlListWindow)
{
    MainDialogProbe dialog;
    const auto* urls = FindChild<UrlListDialog>(&dialog);
    ASSERT_NE(urls, nullptr);
    EXPECT_EQ(urls->GetTitle(), "URL List");
    EXPECT_FALSE(urls->IsShown());
}

// Cancel and the close box destroy the dialog (together with the URL list
// window it owns); the library deletes it at idle time.
TEST_F(MainDialogTest, CancelAndCloseDestroyTheDialog)
{
    // Each way of closing runs on a fresh dialog, since the one before it has been destroyed.
    const std::function<void(MainDialogProbe&)> ways[] = {
        [](MainDialogProbe& dialog) {
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(dialog.m_cancelButton);
            dialog.m_cancelButton->ProcessWindowEvent(click);
        },
        [](MainDialogProbe& dialog) { dialog.Close(); },
    };
    for (const auto& close : ways) {
        auto* dialog = new MainDialogProbe;
        ShowOnScreen(dialog);
        // Counted after ShowOnScreen, so the count includes both the dialog and its URL list
        // window; that is why two fewer are expected afterwards.
        const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
        // The weak reference becomes null when the dialog is deleted, so the wait can poll it
        // without touching a deleted object.
        wxWeakRef<wxDialog> alive(dialog);
        close(*dialog);
        EXPECT_TRUE(WaitFor([&] { return !alive; }));
        EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore - 2);
    }
}

TEST_F(MainDialogTest, HelpShowsTheAboutDialogModallyOverTheMainDialog)
{
    MainDialogProbe dialog;
    ShowOnScreen(&dialog);
    wxWindow* aboutParent = nullptr;
    // Under wxTEST_DIALOG, the modal display of an AboutDialog is caught and OnInvoked runs in its
    // place; returning wxID_OK ends that modal display.
    class ExpectAbout : public wxExpectModalBase<AboutDialog, ExpectAbout>
    {
    public:
        explicit ExpectAbout(wxWindow*& parent) : m_parent(parent) {}

    protected:
        int OnInvoked(AboutDialog* about) const override
        {
            m_parent = about->GetParent();
            return wxID_OK;
        }

    private:
        // Refers to the test's local variable, so the parent seen during the modal display can
        // still be checked after it ends.
        wxWindow*& m_parent;
    };
    const auto pressHelp = [&] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
        click.SetEventObject(dialog.m_helpButton);
        dialog.m_helpButton->ProcessWindowEvent(click);
    };
    wxTEST_DIALOG(pressHelp(), ExpectAbout(aboutParent));
    EXPECT_EQ(aboutParent, &dialog);
    // Closing the About dialog must leave the main dialog shown.
    EXPECT_TRUE(dialog.IsShown());
}
} // namespace
