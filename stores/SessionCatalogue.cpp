#include "stores/SessionCatalogue.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "session/SessionHeader.h"

bool ListSessionFiles(const wxString& folder, SessionCatalogue& catalogue)
{
    // wxDir may report a folder it cannot open through wxLog; discovery is silent.
    const wxLogNull silence;
    wxDir listing(folder);
    if (!listing.IsOpened())
        return false;
    catalogue.clear();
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
        catalogue.push_back({path, wxString(name.data(), wxConvLibc, name.size())});
    }
    return !catalogue.empty();
}

bool ReadSessionName(const std::string& path, std::string& name)
{
    return ReadSessionNameFromFile(path, name);
}
