/*
 * Saves and restores a top-level window's geometry in the current wxConfigBase, as one integer
 * entry per field under "/Windows/" followed by the key. SaveWindowGeometry and
 * RestoreWindowGeometry do nothing when no configuration object is set.
 */
#include "ui/RememberedGeometry.h"

#include <wx/config.h>

namespace {

class ConfigGeometry : public wxTopLevelWindow::GeometrySerializer
{
public:
    ConfigGeometry(wxConfigBase& config, const wxString& key)
        : m_config(config), m_path("/Windows/" + key + "/")
    {
    }

    bool SaveField(const wxString& name, int value) const override
    {
        return m_config.Write(m_path + name, value);
    }

    bool RestoreField(const wxString& name, int* value) override
    {
        return m_config.Read(m_path + name, value);
    }

private:
    wxConfigBase& m_config;
    wxString m_path;
};

} // namespace

void RestoreWindowGeometry(wxTopLevelWindow& window, const wxString& key)
{
    if (wxConfigBase* config = wxConfigBase::Get()) {
        ConfigGeometry geometry(*config, key);
        window.RestoreToGeometry(geometry);
    }
}

void SaveWindowGeometry(const wxTopLevelWindow& window, const wxString& key)
{
    if (wxConfigBase* config = wxConfigBase::Get()) {
        const ConfigGeometry geometry(*config, key);
        window.SaveGeometry(geometry);
    }
}
