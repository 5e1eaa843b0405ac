/*
 * Gives the main-dialog tests a home folder of their own and the helpers that drive the dialog and
 * read it. FixtureHome points the environment and locale into a temporary folder and lays out the
 * store folders there. The free functions send the same events a user's clicks would, and read
 * rows, check marks and status pictures back out. The Expect classes answer the modal dialogs that
 * wxTEST_DIALOG expects, in the order given. Each records what its dialog showed into a struct the
 * caller owns before returning its answer.
 */
#include "MainDialogFixture.h"

#include <algorithm>
#include <clocale>

#include <wx/stattext.h>
#include <wx/utils.h>

#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"

using namespace vandrel;

namespace fs = std::filesystem;

namespace vandrel::test {

// Members are set up in declaration order: the public paths first, then HOME, XDG_CONFIG_HOME and
// LC_ALL. Only after those does m_processLocale read the locale, so the empty name picks up
// C.UTF-8.
FixtureHome::FixtureHome()
    : m_home("HOME", home.string()), m_configHome("XDG_CONFIG_HOME", (home / ".config").string()),
      m_userLocale("LC_ALL", "C.UTF-8"),
      // As the program does at start-up, now with this user's locale.
      m_processLocale("", LC_CTYPE)
{
    // This creates home and .mozilla/firefox together; the sessions folder below them is left for
    // AddSession.
    fs::create_directories(profiles);
    fs::create_directories(buddy);
}

void FixtureHome::AddSession(const std::string& fileName, const std::string& text) const
{
    WriteFile(sessions / fileName, text);
}

void FixtureHome::CreateDatabase() const
{
    CreateSessionBuddyDatabase(database);
}

wxString PathText(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

void Click(wxButton* button)
{
    // Synthesizing the event runs the button's handlers and lets the command event travel up to
    // the dialog. SetEventObject lets handlers see which button sent it.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

void Highlight(MainDialogProbe& dialog, long row)
{
    dialog.m_sessionList->HighlightRow(row);
}

long RowOfName(MainDialogProbe& dialog, const wxString& name)
{
    const std::vector<wxString> names = RowTexts(dialog.m_sessionList);
    const auto found = std::find(names.begin(), names.end(), name);
    // The first match wins when two rows share a name. For example, with rows {"A", "B"} a search
    // for "B" gives 1.
    return found == names.end() ? -1 : static_cast<long>(found - names.begin());
}

std::vector<wxString> RowTexts(const SessionListCtrl* list, SessionColumn column)
{
    std::vector<wxString> texts;
    // An empty list gives an empty vector.
    for (long row = 0; row < static_cast<long>(list->RowCount()); ++row)
        texts.push_back(list->GetItemText(row, static_cast<int>(column)));
    return texts;
}

std::vector<bool> CheckMarks(const SessionListCtrl* list)
{
    std::vector<bool> marks;
    for (long row = 0; row < static_cast<long>(list->RowCount()); ++row)
        marks.push_back(list->IsRowChecked(row));
    return marks;
}

namespace {

std::vector<unsigned char> Pixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return {};
    // Only the RGB bytes (width × height × 3) are copied, so two bitmaps that differ only in alpha
    // compare equal.
    return std::vector<unsigned char>(image.GetData(),
                                      image.GetData() + image.GetWidth() * image.GetHeight() * 3);
}

} // namespace

StatusMark ShownMark(const wxStaticBitmap* picture)
{
    const std::vector<unsigned char> shown = Pixels(picture->GetBitmap());
    // Each reference PNG is decoded afresh and compared pixel by pixel, so any bitmap drawn from
    // the same image counts as a match. The check mark is tried first.
    if (shown == Pixels(BitmapFromPng(CheckMarkPng, CheckMarkPngSize)))
        return StatusMark::CheckMark;
    if (shown == Pixels(BitmapFromPng(QuestionMarkPng, QuestionMarkPngSize)))
        return StatusMark::QuestionMark;
    return StatusMark::Other;
}

UrlListDialog* UrlWindow(MainDialogProbe& dialog)
{
    return FindChild<UrlListDialog>(&dialog);
}

wxString UrlText(MainDialogProbe& dialog)
{
    return FindChild<wxTextCtrl>(UrlWindow(dialog))->GetValue();
}

int ExpectImportReport::OnInvoked(wxMessageDialog* box) const
{
    // The busy state is taken while the box is up, so a test can tell whether the busy cursor was
    // still on when the result was shown.
    m_report = {box->GetMessage(),         box->GetCaption(),
                box->GetExtendedMessage(), box->GetMessageDialogStyle(),
                box->GetParent(),          wxIsBusy()};
    return m_answer;
}

int ExpectPasswordQuestion::OnInvoked(wxPasswordEntryDialog* dialog) const
{
    // The dialog's text, one label per line.
    m_seen.text.clear();
    for (const wxWindow* child : dialog->GetChildren())
        if (const auto* label = dynamic_cast<const wxStaticText*>(child))
            m_seen.text << (m_seen.text.empty() ? "" : "\n") << label->GetLabel();
    m_seen.busyCursor = wxIsBusy();
    m_seen.parentTitle = dialog->GetParent() ? dialog->GetParent()->GetLabel() : wxString();
    // Every invocation is counted, so a test can spot a question asked twice.
    ++m_seen.asked;
    // A null password cancels without touching the entry field.
    if (!m_password)
        return wxID_CANCEL;
    dialog->SetValue(wxString::FromUTF8(m_password));
    return wxID_OK;
}

ImportReport PressOk(MainDialogProbe& dialog)
{
    ImportReport report;
    // The report is filled by reference when the box appears during the click.
    wxTEST_DIALOG(Click(dialog.m_okButton), ExpectImportReport(report));
    return report;
}

ImportReport PressExport(MainDialogProbe& dialog, const wxString& path, int typeIndex,
                         SaveDialogSeen& seen)
{
    ImportReport report;
    // The save dialog must come first, then the closing message box.
    wxTEST_DIALOG(Click(dialog.m_exportButton), ExpectSaveDialog(seen, path, typeIndex),
                  ExpectImportReport(report));
    return report;
}

int ExpectSaveDialog::OnInvoked(wxFileDialog* dialog) const
{
    // The base class keeps what the dialog was made with; GTK's own getters
    // ask the native chooser.
    m_seen = {dialog->GetMessage(), dialog->GetWildcard(), dialog->wxFileDialogBase::GetFilename(),
              dialog->GetWindowStyleFlag()};
    if (m_path.empty())
        return wxID_CANCEL;
    dialog->SetPath(m_path);
    // GTK's chooser takes the name once its own loop has run, and picks the
    // type of a known extension: the type is chosen after the name.
    EXPECT_TRUE(WaitFor([&] { return dialog->GetPath() == m_path; })) << dialog->GetPath();
    dialog->SetFilterIndex(m_typeIndex);
    // This confirms the chooser kept the type index after the name chose its own.
    EXPECT_EQ(dialog->GetFilterIndex(), m_typeIndex);
    return wxID_OK;
}

int ExpectFolderDialog::OnInvoked(wxDirDialog* dialog) const
{
    // GTK's chooser keeps the default folder to itself, so it is not recorded.
    m_seen = {dialog->GetMessage(), dialog->GetWindowStyleFlag(), dialog->GetParent()};
    // An empty answer cancels, so the dialog's path is left as it was.
    if (m_answer.empty())
        return wxID_CANCEL;
    // GTK's own SetPath only moves the native chooser, whose answer GetPath
    // would report after a real acceptance.
    dialog->wxDirDialogBase::SetPath(m_answer);
    return wxID_OK;
}

} // namespace vandrel::test
