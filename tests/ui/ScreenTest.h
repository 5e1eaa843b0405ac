#pragma once

// Support for the tests that check what the user sees and does: the main
// dialog on a folder of sessions, real input through the X server, and
// what the screen shows.

#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "DialogProbes.h"
#include "GuiTest.h"
#include "ScreenView.h"
#include "TestSupport.h"

// Writes count sessions named "Session 1" to "Session <count>" into folder.
void WriteSessions(const std::filesystem::path& folder, int count);

// The point of a row's text (right of its check box), in screen
// coordinates; found by the list's own hit test.
wxPoint ScreenPointOfRow(const wxListCtrl* list, long row);

// The middle of the rows of dark (text) pixels in picture, or -1 when none.
double DarkRowsCentre(const wxImage& picture);

class ScreenTest : public GuiTest
{
protected:
    // Moves the pointer to where and presses and releases the left button.
    void ClickAt(const wxPoint& where);
    // Moves the pointer to where and lets the toolkit see it.
    void MoveTo(const wxPoint& where);
    // Presses and releases a key, with the window under the pointer
    // receiving it (there is no window manager to give a window the focus).
    void PressKey(int keyCode);

    wxUIActionSimulator m_input;
    ScreenView m_screen;
};
