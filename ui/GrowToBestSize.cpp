/*
 * Grows a window to its best size and recentres it whenever it is shown.
 */
#include "ui/GrowToBestSize.h"

#include <utility>

void GrowToBestSizeWhenShown(wxTopLevelWindow& window, std::function<void()> afterGrowing)
{
    window.Bind(wxEVT_SHOW, [&window, afterGrowing = std::move(afterGrowing)](wxShowEvent& event) {
        // Skip lets other show handlers still run.
        event.Skip();
        wxSize fitting = window.GetSize();
        // For example, a size of 526x279 and a best size of 560x250 give 560x279.
        fitting.IncTo(window.GetBestSize());
        if (event.IsShown() && fitting != window.GetSize()) {
            window.SetSize(fitting);
            window.Centre(wxBOTH);
            if (afterGrowing)
                afterGrowing();
        }
    });
}
