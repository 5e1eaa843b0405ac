#pragma once

// Support for the GUI suites: real windows on the X display the suite runs
// under (xvfb-run), a modal-dialog hook that fails the test on an unexpected
// dialog, and a stand-in web browser that records the addresses it is given.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/window.h>

#define wxTEST_DIALOG_HOOK_CLASS GuiTestModalHook
#include <wx/testing.h>

// Answers the dialogs a test expects with wxTEST_DIALOG; any other modal
// dialog fails the test and is answered with wxID_CANCEL instead of blocking.
class GuiTestModalHook : public wxTestingModalHook
{
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override;
    void ReportFailure(const wxString& message) override;
};

// Runs the event loop until condition holds or ten seconds have passed;
// returns the condition's last value.
bool WaitFor(const std::function<bool()>& condition);

// Handles the events already queued, deleting windows that were destroyed.
void ProcessPendingEvents();

// Shows a top-level window and waits until it is on the screen.
void ShowOnScreen(wxWindow* window);

// The centre of a window, in screen coordinates.
wxPoint ScreenCentre(const wxWindow* window);

// The first child of window that is a Control, or nullptr.
template <class Control>
Control* FindChild(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
        if (auto* control = dynamic_cast<Control*>(child))
            return control;
    return nullptr;
}

// The addresses the stand-in browser was started with, oldest first. Both
// ways wxLaunchDefaultBrowser starts a browser on GTK lead to it: the GIO
// handler for http and https addresses, and xdg-open on the PATH.
std::vector<std::string> BrowserLaunches();
void ClearBrowserLaunches();
// Waits until the browser was started count times (or more) in all.
bool WaitForBrowserLaunches(std::size_t count);

// Sets up the stand-in browser; called by main before the toolkit starts.
void InstallStandInBrowser();
void RemoveStandInBrowser();

// Each test starts with a configuration of its own, in memory: what a dialog
// remembers (its size and place) reaches neither the user's configuration
// nor the next test. Made before the test's members, so that a dialog among
// them finds it.
class GuiTest : public testing::Test
{
protected:
    GuiTest();
    void SetUp() override;
    void TearDown() override;
};
