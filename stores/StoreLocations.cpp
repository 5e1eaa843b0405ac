#include "stores/StoreLocations.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "stores/StorePathRules.h"

#if defined(__WINDOWS__)
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/stdpaths.h>
#elif !defined(__DARWIN__)
#include <wx/utils.h>
#endif

namespace {

#if defined(__WINDOWS__)

// wxStandardPaths::Get() asserts when there is no application object (a
// headless caller); the traits give the same object without asserting.
wxStandardPaths& StandardPaths()
{
    return wxAppConsole::GetValidTraits().GetStandardPaths();
}

wxString ChromeStorePath()
{
    const wxUniChar separator = wxFileName::GetPathSeparator();
    if (wxTheApp)
        return WindowsChromeStorePath(StandardPaths().GetUserLocalDataDir(),
                                      wxTheApp->GetAppName(), separator);
    // Without an application object GetUserLocalDataDir() would read the
    // missing object's name; the cache folder is the local application-data
    // folder itself, with no name appended.
    return WindowsChromeStorePath(StandardPaths().GetUserDir(wxStandardPaths::Dir_Cache),
                                  wxString(), separator);
}

wxString FirefoxProfilesFolder()
{
    return WindowsFirefoxProfilesFolder(StandardPaths().GetUserConfigDir(),
                                        wxFileName::GetPathSeparator());
}

#elif defined(__DARWIN__)

wxString ChromeStorePath()
{
    return MacChromeStorePath(wxFileName::GetHomeDir());
}

wxString FirefoxProfilesFolder()
{
    return MacFirefoxProfilesFolder(wxFileName::GetHomeDir());
}

#else

wxString ChromeStorePath()
{
    wxString xdgConfigHome;
    wxGetEnv("XDG_CONFIG_HOME", &xdgConfigHome);
    return LinuxChromeStorePath(wxFileName::GetHomeDir(), xdgConfigHome);
}

wxString FirefoxProfilesFolder()
{
    return LinuxFirefoxProfilesFolder(wxFileName::GetHomeDir());
}

#endif

// Appends the sessions folder of the first listed visible sub-folder of the
// profiles folder in path whose name contains "default" (case-sensitive).
bool AppendDefaultProfileSessions(wxString& path)
{
    // wxDir may report a folder it cannot open through wxLog; discovery is silent.
    const wxLogNull silence;
    wxDir profiles(path);
    if (!profiles.IsOpened())
        return false;
    wxString name;
    for (bool listed = profiles.GetFirst(&name, wxEmptyString, wxDIR_DIRS); listed;
         listed = profiles.GetNext(&name)) {
        if (name.Contains("default")) {
            const wxUniChar separator = wxFileName::GetPathSeparator();
            path << separator << name << separator << "sessions";
            return true;
        }
    }
    return false;
}

} // namespace

void GetDefaultChromeStorePath(wxString& path)
{
    path = ChromeStorePath();
}

bool GetDefaultFirefoxStorePath(wxString& path)
{
    path = FirefoxProfilesFolder();
    return AppendDefaultProfileSessions(path);
}
