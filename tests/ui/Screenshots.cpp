// Shows each dialog on the X display and saves a picture of it, for a person
// to look at: ui_screenshots OUTPUT-FOLDER (see scripts/screenshots.sh).

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/crt.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "DialogProbes.h"

namespace
{
void Settle()
{
    for (int i = 0; i < 40; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Saves the window's area of the screen, taken by ImageMagick's import.
bool Capture(wxWindow* window, const wxString& folder, const wxString& name)
{
    window->Show();
    Settle();
    // Without a window manager nothing activates a window, and GTK draws an
    // inactive one faded.
    wxExecute(wxString::Format("xdotool search --onlyvisible --name \"^%s$\" windowfocus --sync",
                               window->GetLabel()),
              wxEXEC_SYNC | wxEXEC_NODISABLE);
    Settle();
    const wxRect area = window->GetScreenRect();
    const wxString file = wxFileName(folder, name + ".png").GetFullPath();
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage \"%s\"",
                                              area.width, area.height, area.x, area.y, file);
    const bool saved = wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
    window->Hide();
    wxPrintf("%s %s\n", saved ? "saved" : "FAILED", file);
    return saved;
}

class ScreenshotApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc != 2)
        {
            wxPrintf("usage: ui_screenshots OUTPUT-FOLDER\n");
            return false;
        }
        wxImage::AddHandler(new wxPNGHandler);
        return true;
    }

    // Takes the pictures instead of running an event loop; the exit code
    // tells whether all were saved.
    int OnRun() override
    {
        const wxString folder = argv[1];
        bool saved = true;

        MainDialogProbe main;
        saved &= Capture(&main, folder, "main-locations");
        main.m_notebook->SetSelection(1);
        saved &= Capture(&main, folder, "main-sessions");

        TextOutputDialog urls(&main);
        urls.SetText("[Window0]\nhttps://www.example.org/\nhttps://en.wikipedia.org/wiki/Fox\n"
                     "[Window1]\nhttps://www.example.com/a/rather/long/address/that/does/not/fit/"
                     "into/the/window/and/scrolls/sideways?page=2&sort=date\n");
        saved &= Capture(&urls, folder, "url-list");

        AboutDialog about(&main);
        saved &= Capture(&about, folder, "about");
        return saved ? 0 : 1;
    }
};
} // namespace

wxIMPLEMENT_APP(ScreenshotApp);
