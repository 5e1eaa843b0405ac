#pragma once

#include <wx/string.h>

// The folders in which the two add-ons keep their data on a standard
// installation. Neither checks that the final folder exists.

// Session Buddy's database folder inside Chrome's default profile.
void GetDefaultChromeStorePath(wxString& path);

// The sessions folder of the first Firefox profile whose name contains
// "default"; false (and the profiles folder in path) when none qualifies.
bool GetDefaultFirefoxStorePath(wxString& path);
