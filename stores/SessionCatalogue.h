#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

// The session files of a Session Manager folder, in natural, case-insensitive
// order of their names, ties broken by file name.
struct SessionCatalogueEntry
{
    wxString path;        // folder text unchanged, a separator, the file name
    wxString displayName; // the rest of the file's "name=" line
};

using SessionCatalogue = std::vector<SessionCatalogueEntry>;

// Lists the plain, visible files directly in folder whose first two lines
// are a Session Manager header, in the catalogue's order. False when none was found; a folder that
// cannot be opened leaves catalogue unchanged.
bool ListSessionFiles(const wxString& folder, SessionCatalogue& catalogue);

// True when the file at path (8-bit, for the C library) starts with a
// Session Manager header; name receives the session's name.
bool ReadSessionName(const std::string& path, std::string& name);
