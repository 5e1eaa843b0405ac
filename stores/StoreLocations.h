#pragma once

#include <vector>

#include <wx/string.h>

#include "stores/StorePathRules.h"

namespace vandrel {

// The folders in which the two add-ons keep their data on a standard
// installation. Neither checks that the final folder exists.

// Session Buddy's database folder inside Chrome's default profile.
void GetDefaultChromeStorePath(wxString& path);

// This user's user data folders of the Chromium family's browsers.
std::vector<ChromiumUserDataFolder> DefaultChromiumFolders();

// This user's Firefox folder and profiles folder.
FirefoxFolders DefaultFirefoxFolders();

// The sessions folder of the Firefox profile that FindFirefoxProfiles picks;
// false (and the profiles folder in path) when none qualifies.
bool GetDefaultFirefoxStorePath(wxString& path);

} // namespace vandrel
