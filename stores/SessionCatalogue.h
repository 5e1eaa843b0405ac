#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/string.h>

#include "sources/SessionSource.h"
#include "text/TextConversion.h"

namespace vandrel {

// The session files of a Session Manager folder, in natural, case-insensitive
// order of their names, ties broken by file name; then those of the
// subfolders the add-on moved sessions into, one subfolder after the other,
// each in the same order. A store's catalogue goes on with the profile's
// other sources (SessionStore.h).
using SessionCatalogue = std::vector<SessionSource>;

// The sources of the chosen rows of a catalogue (0-based indices into it,
// each less than its size), in the order given: what the main dialog's check
// marks and vandrel-cli's --only choose alike.
std::vector<SessionSource> ChosenSources(const SessionCatalogue& catalogue,
                                         const std::vector<std::size_t>& rows);

// The subfolders in which Session Manager kept sessions apart from the
// folder's own, in the catalogue's order: deleted sessions, unreadable ones,
// and the originals of files it converted from older formats (each under its
// English names, newer and older, then its names in the add-on's other
// languages), with the short label the desktop program shows.
struct SessionSubfolder
{
    const char* name;
    const char* label;
};
extern const SessionSubfolder kSessionSubfolders[71];

// Lists the plain, visible files directly in folder and in its session
// subfolders whose first two lines are a Session Manager header, in the
// catalogue's order; every name the folder listing gives is tried, whatever
// the locale. False when none was found; a folder that cannot be opened
// leaves catalogue unchanged, a missing subfolder adds nothing.
bool ListSessionFiles(const FilePath& folder, SessionCatalogue& catalogue);

// The same; when the system failed part-way through the folder's listing,
// listingProblem says so and why (for each such folder), and catalogue holds
// the sessions of the files listed before (the result tells whether there are any); otherwise
// listingProblem is empty. deletedSubfolder, when not empty, is the name the
// add-on's preference gave the deleted sessions' folder: that subfolder is
// listed as "Deleted" before the others.
bool ListSessionFiles(const FilePath& folder, SessionCatalogue& catalogue,
                      std::string& listingProblem, const std::string& deletedSubfolder = "");

} // namespace vandrel
