#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/SessionListCtrl.h"

// The main window's layout: a notebook with the pages "Locations" and
// "Sessions" above the row of OK, Cancel, Export... and Help. Every control event goes to a
// virtual handler that here only lets the event go on; MainDialog gives them
// their behaviour.
class MainDialogBase : public wxDialog
{
public:
    MainDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style);
    ~MainDialogBase() override;

protected:
    wxNotebook* m_notebook;
    wxPanel* m_locationsPanel;
    wxStaticText* m_firefoxStoreLabel;
    wxStaticBitmap* m_firefoxLogoBitmap;
    wxStaticBitmap* m_firefoxStatusBitmap;
    wxTextCtrl* m_firefoxPathText;
    wxButton* m_firefoxBrowseButton;
    // Under the Session Manager field: the Firefox profile folder whose key
    // store decrypts encrypted sessions; empty for the default.
    wxStaticText* m_keyStoreLabel;
    wxTextCtrl* m_keyStorePathText;
    wxButton* m_keyStoreBrowseButton;
    wxStaticText* m_chromeStoreLabel;
    wxStaticBitmap* m_chromeLogoBitmap;
    wxStaticBitmap* m_chromeStatusBitmap;
    wxTextCtrl* m_chromePathText;
    wxButton* m_chromeBrowseButton;
    wxStaticText* m_chromeHintText; // under the Session Buddy field; keeps its room when hidden
    wxPanel* m_sessionsPanel;
    wxTextCtrl* m_filterText;        // above the list: shows only the sessions that match
    wxStaticText* m_filterCountText; // right of the filter: "23 of 1,208 sessions"
    SessionListCtrl* m_sessionList;
    wxButton* m_selectNoneButton;
    wxButton* m_selectAllButton;
    wxButton* m_viewUrlsButton;
    wxCheckBox* m_closedCheckBox; // "Include closed windows and tabs", under the buttons
    wxStaticLine* m_staticLine;
    wxStdDialogButtonSizer* m_stdButtonSizer;
    wxButton* m_okButton;
    wxButton* m_cancelButton;
    wxButton* m_helpButton;
    wxButton* m_exportButton; // "Export...", just left of Help

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnFirefoxPathChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBrowseFirefox(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBrowseKeyStore(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChromePathChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBrowseChrome(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSessionHighlighted(wxListEvent& event) { event.Skip(); }
    virtual void OnFilterChanged(wxCommandEvent& event) { event.Skip(); }
    // F5: the sessions are listed afresh.
    virtual void OnRefresh(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSelectNone(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSelectAll(wxCommandEvent& event) { event.Skip(); }
    virtual void OnViewUrls(wxCommandEvent& event) { event.Skip(); }
    virtual void OnClosedChoiceChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExport(wxCommandEvent& event) { event.Skip(); }

private:
    // Connects the seventeen handlers, or disconnects them, in the same order.
    void ConnectHandlers(bool connect);
    void BuildLocationsPage();
    void BuildSessionsPage();
    wxSizer* BuildHintSpace();
    // One store's block of the Locations page: its label above its path
    // field, its logo and status pictures to the left, Browse... to the right.
    wxFlexGridSizer* BuildStoreGrid(const wxString& label, wxStaticText*& storeLabel,
                                    wxStaticBitmap*& logoBitmap, wxStaticBitmap*& statusBitmap,
                                    wxTextCtrl*& pathText, wxButton*& browseButton);
    // The key store's label above its field, and Browse..., under the
    // Session Manager block.
    wxSizer* BuildKeyStoreBlock();
    // A path field at least 20 pixels high, in its own row sizer.
    wxSizer* BuildPathField(wxTextCtrl*& pathText);
};
