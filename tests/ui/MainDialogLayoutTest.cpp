/*
 * Checks the main dialog's layout class: its size and limits, its two pages, its labels and button
 * row, its empty starting state, where rows sit, how extra room is shared, and how control events
 * reach its handlers. Each fixture builds one dialog per test. The geometry tests call
 * ShowOnScreen first so that the sizers have placed the controls, and they wait with WaitFor after
 * a resize until the new layout shows. RecordingDialog logs each handler it reaches and still runs
 * the base handler; MainDialogEventTest sends events to controls and checks both that log and that
 * each event still reaches the dialog.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/display.h>
#include <wx/stockitem.h>

#include "DialogProbes.h"
#include "GuiTest.h"

using namespace vandrel;

namespace {
class MainDialogLayoutTest : public GuiTest
{
protected:
    MainDialogBaseProbe dialog;
};

// The centre is the client area's origin plus half the room left over: on a 1920 by 1040 client
// area at the origin, that is ((1920 - 420) / 2, (1040 - 460) / 2) = (750, 290). The tolerance of
// 1 covers an odd difference that is halved with integer division.
TEST_F(MainDialogLayoutTest, OpensAt420By460CentredOnTheScreenAndResizable)
{
    EXPECT_EQ(dialog.GetTitle(), "Vandrel");
    EXPECT_EQ(dialog.GetSize(), wxSize(420, 460));
    EXPECT_EQ(dialog.GetMinSize(), wxSize(420, 270));
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));

    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxPoint centred = screen.GetPosition() + (screen.GetSize() - dialog.GetSize()) / 2;
    EXPECT_NEAR(dialog.GetPosition().x, centred.x, 1);
    EXPECT_NEAR(dialog.GetPosition().y, centred.y, 1);
}

TEST_F(MainDialogLayoutTest, CannotBeMadeSmallerThan420By270)
{
    // A size below the minimum on both axes is raised to the minimum, 420 by 270, and is not kept.
    dialog.SetSize(100, 100);
    EXPECT_EQ(dialog.GetSize(), wxSize(420, 270));
}

TEST_F(MainDialogLayoutTest, HasTheLocationsAndSessionsPagesWithLocationsInFront)
{
    ASSERT_EQ(dialog.m_notebook->GetPageCount(), 2u);
    EXPECT_EQ(dialog.m_notebook->GetPageText(0), "Locations");
    EXPECT_EQ(dialog.m_notebook->GetPageText(1), "Sessions");
    EXPECT_EQ(dialog.m_notebook->GetPage(0), dialog.m_locationsPanel);
    EXPECT_EQ(dialog.m_notebook->GetPage(1), dialog.m_sessionsPanel);
    EXPECT_EQ(dialog.m_notebook->GetSelection(), 0);
}

TEST_F(MainDialogLayoutTest, LabelsAndButtonsReadAsWritten)
{
    // The expected parent shows which page each control is on; Export... has the dialog itself as
    // its parent because it sits in the button row and not on a page.
    const struct
    {
        wxWindow* control;
        wxWindow* page;
        const char* label;
    } cases[] = {
        {dialog.m_firefoxStoreLabel, dialog.m_locationsPanel, "Firefox Session Manager Store:"},
        {dialog.m_firefoxBrowseButton, dialog.m_locationsPanel, "Browse..."},
        {dialog.m_keyStoreLabel, dialog.m_locationsPanel, "Key store:"},
        {dialog.m_keyStoreBrowseButton, dialog.m_locationsPanel, "Browse..."},
        {dialog.m_chromeStoreLabel, dialog.m_locationsPanel, "Chrome Session Buddy Store:"},
        {dialog.m_chromeBrowseButton, dialog.m_locationsPanel, "Browse..."},
        {dialog.m_selectNoneButton, dialog.m_sessionsPanel, "Select None"},
        {dialog.m_selectAllButton, dialog.m_sessionsPanel, "Select All"},
        {dialog.m_viewUrlsButton, dialog.m_sessionsPanel, "View URLs for Highlighted"},
        {dialog.m_closedCheckBox, dialog.m_sessionsPanel, "Include closed windows and tabs"},
        {dialog.m_chromeHintText, dialog.m_locationsPanel,
         "Not found - use Export... for today's Session Buddy"},
        {dialog.m_exportButton, &dialog, "Export..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->GetLabel(), c.label);
        EXPECT_EQ(c.control->GetParent(), c.page) << c.label;
    }
}

TEST_F(MainDialogLayoutTest, ButtonRowIsOkCancelHelpWithStockLabels)
{
    const struct
    {
        wxButton* button;
        wxWindowID id;
    } cases[] = {
        {dialog.m_okButton, wxID_OK},
        {dialog.m_cancelButton, wxID_CANCEL},
        {dialog.m_helpButton, wxID_HELP},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->GetId(), c.id);
        EXPECT_EQ(c.button->GetParent(), &dialog);
        // wxStripMenuCodes removes the mnemonic markers, so the label can be compared with the
        // plain stock label.
        EXPECT_EQ(wxStripMenuCodes(c.button->GetLabel()), wxGetStockLabel(c.id, wxSTOCK_NOFLAGS));
    }
}

TEST_F(MainDialogLayoutTest, StartsWithEmptyFieldsPicturesAndList)
{
    for (wxTextCtrl* field :
         {dialog.m_firefoxPathText, dialog.m_keyStorePathText, dialog.m_chromePathText}) {
        // Each path field starts empty but editable, on a single line.
        EXPECT_TRUE(field->IsEmpty());
        EXPECT_TRUE(field->IsEditable());
        EXPECT_FALSE(field->IsMultiLine());
        // 20 pixels, or the toolkit's own height for a field where larger.
        EXPECT_EQ(field->GetMinSize().y, std::max(20, field->GetBestSize().y));
    }
    for (wxStaticBitmap* picture : {dialog.m_firefoxLogoBitmap, dialog.m_firefoxStatusBitmap,
                                    dialog.m_chromeLogoBitmap, dialog.m_chromeStatusBitmap}) {
        // No picture is loaded at the start, yet each one keeps 32 by 32 pixels of room so that
        // the rows do not shift when it is loaded.
        EXPECT_FALSE(picture->GetBitmap().IsOk());
        EXPECT_EQ(picture->GetMinSize(), wxSize(32, 32));
    }
    // Empty stands for the default, which the field's hint names.
    EXPECT_EQ(dialog.m_keyStorePathText->GetHint(), "The sessions folder's profile");
    EXPECT_EQ(dialog.m_sessionList->RowCount(), 0u);
    EXPECT_FALSE(dialog.m_closedCheckBox->IsChecked());
}

// Returns where a control sits inside its dialog's client area.
wxRect RectInDialog(const wxWindow* control)
{
    // wxGetTopLevelParent takes a non-const pointer, so the const is cast away for this lookup
    // only.
    const wxWindow* dialog = wxGetTopLevelParent(const_cast<wxWindow*>(control));
    // Converting the screen position to the dialog's client coordinates makes these rectangles
    // comparable with each other, whatever the dialog's place on the screen.
    return wxRect(dialog->ScreenToClient(control->GetScreenPosition()), control->GetSize());
}

// Export... stands in the button row just left of Help, in the order of the
// row and of the Tab key, wherever the platform puts Help.
TEST_F(MainDialogLayoutTest, ExportStandsJustLeftOfHelp)
{
    // Positions only mean something once the dialog is shown and its sizers have run.
    ShowOnScreen(&dialog);
    std::vector<wxWindow*> row;
    // The row is read from the sizer that holds OK, and spacers are skipped because they have no
    // window, so "just left of Help" means the previous button, not a gap.
    for (const wxSizerItem* item : dialog.m_okButton->GetContainingSizer()->GetChildren())
        if (item->GetWindow())
            row.push_back(item->GetWindow());
    const auto help = std::find(row.begin(), row.end(), dialog.m_helpButton);
    // Help must not be first in the row, or the element before it would be read from outside the
    // row.
    ASSERT_NE(help, row.begin());
    EXPECT_EQ(*(help - 1), dialog.m_exportButton);
    // Sibling order follows creation order, which also sets the Tab order.
    EXPECT_EQ(dialog.m_exportButton->GetNextSibling(), dialog.m_helpButton);

    const wxRect exportRect = RectInDialog(dialog.m_exportButton);
    const wxRect helpRect = RectInDialog(dialog.m_helpButton);
    EXPECT_LT(exportRect.GetRight(), helpRect.GetLeft());
    EXPECT_EQ(exportRect.GetTop(), helpRect.GetTop());
    // Export... must not be squeezed below the width its label needs.
    EXPECT_GE(exportRect.GetWidth(), dialog.m_exportButton->GetBestSize().x);
}

// The key store's label, field and Browse... sit under the Session Manager
// field, lined up with it, above the Session Buddy block; Tab goes from the
// Session Manager block to them.
TEST_F(MainDialogLayoutTest, KeyStoreRowsLineUpUnderTheSessionManagerField)
{
    ShowOnScreen(&dialog);
    const wxRect firefoxField = RectInDialog(dialog.m_firefoxPathText);
    const wxRect keyStoreField = RectInDialog(dialog.m_keyStorePathText);
    const wxRect keyStoreLabel = RectInDialog(dialog.m_keyStoreLabel);
    // The key store field starts at the same x as the Session Manager field and has the same
    // width.
    EXPECT_EQ(keyStoreField.x, firefoxField.x);
    EXPECT_EQ(keyStoreField.width, firefoxField.width);
    EXPECT_EQ(keyStoreLabel.x, RectInDialog(dialog.m_firefoxStoreLabel).x);
    EXPECT_GT(keyStoreLabel.y, firefoxField.GetBottom());
    EXPECT_GT(keyStoreField.y, keyStoreLabel.GetBottom());
    EXPECT_LT(keyStoreField.GetBottom(), RectInDialog(dialog.m_chromeStoreLabel).y);
    EXPECT_EQ(RectInDialog(dialog.m_keyStoreBrowseButton).x,
              RectInDialog(dialog.m_firefoxBrowseButton).x);
    // Both sibling checks pin the Tab order: from the Session Manager's Browse... to the key store
    // label, then from the key store's Browse... on to the Session Buddy label.
    EXPECT_EQ(dialog.m_firefoxBrowseButton->GetNextSibling(), dialog.m_keyStoreLabel);
    EXPECT_EQ(dialog.m_keyStoreBrowseButton->GetNextSibling(), dialog.m_chromeStoreLabel);
}

TEST_F(MainDialogLayoutTest, WideningWidensOnlyTheFieldsListAndLine)
{
    ShowOnScreen(&dialog);
    const std::vector<wxWindow*> fixedWidth = {
        dialog.m_firefoxStoreLabel,   dialog.m_firefoxLogoBitmap,  dialog.m_firefoxStatusBitmap,
        dialog.m_firefoxBrowseButton, dialog.m_keyStoreLabel,      dialog.m_keyStoreBrowseButton,
        dialog.m_chromeStoreLabel,    dialog.m_chromeBrowseButton, dialog.m_okButton,
        dialog.m_cancelButton,        dialog.m_helpButton,         dialog.m_exportButton};
    std::vector<wxSize> fixedSizes;
    for (const wxWindow* control : fixedWidth)
        fixedSizes.push_back(control->GetSize());
    const int fieldWidth = dialog.m_firefoxPathText->GetSize().x;
    const int lineWidth = dialog.m_staticLine->GetSize().x;
    // The gap between OK and the right edge is measured now so that the test can check that the
    // button row stays anchored to the right after widening.
    const int okRightMargin = dialog.GetClientSize().x - RectInDialog(dialog.m_okButton).GetRight();

    dialog.SetSize(620, 460);
    // The new layout may only follow once events have run, so the test waits until the field width
    // has changed before it measures.
    ASSERT_TRUE(WaitFor([&] { return dialog.m_firefoxPathText->GetSize().x != fieldWidth; }));

    // Each of the three fields takes all 200 extra pixels, since each spans the full width.
    EXPECT_EQ(dialog.m_firefoxPathText->GetSize().x, fieldWidth + 200);
    EXPECT_EQ(dialog.m_keyStorePathText->GetSize().x, fieldWidth + 200);
    EXPECT_EQ(dialog.m_chromePathText->GetSize().x, fieldWidth + 200);
    EXPECT_EQ(dialog.m_staticLine->GetSize().x, lineWidth + 200);
    for (std::size_t i = 0; i < fixedWidth.size(); ++i)
        EXPECT_EQ(fixedWidth[i]->GetSize(), fixedSizes[i]) << fixedWidth[i]->GetLabel();
    EXPECT_EQ(dialog.GetClientSize().x - RectInDialog(dialog.m_okButton).GetRight(), okRightMargin);
}

TEST_F(MainDialogLayoutTest, ExtraHeightSpreadsTheStoresAndGrowsTheList)
{
    // From the height at which the Locations page has all the room it asks
    // for (MainDialog grows to it when shown).
    const int fitting = dialog.GetBestSize().y;
    // The dialog starts at its best height, so all extra height later comes from the 100 pixels
    // added below.
    dialog.SetSize(420, fitting);
    // The Sessions page is shown first, so that the list is measured in a laid-out page.
    dialog.m_notebook->SetSelection(1);
    ShowOnScreen(&dialog);
    const int listHeight = dialog.m_sessionList->GetSize().y;
    const int fieldHeight = dialog.m_firefoxPathText->GetSize().y;
    const int storeGap =
        RectInDialog(dialog.m_chromeStoreLabel).y - RectInDialog(dialog.m_firefoxStoreLabel).y;

    dialog.SetSize(420, fitting + 100);
    ASSERT_TRUE(WaitFor([&] { return dialog.m_sessionList->GetSize().y != listHeight; }));
    // The list takes all 100 extra pixels of height.
    EXPECT_EQ(dialog.m_sessionList->GetSize().y, listHeight + 100);
    // Select None stays at the page's left margin of 5 pixels.
    EXPECT_EQ(dialog.m_selectNoneButton->GetPosition().x, 5);

    // The Locations page is laid out only once it is selected, so the gap is waited for before it
    // is compared.
    dialog.m_notebook->SetSelection(0);
    ASSERT_TRUE(WaitFor([&] {
        return RectInDialog(dialog.m_chromeStoreLabel).y
            - RectInDialog(dialog.m_firefoxStoreLabel).y
            != storeGap;
    }));
    // Five items of equal proportion share the 100 pixels: the two stores
    // move 40 pixels apart (a spacer and a store block between them; the
    // key store's block takes no share).
    EXPECT_NEAR(RectInDialog(dialog.m_chromeStoreLabel).y
                    - RectInDialog(dialog.m_firefoxStoreLabel).y,
                storeGap + 40, 1);
    // The extra height goes to spacing only; fields keep their own height.
    EXPECT_EQ(dialog.m_firefoxPathText->GetSize().y, fieldHeight);
}

// The layout class with each handler recording its name before running the
// layout class's own handler.
class RecordingDialog : public MainDialogBaseProbe
{
public:
    // Handler names in the order they ran; tests clear it before each action.
    std::vector<std::string> calls;

protected:
// Each override records its own name, written out by the preprocessor, and then calls the base
// handler, so the layout class's own handling still runs.
#define VANDREL_RECORD(Handler, Event)       \
    void Handler(Event& event) override      \
    {                                        \
        calls.push_back(#Handler);           \
        MainDialogBaseProbe::Handler(event); \
    }
    VANDREL_RECORD(OnClose, wxCloseEvent)
    VANDREL_RECORD(OnFirefoxPathChanged, wxCommandEvent)
    VANDREL_RECORD(OnBrowseFirefox, wxCommandEvent)
    VANDREL_RECORD(OnBrowseKeyStore, wxCommandEvent)
    VANDREL_RECORD(OnChromePathChanged, wxCommandEvent)
    VANDREL_RECORD(OnBrowseChrome, wxCommandEvent)
    VANDREL_RECORD(OnSessionHighlighted, wxListEvent)
    VANDREL_RECORD(OnFilterChanged, wxCommandEvent)
    VANDREL_RECORD(OnRefresh, wxCommandEvent)
    VANDREL_RECORD(OnSelectNone, wxCommandEvent)
    VANDREL_RECORD(OnSelectAll, wxCommandEvent)
    VANDREL_RECORD(OnViewUrls, wxCommandEvent)
    VANDREL_RECORD(OnClosedChoiceChanged, wxCommandEvent)
    VANDREL_RECORD(OnCancel, wxCommandEvent)
    VANDREL_RECORD(OnHelp, wxCommandEvent)
    VANDREL_RECORD(OnOK, wxCommandEvent)
    VANDREL_RECORD(OnExport, wxCommandEvent)
#undef VANDREL_RECORD
};

class MainDialogEventTest : public GuiTest
{
protected:
    RecordingDialog dialog;
};

// Each control event reaches its handler, which lets it go on to the dialog.
TEST_F(MainDialogEventTest, EachControlEventReachesItsHandlerAndGoesOn)
{
    const struct
    {
        wxWindow* control;
        wxEventType type;
        const char* handler; // nullptr: no handler is connected
        int id = wxID_ANY;   // the control's own unless given
    } cases[] = {
        {dialog.m_firefoxPathText, wxEVT_TEXT, "OnFirefoxPathChanged"},
        {dialog.m_firefoxBrowseButton, wxEVT_BUTTON, "OnBrowseFirefox"},
        {dialog.m_keyStorePathText, wxEVT_TEXT, nullptr},
        {dialog.m_keyStoreBrowseButton, wxEVT_BUTTON, "OnBrowseKeyStore"},
        {dialog.m_chromePathText, wxEVT_TEXT, "OnChromePathChanged"},
        {dialog.m_chromeBrowseButton, wxEVT_BUTTON, "OnBrowseChrome"},
        {dialog.m_filterText, wxEVT_TEXT, "OnFilterChanged"},
        {dialog.m_sessionList, wxEVT_LIST_ITEM_SELECTED, "OnSessionHighlighted"},
        {dialog.m_sessionList, wxEVT_LIST_ITEM_CHECKED, nullptr},
        {dialog.m_sessionList, wxEVT_LIST_ITEM_ACTIVATED, nullptr},
        // F5, through the dialog's accelerator; no other menu command.
        {&dialog, wxEVT_MENU, "OnRefresh", wxID_REFRESH},
        {&dialog, wxEVT_MENU, nullptr, wxID_ABOUT},
        {dialog.m_selectNoneButton, wxEVT_BUTTON, "OnSelectNone"},
        {dialog.m_selectAllButton, wxEVT_BUTTON, "OnSelectAll"},
        {dialog.m_viewUrlsButton, wxEVT_BUTTON, "OnViewUrls"},
        {dialog.m_closedCheckBox, wxEVT_CHECKBOX, "OnClosedChoiceChanged"},
        {dialog.m_cancelButton, wxEVT_BUTTON, "OnCancel"},
        {dialog.m_helpButton, wxEVT_BUTTON, "OnHelp"},
        {dialog.m_okButton, wxEVT_BUTTON, "OnOK"},
        {dialog.m_exportButton, wxEVT_BUTTON, "OnExport"},
    };
    for (const auto& c : cases) {
        // Counts how often the event reaches the probe bound on the dialog; each case expects
        // exactly once.
        int reachedDialog = 0;
        auto probe = [&](wxCommandEvent& event) {
            ++reachedDialog;
            // Skip lets the event go on to any later handler after the probe.
            event.Skip();
        };
        // List events derive from wxCommandEvent, so one tag of that class also lets the probe
        // catch the list cases.
        const wxEventTypeTag<wxCommandEvent> type(c.type);
        dialog.Bind(type, probe);
        dialog.calls.clear();

        // The menu cases give their own id, since a command from the accelerator carries the
        // command's id and not the dialog's.
        const int id = c.id == wxID_ANY ? c.control->GetId() : c.id;
        // The list's handlers take its own event class.
        std::unique_ptr<wxCommandEvent> event = c.control == dialog.m_sessionList
            ? std::make_unique<wxListEvent>(c.type, id)
            : std::make_unique<wxCommandEvent>(c.type, id);
        event->SetEventObject(c.control);
        // ProcessWindowEvent runs the control's handlers and passes the event up to the dialog at
        // once, as a user action would.
        c.control->ProcessWindowEvent(*event);

        // Names the case in failure output by the control's label and the number of the event
        // type.
        const std::string what = c.control->GetLabel().utf8_string() + " "
            + std::to_string(static_cast<wxEventType>(c.type));
        // A null handler means that no handler may run, so the expected log is empty.
        EXPECT_EQ(dialog.calls,
                  c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{})
            << what;
        EXPECT_EQ(reachedDialog, 1) << what;
        // Unbinding before the next case makes each probe count only its own case's event.
        dialog.Unbind(type, probe);
    }
}

TEST_F(MainDialogEventTest, SettingAFieldInCodeRunsItsHandler)
{
    // SetValue sends a text event, unlike ChangeValue, so the handlers run in the order the fields
    // were set.
    dialog.m_chromePathText->SetValue("/some/folder");
    dialog.m_firefoxPathText->SetValue("/another/folder");
    EXPECT_EQ(dialog.calls,
              (std::vector<std::string>{"OnChromePathChanged", "OnFirefoxPathChanged"}));
}

// With only the layout class's handlers the library's default handling runs:
// closing the window becomes a Cancel, which hides a modeless dialog.
TEST_F(MainDialogEventTest, CloseGoesOnToTheDefaultDialogHandling)
{
    // The dialog is shown first so that closing it has a visible window to hide.
    ShowOnScreen(&dialog);
    dialog.Close();
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnClose", "OnCancel"}));
    // The dialog may hide only after pending events are handled, so the test waits for it rather
    // than checking at once.
    EXPECT_TRUE(WaitFor([&] { return !dialog.IsShown(); }));
}
} // namespace
