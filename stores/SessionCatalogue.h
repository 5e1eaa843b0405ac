#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "text/TextConversion.h"

namespace vandrel {

// The session files of a Session Manager folder, in natural, case-insensitive
// order of their names, ties broken by file name.
struct SessionCatalogueEntry
{
    FilePath path;        // the folder as given, a separator, the file name as listed
    wxString displayName; // the rest of the file's "name=" line, as DisplayText shows it
};

using SessionCatalogue = std::vector<SessionCatalogueEntry>;

// Lists the plain, visible files directly in folder whose first two lines
// are a Session Manager header, in the catalogue's order; every name the
// folder listing gives is tried, whatever the locale. False when none was
// found; a folder that cannot be opened leaves catalogue unchanged.
bool ListSessionFiles(const FilePath& folder, SessionCatalogue& catalogue);

// The same; when the system failed part-way through the folder's listing,
// listingProblem says so and why, and catalogue holds the sessions of the
// files listed before (the result tells whether there are any); otherwise
// listingProblem is empty.
bool ListSessionFiles(const FilePath& folder, SessionCatalogue& catalogue,
                      std::string& listingProblem);

// True when the file at path starts with a Session Manager header; name
// receives the session's name, byte for byte.
bool ReadSessionName(const FilePath& path, std::string& name);

} // namespace vandrel
