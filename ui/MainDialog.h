#pragma once

#include <wx/string.h>

#include "stores/SessionCatalogue.h"
#include "ui/MainDialogBase.h"
#include "ui/TextOutputDialog.h"

// The main window "Vandrel": finds the two stores, lists the saved sessions
// and imports the checked ones. It owns the URL list window.
class MainDialog : public MainDialogBase
{
public:
    explicit MainDialog(wxWindow* parent);

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnCancel(wxCommandEvent& event) override;
    void OnHelp(wxCommandEvent& event) override;

private:
    SessionCatalogue m_sessionFiles; // entry i belongs to row i of m_sessionChecklist
    TextOutputDialog m_urlDialog;
    bool m_sessionsFound = false;    // the last scan of the Session Manager folder found sessions
    bool m_databaseFound = false;    // the last probe of the Session Buddy folder found the database
    wxString m_databasePath;         // the database's file name inside the Session Buddy folder
};
