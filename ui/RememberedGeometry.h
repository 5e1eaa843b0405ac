#pragma once

#include <wx/string.h>
#include <wx/toplevel.h>

// A window's size and place kept in the application's configuration
// (wxConfigBase::Get(), the user's configuration file in the program), under
// "/Windows/<key>/". Both do nothing while there is no configuration.
//
// Called by the window itself, not through wxPersistenceManager: that saves
// from the window's destroy event, when the window is no longer of its own
// class.

// Puts the window where and as large as it was when saved; the toolkit keeps
// it on a screen that is there now.
void RestoreWindowGeometry(wxTopLevelWindow& window, const wxString& key);

// Saves the window's size, place and maximized state.
void SaveWindowGeometry(const wxTopLevelWindow& window, const wxString& key);
