#include "MainDialogFixture.h"

#include <clocale>
#include <cstdlib>

#include <sqlite3.h>
#include <wx/utils.h>

#include "ui/BitmapFromPng.h"
#include "ui/EmbeddedImages.h"

namespace fs = std::filesystem;

namespace vandrel::test {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value)
    : m_name(name)
{
    if (const char* previous = std::getenv(name))
        m_previous = previous;
    setenv(name, value.c_str(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_previous)
        setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

ScopedCharacterLocale::ScopedCharacterLocale() : m_previous(std::setlocale(LC_CTYPE, nullptr)) {}

ScopedCharacterLocale::~ScopedCharacterLocale()
{
    std::setlocale(LC_CTYPE, m_previous.c_str());
}

FixtureHome::FixtureHome()
    : m_home("HOME", home.string()),
      m_configHome("XDG_CONFIG_HOME", (home / ".config").string()),
      m_userLocale("LC_ALL", "C.UTF-8")
{
    // As the program does at start-up, now with this user's locale.
    std::setlocale(LC_CTYPE, "");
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
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

void Highlight(MainDialogProbe& dialog, int row)
{
    wxCheckListBox* list = dialog.m_sessionChecklist;
    list->SetSelection(row);
    wxCommandEvent highlight(wxEVT_LISTBOX, list->GetId());
    highlight.SetEventObject(list);
    highlight.SetInt(row);
    list->ProcessWindowEvent(highlight);
}

std::vector<wxString> RowTexts(const wxCheckListBox* list)
{
    std::vector<wxString> texts;
    for (unsigned int row = 0; row < list->GetCount(); ++row)
        texts.push_back(list->GetString(row));
    return texts;
}

std::vector<bool> CheckMarks(const wxCheckListBox* list)
{
    std::vector<bool> marks;
    for (unsigned int row = 0; row < list->GetCount(); ++row)
        marks.push_back(list->IsChecked(row));
    return marks;
}

namespace {

std::vector<unsigned char> Pixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return {};
    return std::vector<unsigned char>(image.GetData(),
                                      image.GetData() + image.GetWidth() * image.GetHeight() * 3);
}

} // namespace

StatusMark ShownMark(const wxStaticBitmap* picture)
{
    const std::vector<unsigned char> shown = Pixels(picture->GetBitmap());
    if (shown == Pixels(BitmapFromPng(CheckMarkPng, CheckMarkPngSize)))
        return StatusMark::CheckMark;
    if (shown == Pixels(BitmapFromPng(QuestionMarkPng, QuestionMarkPngSize)))
        return StatusMark::QuestionMark;
    return StatusMark::Other;
}

TextOutputDialog* UrlWindow(MainDialogProbe& dialog)
{
    return FindChild<TextOutputDialog>(&dialog);
}

wxString UrlText(MainDialogProbe& dialog)
{
    return FindChild<wxTextCtrl>(UrlWindow(dialog))->GetValue();
}

namespace {

class ExpectImportReport : public wxExpectModalBase<wxMessageDialog, ExpectImportReport>
{
public:
    explicit ExpectImportReport(ImportReport& report) : m_report(report) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        m_report = {box->GetMessage(), box->GetCaption(), box->GetMessageDialogStyle(),
                    box->GetParent(), wxIsBusy()};
        return wxID_OK;
    }

private:
    ImportReport& m_report;
};

} // namespace

ImportReport PressOk(MainDialogProbe& dialog)
{
    ImportReport report;
    wxTEST_DIALOG(Click(dialog.m_okButton), ExpectImportReport(report));
    return report;
}

int ExpectFolderDialog::OnInvoked(wxDirDialog* dialog) const
{
    // GTK's chooser keeps the default folder to itself, so it is not recorded.
    m_seen = {dialog->GetMessage(), dialog->GetWindowStyleFlag(), dialog->GetParent()};
    if (m_answer.empty())
        return wxID_CANCEL;
    // GTK's own SetPath only moves the native chooser, whose answer GetPath
    // would report after a real acceptance.
    dialog->wxDirDialogBase::SetPath(m_answer);
    return wxID_OK;
}

std::vector<std::vector<std::string>> SavedSessionRows(const fs::path& database)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT * FROM SavedSessions ORDER BY id", -1, &statement, nullptr)
            == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            std::vector<std::string>& row = rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
            {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.push_back(text ? text : "NULL");
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace vandrel::test
