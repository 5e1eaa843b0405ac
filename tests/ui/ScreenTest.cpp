#include "ScreenTest.h"

#include <chrono>
#include <thread>

void WriteSessions(const std::filesystem::path& folder, int count)
{
    for (int i = 1; i <= count; ++i)
        vandrel::test::WriteFile(folder / ("session" + std::to_string(i) + ".session"),
                                 vandrel::test::SessionFileText("Session " + std::to_string(i),
                                                                "1338700000000",
                                                                "{\"windows\":[]}"));
}

wxPoint ScreenPointOfRow(const wxCheckListBox* list, int row)
{
    const wxSize size = list->GetClientSize();
    const int x = size.x / 2;
    for (int y = 0; y < size.y; ++y)
        if (list->HitTest(x, y) == row) {
            // The middle of the row: its first pixel plus half its height.
            int bottom = y;
            while (bottom + 1 < size.y && list->HitTest(x, bottom + 1) == row)
                ++bottom;
            return list->ClientToScreen(wxPoint(x, (y + bottom) / 2));
        }
    ADD_FAILURE() << "row " << row << " is not on the screen";
    return wxDefaultPosition;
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
                break;
            }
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
