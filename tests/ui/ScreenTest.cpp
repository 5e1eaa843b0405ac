/*
 * Helpers for the screen tests: writing session files, finding rows and the dark text pixels of a
 * picture, and sending real pointer and key input. Every input step is followed by processing
 * pending events, so that handlers have run before the test checks anything.
 */
#include "ScreenTest.h"

#include <chrono>
#include <thread>

void WriteSessions(const std::filesystem::path& folder, int count)
{
    // Numbered from 1: a count of 3 writes session1.session to session3.session. Each file has the
    // same timestamp and an empty window list.
    for (int i = 1; i <= count; ++i)
        vandrel::test::WriteFile(folder / ("session" + std::to_string(i) + ".session"),
                                 vandrel::test::SessionFileText("Session " + std::to_string(i),
                                                                "1338700000000",
                                                                "{\"windows\":[]}"));
}

wxPoint ScreenPointOfRow(const wxListCtrl* list, long row)
{
    wxRect rect;
    // A row that has no rectangle, or whose bottom lies below the list's visible client area,
    // fails the test and gives wxDefaultPosition.
    if (!list->GetItemRect(row, rect) || rect.GetBottom() >= list->GetClientSize().y) {
        ADD_FAILURE() << "row " << row << " is not on the screen";
        return wxDefaultPosition;
    }
    // The middle of the row, in the middle of the list's width.
    return list->ClientToScreen(wxPoint(list->GetClientSize().x / 2, rect.y + rect.height / 2));
}

double DarkRowsCentre(const wxImage& picture)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) < 3 * 100) {
                if (first < 0)
                    first = y;
                last = y;
                // One dark pixel is enough to mark the row, so the rest of the row is skipped.
                break;
            }
    // The midpoint of the first and last dark rows: rows 10 to 15 give 12.5. Rows between them
    // need not be dark.
    return first < 0 ? -1 : (first + last) / 2.0;
}

void ScreenTest::ClickAt(const wxPoint& where)
{
    MoveTo(where);
    m_input.MouseClick();
    ProcessPendingEvents();
}

void ScreenTest::MoveTo(const wxPoint& where)
{
    m_input.MouseMove(where);
    // Five rounds of event processing with 10 ms pauses, about 50 ms in all, give the motion time
    // to arrive from the X server.
    for (int i = 0; i < 5; ++i) {
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ScreenTest::PressKey(int keyCode)
{
    m_input.Char(keyCode);
    ProcessPendingEvents();
}
