#include "ui/GrowToBestSize.h"

void GrowToBestSizeWhenShown(wxTopLevelWindow& window)
{
    window.Bind(wxEVT_SHOW, [&window](wxShowEvent& event) {
        event.Skip();
        wxSize fitting = window.GetSize();
        fitting.IncTo(window.GetBestSize());
        if (event.IsShown() && fitting != window.GetSize())
        {
            window.SetSize(fitting);
            window.Centre(wxBOTH);
        }
    });
}
