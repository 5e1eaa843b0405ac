#include "stores/SessionCatalogue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/filename.h>

#ifdef _WIN32
#include <wx/dir.h>
#include <wx/log.h>
#else
#include <dirent.h>
#endif

#include "session/SessionHeader.h"

namespace {

// A listed session file with its file name as listed and as shown.
struct ListedSession
{
    std::string fileName;
    wxString shownFileName;
    SessionCatalogueEntry entry;
};

// Natural, case-insensitive order of the names ("Session 2" before
// "Session 10"), then of the file names, then the file names' exact bytes, so
// that every platform and every folder listing give the same order.
bool ListsBefore(const ListedSession& left, const ListedSession& right)
{
    if (const int byName = wxCmpNaturalGeneric(left.entry.displayName, right.entry.displayName))
        return byName < 0;
    if (const int byFileName = wxCmpNaturalGeneric(left.shownFileName, right.shownFileName))
        return byFileName < 0;
    return left.fileName < right.fileName;
}

// The names of the visible entries directly in folder, in FilePath form;
// false when the folder cannot be opened. Entries that are no plain files
// may be among them: opening them as a session file refuses them.
#ifdef _WIN32
// Windows lists UTF-16 names (wxDir calls the wide API), without folders and
// without files marked hidden.
bool ListFolder(const FilePath& folder, std::vector<std::string>& names)
{
    if (folder.empty())
        return false;
    // wxDir may report a folder it cannot open through wxLog; discovery is silent.
    const wxLogNull silence;
    wxDir listing(wxString::FromUTF8(folder.data(), folder.size()));
    if (!listing.IsOpened())
        return false;
    wxString name;
    for (bool listed = listing.GetFirst(&name, wxEmptyString, wxDIR_FILES); listed;
         listed = listing.GetNext(&name))
        names.push_back(name.utf8_string());
    return true;
}
#else
// The bytes that readdir gives, never converted; names starting with a dot
// are hidden.
bool ListFolder(const FilePath& folder, std::vector<std::string>& names)
{
    // The C library would stop at a zero byte and list another folder.
    if (folder.find('\0') != std::string::npos)
        return false;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return false;
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    closedir(listing);
    return true;
}
#endif

} // namespace

bool ListSessionFiles(const FilePath& folder, SessionCatalogue& catalogue)
{
    std::vector<std::string> fileNames;
    if (!ListFolder(folder, fileNames))
        return false;
    const char separator = static_cast<char>(wxFileName::GetPathSeparator());
    std::vector<ListedSession> found;
    for (std::string& fileName : fileNames) {
        FilePath path = folder + separator + fileName;
        std::string name;
        if (!ReadSessionName(path, name))
            continue;
        wxString shownFileName = DisplayText(fileName);
        found.push_back(
            {std::move(fileName), std::move(shownFileName), {std::move(path), DisplayText(name)}});
    }
    std::sort(found.begin(), found.end(), ListsBefore);
    catalogue.clear();
    for (ListedSession& listed : found)
        catalogue.push_back(std::move(listed.entry));
    return !catalogue.empty();
}

bool ReadSessionName(const FilePath& path, std::string& name)
{
    return ReadSessionNameFromFile(path, name);
}
