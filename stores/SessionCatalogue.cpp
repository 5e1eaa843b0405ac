#include "stores/SessionCatalogue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "session/SessionHeader.h"

namespace {

// Natural, case-insensitive order of the names ("Session 2" before
// "Session 10"), then of the file names, then the file names' exact text, so
// that every platform and every folder listing give the same order.
bool ListsBefore(const std::pair<wxString, SessionCatalogueEntry>& left,
                 const std::pair<wxString, SessionCatalogueEntry>& right)
{
    if (const int byName = wxCmpNaturalGeneric(left.second.displayName, right.second.displayName))
        return byName < 0;
    if (const int byFileName = wxCmpNaturalGeneric(left.first, right.first))
        return byFileName < 0;
    return left.first.Cmp(right.first) < 0;
}

} // namespace

bool ListSessionFiles(const wxString& folder, SessionCatalogue& catalogue)
{
    // wxDir may report a folder it cannot open through wxLog; discovery is silent.
    const wxLogNull silence;
    wxDir listing(folder);
    if (!listing.IsOpened())
        return false;
    // Each entry with its file name, for the tie-break.
    std::vector<std::pair<wxString, SessionCatalogueEntry>> found;
    const wxString separator(wxFileName::GetPathSeparators()[0]);
    wxString fileName;
    for (bool listed = listing.GetFirst(&fileName, wxEmptyString, wxDIR_FILES); listed;
         listed = listing.GetNext(&fileName)) {
        const wxString path = folder + separator + fileName;
        // A path the C library's encoding cannot express cannot be opened by it.
        const wxCharBuffer narrowPath = path.mb_str(wxConvLibc);
        if (narrowPath.length() == 0)
            continue;
        std::string name;
        if (!ReadSessionName(std::string(narrowPath.data(), narrowPath.length()), name))
            continue;
        // A name the encoding cannot express shows empty; the session stays importable.
        found.push_back(
            {fileName, {path, wxString(name.data(), wxConvLibc, name.size())}});
    }
    std::sort(found.begin(), found.end(), ListsBefore);
    catalogue.clear();
    for (auto& [fileName, entry] : found)
        catalogue.push_back(std::move(entry));
    return !catalogue.empty();
}

bool ReadSessionName(const std::string& path, std::string& name)
{
    return ReadSessionNameFromFile(path, name);
}
