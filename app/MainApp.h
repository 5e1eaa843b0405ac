#pragma once

#include <wx/app.h>

// The application object: at start it registers the PNG handler, creates the
// main dialog as the top window and shows it; the program ends when that
// dialog is gone.
class MainApp : public wxApp
{
public:
    ~MainApp() override = default;

    // Never runs wxApp::OnInit, which would parse the command line: the
    // program takes no arguments and ignores any it is given.
    bool OnInit() override;
};
