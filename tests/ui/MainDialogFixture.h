#pragma once

// The main dialog at work in a home folder of its own: the fixture home, and
// the ways a test drives the dialog and reads what it shows.

#include <filesystem>
#include <string>
#include <vector>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "DialogProbes.h"
#include "GuiTest.h"
#include "TestSupport.h"

namespace vandrel::test {

// A user of a UTF-8 locale with a home folder in which the default stores are
// where a standard Linux installation has them: a Firefox profile
// "x1y2z3.default" (its sessions folder created by AddSession) and Chrome's
// Session Buddy folder (its database file "1" created by CreateDatabase).
// While the object lives HOME and XDG_CONFIG_HOME point into the folder and
// LC_ALL is "C.UTF-8", taken into the C library's character handling as the
// program's start-up takes the user's locale.
class FixtureHome
{
public:
    FixtureHome();

    // Writes a Session Manager file named fileName into the sessions folder.
    void AddSession(const std::string& fileName, const std::string& text) const;
    // The Session Buddy database "1" of the extension's schema.
    void CreateDatabase() const;

    TempDir temp;
    const std::filesystem::path home = temp / "home";
    const std::filesystem::path profiles = home / ".mozilla/firefox";
    const std::filesystem::path sessions = profiles / "x1y2z3.default/sessions";
    const std::filesystem::path buddy = home
        / ".config/google-chrome/Default/databases/"
          "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0";
    const std::filesystem::path database = buddy / "1";

private:
    ScopedEnvironmentVariable m_home;
    ScopedEnvironmentVariable m_configHome;
    ScopedEnvironmentVariable m_userLocale;
    ScopedLocale m_processLocale;
};

// The folder text the dialog's fields hold for path.
wxString PathText(const std::filesystem::path& path);

// Clicks button as the user would, through its click event.
void Click(wxButton* button);
// Highlights row of the dialog's session list as a click on it would.
void Highlight(MainDialogProbe& dialog, long row);
// The shown row whose name is name, -1 when there is none.
long RowOfName(MainDialogProbe& dialog, const wxString& name);

// The text of column in each shown row, from the top.
std::vector<wxString> RowTexts(const SessionListCtrl* list,
                               SessionColumn column = SessionColumn::Name);
std::vector<bool> CheckMarks(const SessionListCtrl* list);

enum class StatusMark { CheckMark, QuestionMark, Other };
StatusMark ShownMark(const wxStaticBitmap* picture);

// The main dialog's URL list window and the text it shows.
UrlListDialog* UrlWindow(MainDialogProbe& dialog);
wxString UrlText(MainDialogProbe& dialog);

// What the message box that ends an import or export run showed.
struct ImportReport
{
    wxString message;
    wxString caption;
    wxString extendedMessage;
    long style = 0;
    wxWindow* parent = nullptr;
    bool busyCursor = true;
};

// Answers a message box, the one that ends an import or export run unless
// told another answer, recording it.
class ExpectImportReport : public wxExpectModalBase<wxMessageDialog, ExpectImportReport>
{
public:
    explicit ExpectImportReport(ImportReport& report, int answer = wxID_OK)
        : m_report(report), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* box) const override;

private:
    ImportReport& m_report;
    int m_answer;
};

// Presses OK and answers the message box that ends the import run.
ImportReport PressOk(MainDialogProbe& dialog);

// What the primary password question showed: its text, whether the busy
// cursor was on, and the title of the window it belonged to.
struct PasswordQuestionSeen
{
    wxString text;
    bool busyCursor = true;
    int asked = 0;
    wxString parentTitle;
};

// Answers the primary password question with password, or cancels it when
// password is null.
class ExpectPasswordQuestion
    : public wxExpectModalBase<wxPasswordEntryDialog, ExpectPasswordQuestion>
{
public:
    ExpectPasswordQuestion(PasswordQuestionSeen& seen, const char* password)
        : m_seen(seen), m_password(password)
    {
    }

protected:
    int OnInvoked(wxPasswordEntryDialog* dialog) const override;

private:
    PasswordQuestionSeen& m_seen;
    const char* m_password;
};

// What the save dialog of Export... was opened with.
struct SaveDialogSeen
{
    wxString message;
    wxString wildcard;
    wxString defaultName;
    long style = 0;
};

// Answers the save dialog: chooses path with the file type at typeIndex, or
// cancels when path is empty.
class ExpectSaveDialog : public wxExpectModalBase<wxFileDialog, ExpectSaveDialog>
{
public:
    ExpectSaveDialog(SaveDialogSeen& seen, const wxString& path, int typeIndex)
        : m_seen(seen), m_path(path), m_typeIndex(typeIndex)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    SaveDialogSeen& m_seen;
    wxString m_path;
    int m_typeIndex;
};

// Presses Export..., answers the save dialog with path and the file type at
// typeIndex, and the message box that ends the export.
ImportReport PressExport(MainDialogProbe& dialog, const wxString& path, int typeIndex,
                         SaveDialogSeen& seen);

// What a Browse... button's folder dialog was opened with.
struct FolderDialogSeen
{
    wxString message;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Answers the folder dialog: chooses answer, or cancels when it is empty.
class ExpectFolderDialog : public wxExpectModalBase<wxDirDialog, ExpectFolderDialog>
{
public:
    ExpectFolderDialog(FolderDialogSeen& seen, const wxString& answer)
        : m_seen(seen), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxDirDialog* dialog) const override;

private:
    FolderDialogSeen& m_seen;
    wxString m_answer;
};

// Each test starts in a fresh fixture home.
class MainDialogFixtureTest : public GuiTest
{
protected:
    FixtureHome m_fixture;
};

} // namespace vandrel::test
