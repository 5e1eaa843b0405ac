// Shows each dialog on the X display and saves a picture of it, for a person
// to look at: ui_screenshots OUTPUT-FOLDER (see scripts/screenshots.sh, which
// runs it with HOME on a demo home, so that the main dialog finds sessions).

#include <chrono>
#include <clocale>
#include <thread>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/memconf.h>
#include <wx/crt.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/progdlg.h>
#include <wx/arrstr.h>
#include <wx/utils.h>

#include "DialogProbes.h"
#include "text/TextConversion.h"
#include "ui/PrimaryPasswordDialog.h"

using namespace vandrel;

namespace {
template <class Control>
Control* FirstChild(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
        if (auto* control = dynamic_cast<Control*>(child))
            return control;
    return nullptr;
}

void Settle()
{
    for (int i = 0; i < 40; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Without a window manager nothing activates a window, and GTK draws an
// inactive one faded.
void Activate(const wxWindow* window)
{
    wxExecute(wxString::Format("xdotool search --onlyvisible --name \"^%s$\" windowfocus --sync",
                               window->GetLabel()),
              wxEXEC_SYNC | wxEXEC_NODISABLE);
    Settle();
}

wxString PictureFile(const wxString& folder, const wxString& name)
{
    return wxFileName(folder, name + ".png").GetFullPath();
}

// Saves an area of the screen, taken by ImageMagick's import.
bool SaveScreenArea(const wxRect& area, const wxString& folder, const wxString& name)
{
    const wxString file = PictureFile(folder, name);
    const wxString command =
        wxString::Format("import -window root -crop %dx%d+%d+%d +repage \"%s\"", area.width,
                         area.height, area.x, area.y, file);
    const bool saved = wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
    wxPrintf("%s %s\n", saved ? "saved" : "FAILED", file);
    return saved;
}

// Shows the window, saves its area of the screen and hides it again.
bool Capture(wxWindow* window, const wxString& folder, const wxString& name)
{
    window->Show();
    Settle();
    Activate(window);
    const bool saved = SaveScreenArea(window->GetScreenRect(), folder, name);
    window->Hide();
    return saved;
}

void Click(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Presses OK; a helper process waits for the message box that ends the
// import run, saves a picture of it and answers it with Return.
bool CaptureImportMessage(MainDialogProbe& main, const wxString& folder, const wxString& name)
{
    const wxString file = PictureFile(folder, name);
    const wxString helper =
        wxString::Format("sh -c 'box=$(timeout 20 xdotool search --sync --onlyvisible --name "
                         "\"^Import Finished$\" | head -n 1)"
                         " && xdotool windowfocus --sync $box && sleep 0.5 && import -window $box "
                         "\"%s\"; xdotool key Return'",
                         file);
    wxExecute(helper, wxEXEC_ASYNC);
    Click(main.m_okButton);
    const bool saved = wxFileExists(file);
    wxPrintf("%s %s\n", saved ? "saved" : "FAILED", file);
    return saved;
}

// Saves the import run's progress window as it shows now.
bool CaptureProgressWindow(const wxString& folder, const wxString& name)
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window)) {
            Settle();
            Activate(progress);
            return SaveScreenArea(progress->GetScreenRect(), folder, name);
        }
    }
    wxPrintf("FAILED %s: no progress window\n", name);
    return false;
}

void Highlight(MainDialogProbe& main, int row)
{
    main.m_sessionList->HighlightRow(row);
}

// The row of the first session with the most windows, read from the
// "[Window<i>]" headers of its URL list.
int RowWithMostWindows(MainDialogProbe& main, UrlListDialog& urls)
{
    const wxTextCtrl* text = FirstChild<wxTextCtrl>(&urls);
    int best = 0;
    int mostWindows = -1;
    for (unsigned int row = 0; row < main.m_sessionList->RowCount(); ++row) {
        Highlight(main, static_cast<int>(row));
        int windows = 0;
        for (const wxString& line : wxSplit(text->GetValue(), '\n'))
            windows += line.StartsWith("[Window");
        if (windows > mostWindows) {
            mostWindows = windows;
            best = static_cast<int>(row);
        }
    }
    return best;
}

class ScreenshotApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc != 2) {
            wxPrintf("usage: ui_screenshots OUTPUT-FOLDER\n");
            return false;
        }
        // As the program does, so that names outside ASCII show.
        std::setlocale(LC_CTYPE, "");
        wxImage::AddHandler(new wxPNGHandler);
        // The dialogs at their first-time size and place, whatever the user's
        // configuration remembers, which the pictures leave alone.
        wxConfigBase::Set(new wxMemoryConfig);
        return true;
    }

    // Takes the pictures instead of running an event loop; the exit code
    // tells whether all were saved.
    int OnRun() override
    {
        const wxString folder = argv[1];
        bool saved = true;

        MainDialogProbe main;
        main.Show();
        Settle();
        Activate(&main);
        saved &= SaveScreenArea(main.GetScreenRect(), folder, "main-locations");

        // The Sessions page with the session of most windows highlighted, and
        // then the URL list beside the main dialog, as View URLs opens it.
        main.m_notebook->SetSelection(1);
        Click(main.m_viewUrlsButton);
        auto* urls = FirstChild<UrlListDialog>(&main);
        // Hidden before GTK has mapped it, the window would not show again.
        Settle();
        Highlight(main, RowWithMostWindows(main, *urls));
        urls->Close();
        Settle();
        Activate(&main);
        saved &= SaveScreenArea(main.GetScreenRect(), folder, "main-sessions");
        // Wide enough to show the names of Firefox's own session files whole.
        const wxSize size = main.GetSize();
        main.SetSize(wxSize(size.x + 260, size.y));
        Settle();
        saved &= SaveScreenArea(main.GetScreenRect(), folder, "main-sessions-firefox");
        // Filtered by an address inside the sessions, once they are read,
        // newest first.
        main.m_filterText->SetValue("github");
        for (int i = 0; i < 100 && main.m_filterCountText->GetLabel().Contains("searching"); ++i)
            Settle();
        main.m_sessionList->SortBy(SessionColumn::Date);
        main.m_sessionList->SortBy(SessionColumn::Date);
        Settle();
        saved &= SaveScreenArea(main.GetScreenRect(), folder, "main-sessions-filtered");
        main.m_filterText->SetValue(wxString());
        main.m_sessionList->SortBy(SessionColumn::Name);
        main.SetSize(size);
        Settle();
        Click(main.m_viewUrlsButton);
        Settle();
        Activate(urls);
        saved &=
            SaveScreenArea(main.GetScreenRect().Union(urls->GetScreenRect()), folder, "url-list");
        // Links of addresses that end in a parenthesis or a full stop, under
        // a line that is not one.
        urls->SetText("[Window0]\nhttps://en.wikipedia.org/wiki/Crash_(computing)\n"
                      "https://a.example/ends/with/a/stop.\nabout:config\n");
        Settle();
        saved &= SaveScreenArea(urls->GetScreenRect(), folder, "url-list-links");
        urls->Close();

        // All but the damaged session of the demo home, with the progress
        // window that a run of more than half a second shows (this one is
        // told it is slow), caught before the third session.
        for (long row = 0; row < static_cast<long>(main.m_sessionList->RowCount()); ++row)
            if (main.m_sessionList->GetItemText(row).Contains("damaged"))
                main.m_sessionList->CheckRow(row, false);
        int sessionsAsked = 0;
        main.m_importClock = [&] {
            if (++sessionsAsked == 3)
                saved &= CaptureProgressWindow(folder, "import-progress");
            return 1000L;
        };
        Activate(&main);
        saved &= CaptureImportMessage(main, folder, "import-all-imported");
        main.m_importClock = nullptr;
        // Then all of them again: the seven already there, the damaged one failed.
        Click(main.m_selectAllButton);
        saved &= CaptureImportMessage(main, folder, "import-some-failed");
        main.Hide();

        // The password question after a wrong answer, as it asks for a session.
        PrimaryPasswordDialog question(
            &main, PathFromText(wxGetHomeDir() + "/.mozilla/firefox/x1y2z3.default"),
            "Tax return (encrypted)", true);
        saved &= Capture(&question, folder, "password-question");

        AboutDialog about(&main);
        saved &= Capture(&about, folder, "about");
        return saved ? 0 : 1;
    }
};
} // namespace

wxIMPLEMENT_APP(ScreenshotApp);
