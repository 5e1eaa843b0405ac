#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "import/ImportRun.h"

#include "session/FirefoxKeyStore.h"
#include "stores/SessionCatalogue.h"
#include "ui/MainDialogBase.h"
#include "ui/UrlListDialog.h"

// The main window "Vandrel": finds the two stores, lists the saved sessions
// and imports the checked ones, or exports them into a file for today's
// browsers. It owns the URL list window.
//
// The list shows the sessions the filter matches; OK and Export... take the
// checked ones among those, so that what is taken is what is seen. A hidden
// session keeps its check for when it is shown again.
//
// The window is resizable and comes back at the size and place it had when
// it was closed last (RememberedGeometry, in the user's configuration).
//
// Kept in step by every handler: OK is enabled exactly when both stores were
// found, Export... exactly when sessions were found and at least one shown is
// checked, the Sessions page exactly when sessions were found, and each
// status picture shows a check mark for a found store, a question mark
// otherwise.
class MainDialog : public MainDialogBase
{
public:
    explicit MainDialog(wxWindow* parent);
    ~MainDialog() override;

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnFirefoxPathChanged(wxCommandEvent& event) override;
    void OnBrowseFirefox(wxCommandEvent& event) override;
    void OnBrowseKeyStore(wxCommandEvent& event) override;
    void OnChromePathChanged(wxCommandEvent& event) override;
    void OnBrowseChrome(wxCommandEvent& event) override;
    void OnSessionHighlighted(wxListEvent& event) override;
    void OnFilterChanged(wxCommandEvent& event) override;
    void OnRefresh(wxCommandEvent& event) override;
    void OnSelectNone(wxCommandEvent& event) override;
    void OnSelectAll(wxCommandEvent& event) override;
    void OnViewUrls(wxCommandEvent& event) override;
    void OnClosedChoiceChanged(wxCommandEvent& event) override;
    void OnCancel(wxCommandEvent& event) override;
    void OnHelp(wxCommandEvent& event) override;
    void OnOK(wxCommandEvent& event) override;
    void OnExport(wxCommandEvent& event) override;

    // Milliseconds since the import run began, asked before each session;
    // empty for the real clock (tests put in their own).
    std::function<long()> m_importClock;

private:
    // A path field shows only the end of a long path: its tooltip holds the
    // whole text. Lets the event go on to the field's change handler.
    void OnPathTextChanged(wxCommandEvent& event);
    // How one read or run reads: with the closed windows and tabs when the
    // check box says so, through the key store of the profile folder in the
    // Key store field, else the one holding the Session Manager folder,
    // asking for its primary password with a dialog. The key store is kept
    // from one run to the next, logged in, so that its primary password is
    // asked for once; made afresh after a refusal (a declined or wrong
    // password), so that the next run asks again. The question names the
    // session, says so when the answer before was wrong, and is the child of
    // the window questionParent gives when it gives one (the import's
    // progress window, which would cover it), else of the dialog.
    vandrel::RunOptions
    RunOptionsOfDialog(const std::function<wxWindow*()>& questionParent = nullptr);
    // Rescans the Session Manager folder in its field and rebuilds the list;
    // keepChecks keeps each session's check (found by its file and entry),
    // else each starts as the catalogue says.
    void RefreshSessionList(bool keepChecks = false);
    // "23 of 1,208 sessions" beside the filter, or the number listed.
    void UpdateFilterCount();
    // Reads every listed session on a worker thread, once, for the filter to
    // search its titles and addresses; encrypted ones are not decrypted.
    void StartContentReading();
    void StopContentReading();
    // The disabled Sessions page with its single placeholder row.
    void ShowNoSessionData();
    // Puts the addresses of the highlighted session into the URL list window.
    void RefreshUrlList();
    // Lets the user choose an existing folder for pathText; a chosen folder
    // replaces the field's text, which runs the field's change handler.
    void BrowseForFolder(wxTextCtrl* pathText, const wxString& message);
    void CheckAllRows(bool checked);
    // A check box of the list was ticked or cleared by the user.
    void OnSessionChecked(wxListEvent& event);
    // A right click on a row highlights it and offers to copy its addresses.
    void OnSessionRightClick(wxListEvent& event);
    // Puts the addresses of the highlighted session's tabs, one a line, on
    // the clipboard; says why when the session cannot be read.
    void OnCopyAddresses(wxCommandEvent& event);
    void UpdateExportButton();

    vandrel::SessionCatalogue m_sessionFiles; // the entries of m_sessionList
    UrlListDialog m_urlDialog;
    std::unique_ptr<vandrel::FirefoxKeyStore> m_keyStore; // see RunOptionsOfDialog
    bool m_passwordWasWrong = false; // m_keyStore replaced one refused for a wrong password
    bool m_sessionsFound = false;    // the last scan of the Session Manager folder found sessions
    bool m_databaseFound = false; // the last probe of the Session Buddy folder found the database
    wxString m_databasePath;      // the database's file name inside the Session Buddy folder
    std::thread m_contentReader;  // see StartContentReading
    std::atomic<bool> m_stopContentReading{false};
    unsigned m_contentGeneration = 0; // a reading whose number is not this one's is dropped
};
