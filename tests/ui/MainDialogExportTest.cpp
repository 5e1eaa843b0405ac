// Export... of the main dialog: the checked sessions into a file of the type
// chosen in the save dialog, when the button can be pressed, and the hint on
// the Locations page for a Session Buddy folder without a database.

#include <algorithm>

#include <wx/msgdlg.h>

#include "ExportedNames.h"
#include "MainDialogFixture.h"
#include "export/SessionExport.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

class MainDialogExportTest : public MainDialogFixtureTest
{
protected:
    // Three sessions; no Session Buddy database, which Export... does not need.
    MainDialogExportTest()
    {
        for (const char* name : {"Alpha", "Beta & <Co>", "Gamma"})
            m_fixture.AddSession(
                std::string(name, 5) + ".session",
                SessionFileText(name, "1338700000000",
                                SessionBody(MakeSession(name, {{"https://a.example/"}}))));
    }

    // The names of the checked rows, in list order.
    static std::vector<std::string> CheckedNames(MainDialogProbe& dialog)
    {
        std::vector<std::string> names;
        for (unsigned int row = 0; row < dialog.m_sessionList->RowCount(); ++row)
            if (dialog.m_sessionList->IsRowChecked(row))
                names.push_back(dialog.m_sessionList->GetItemText(row).utf8_string());
        return names;
    }

    const fs::path m_out = m_fixture.temp / "exports";
};

// Ticks or clears a row's check box as a click on it would.
void ClickCheckBox(MainDialogProbe& dialog, long row)
{
    SessionListCtrl* list = dialog.m_sessionList;
    list->CheckItem(row, !list->IsRowChecked(row));
}

TEST_F(MainDialogExportTest, ExportsTheCheckedSessionsAsTheChosenType)
{
    fs::create_directories(m_out);
    MainDialogProbe dialog;
    ASSERT_EQ(dialog.m_sessionList->RowCount(), 3u);
    ASSERT_FALSE(dialog.m_okButton->IsEnabled());
    ClickCheckBox(dialog, 1);
    const std::vector<std::string> checked = CheckedNames(dialog);
    ASSERT_EQ(checked.size(), 2u);

    const struct
    {
        int type;
        ExportFormat format;
        const char* answer;   // as typed into the save dialog
        const char* fileName; // what is written
    } cases[] = {
        {0, ExportFormat::SessionBuddy, "sessions.json", "sessions.json"},
        {1, ExportFormat::Bookmarks, "sessions.html", "sessions.html"},
        {2, ExportFormat::TabSessionManager, "tsm", "tsm.json"},  // the type's extension added
        {1, ExportFormat::Bookmarks, "marks.json", "marks.html"}, // another type's replaced
        {4, ExportFormat::Addresses, "list", "list.txt"},
        {5, ExportFormat::Markdown, "notes.txt", "notes.md"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SaveDialogSeen seen;
        const ImportReport report = PressExport(dialog, PathText(m_out / c.answer), c.type, seen);
        EXPECT_EQ(seen.wildcard,
                  "Session Buddy backup (*.json)|*.json|Bookmarks (*.html)|*.html|"
                  "Tab Session Manager (*.json)|*.json|OneTab list (*.txt)|*.txt|"
                  "List of addresses (*.txt)|*.txt|Markdown (*.md)|*.md");
        EXPECT_EQ(seen.defaultName, "sessions.json");
        EXPECT_EQ(seen.style, wxFD_SAVE);

        EXPECT_EQ(report.message,
                  "2 of 2 exported successfully\n\nWritten to \"" + PathText(m_out / c.fileName)
                      + "\".");
        EXPECT_EQ(report.caption, "Export Finished");
        EXPECT_EQ(report.extendedMessage, "");
        EXPECT_EQ(report.style, wxOK | wxCENTRE | wxICON_INFORMATION);
        EXPECT_FALSE(report.busyCursor);
        ASSERT_TRUE(fs::exists(m_out / c.fileName));
        EXPECT_EQ(ExportedNames(c.format, ReadFile(m_out / c.fileName)), checked);
    }
    EXPECT_FALSE(fs::exists(m_out / "tsm"));
    EXPECT_FALSE(fs::exists(m_out / "marks.json"));
    EXPECT_FALSE(fs::exists(m_out / "notes.txt"));
    EXPECT_EQ(FolderContents(m_out).size(), 6u) << "a temporary file is left";
}

TEST_F(MainDialogExportTest, AFailedSessionIsNamedAndLeftOut)
{
    m_fixture.AddSession("Damaged.session",
                         SessionFileText("Damaged", "1", R"({"windows":[{"tabs":[{"entr)"));
    MainDialogProbe dialog;
    ASSERT_EQ(dialog.m_sessionList->RowCount(), 4u);
    std::vector<std::string> good = CheckedNames(dialog);
    good.erase(std::find(good.begin(), good.end(), "Damaged"));
    const fs::path file = m_fixture.temp / "sessions.html";

    SaveDialogSeen seen;
    const ImportReport report = PressExport(dialog, PathText(file), 1, seen);
    EXPECT_EQ(report.message,
              "3 of 4 exported successfully\n\nWritten to \"" + PathText(file) + "\".");
    const wxString failed = "Some of the checked sessions were not exported:\nDamaged: ";
    EXPECT_TRUE(report.extendedMessage.StartsWith(failed)) << report.extendedMessage;
    EXPECT_GT(report.extendedMessage.length(), failed.length()) << "no reason given";
    EXPECT_EQ(report.style, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    EXPECT_EQ(ExportedNames(ExportFormat::Bookmarks, ReadFile(file)), good);

    // Nothing that reads: no file, and an older one stays as it was.
    WriteFile(file, "older\n");
    Click(dialog.m_selectNoneButton);
    dialog.m_sessionList->CheckRow(RowOfName(dialog, "Damaged"), true);
    ImportReport replace;
    ImportReport nothing;
    wxTEST_DIALOG(Click(dialog.m_exportButton), ExpectSaveDialog(seen, PathText(file), 1),
                  ExpectImportReport(replace, wxID_YES), ExpectImportReport(nothing));
    EXPECT_EQ(nothing.message, "0 of 1 exported successfully");
    EXPECT_TRUE(nothing.extendedMessage.StartsWith(
        "\"" + PathText(file) + "\" was not written: no session could be read.\n\n" + failed))
        << nothing.extendedMessage;
    EXPECT_EQ(nothing.style, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    EXPECT_EQ(ReadFile(file), "older\n");
}

// Cancelling the save dialog, or declining to replace a file whose name
// only the type's extension made, writes nothing and reports nothing.
TEST_F(MainDialogExportTest, CancelledOrDeclinedWritesNothing)
{
    fs::create_directories(m_out);
    WriteFile(m_out / "old.json", "older\n");
    MainDialogProbe dialog;
    const auto before = FolderContents(m_out);
    SaveDialogSeen seen;

    wxTEST_DIALOG(Click(dialog.m_exportButton), ExpectSaveDialog(seen, "", 0));
    EXPECT_EQ(FolderContents(m_out), before);

    wxTEST_DIALOG(Click(dialog.m_exportButton),
                  ExpectSaveDialog(seen, PathText(m_out / "old.html"), 0),
                  wxExpectModal<wxMessageDialog>(wxNO).Describe("replace old.json?"));
    EXPECT_EQ(FolderContents(m_out), before);
}

// The type chosen, not the name typed, makes the file: the one question
// about replacing names that file, and the report says where it went.
TEST_F(MainDialogExportTest, OneReplaceQuestionNamesTheFileOfTheChosenType)
{
    fs::create_directories(m_out);
    WriteFile(m_out / "sessions.html", "older\n");
    MainDialogProbe dialog;
    SaveDialogSeen seen;
    ImportReport question;
    ImportReport report;
    // The type changed to Bookmarks, the name left as "sessions.json".
    wxTEST_DIALOG(Click(dialog.m_exportButton),
                  ExpectSaveDialog(seen, PathText(m_out / "sessions.json"), 1),
                  ExpectImportReport(question, wxID_YES), ExpectImportReport(report));
    EXPECT_EQ(seen.style & wxFD_OVERWRITE_PROMPT, 0) << "the save dialog asks too";
    EXPECT_EQ(question.message, "\"sessions.html\" already exists.\nDo you want to replace it?");
    EXPECT_EQ(question.style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
    EXPECT_EQ(report.message,
              "3 of 3 exported successfully\n\nWritten to \"" + PathText(m_out / "sessions.html")
                  + "\".");
    EXPECT_EQ(ExportedNames(ExportFormat::Bookmarks, ReadFile(m_out / "sessions.html")),
              CheckedNames(dialog));
    EXPECT_FALSE(fs::exists(m_out / "sessions.json"));
}

// Export... follows the Session Manager side alone: sessions found and at
// least one checked, by click, Select All/None or a new scan.
TEST_F(MainDialogExportTest, EnabledExactlyWithSessionsFoundAndOneChecked)
{
    MainDialogProbe dialog;
    EXPECT_TRUE(dialog.m_exportButton->IsEnabled());
    EXPECT_FALSE(dialog.m_okButton->IsEnabled()); // no database

    Click(dialog.m_selectNoneButton);
    EXPECT_FALSE(dialog.m_exportButton->IsEnabled());
    ClickCheckBox(dialog, 2);
    EXPECT_TRUE(dialog.m_exportButton->IsEnabled());
    ClickCheckBox(dialog, 2);
    EXPECT_FALSE(dialog.m_exportButton->IsEnabled());
    Click(dialog.m_selectAllButton);
    EXPECT_TRUE(dialog.m_exportButton->IsEnabled());

    // A folder without sessions: its placeholder row is checked, yet nothing
    // can be exported.
    dialog.m_firefoxPathText->SetValue(PathText(m_fixture.temp / "nothing-here"));
    EXPECT_FALSE(dialog.m_exportButton->IsEnabled());
    dialog.m_firefoxPathText->SetValue(PathText(m_fixture.sessions));
    EXPECT_TRUE(dialog.m_exportButton->IsEnabled());

    // The Session Buddy side does not matter.
    m_fixture.CreateDatabase();
    dialog.m_chromePathText->SetValue(PathText(m_fixture.buddy));
    EXPECT_TRUE(dialog.m_okButton->IsEnabled());
    EXPECT_TRUE(dialog.m_exportButton->IsEnabled());
    Click(dialog.m_selectNoneButton);
    EXPECT_FALSE(dialog.m_exportButton->IsEnabled());
}

// The hint under the Session Buddy field shows only while no database is
// found there, and showing it moves nothing on the page.
TEST_F(MainDialogExportTest, HintShowsWhileNoDatabaseIsFound)
{
    MainDialogProbe dialog;
    ShowOnScreen(&dialog);
    const wxString hint = "Not found - use Export... for today's Session Buddy";
    EXPECT_EQ(dialog.m_chromeHintText->GetLabel(), hint);
    EXPECT_TRUE(dialog.m_chromeHintText->IsShown());
    // Right under the path field.
    EXPECT_EQ(dialog.m_chromeHintText->GetPosition().x, dialog.m_chromePathText->GetPosition().x);
    EXPECT_GE(dialog.m_chromeHintText->GetPosition().y,
              dialog.m_chromePathText->GetRect().GetBottom());
    std::vector<wxRect> places;
    for (wxWindow* control : dialog.m_locationsPanel->GetChildren())
        places.push_back(control->GetRect());

    m_fixture.CreateDatabase();
    dialog.m_chromePathText->SetValue(PathText(m_fixture.buddy));
    ASSERT_EQ(ShownMark(dialog.m_chromeStatusBitmap), StatusMark::CheckMark);
    EXPECT_FALSE(dialog.m_chromeHintText->IsShown());
    dialog.m_locationsPanel->Layout();
    std::vector<wxRect> after;
    for (wxWindow* control : dialog.m_locationsPanel->GetChildren())
        after.push_back(control->GetRect());
    EXPECT_EQ(after, places);

    // A database that is there but locked is no case for the hint: its
    // status picture's tooltip says what is wrong.
    {
        const LockHolder chrome(m_fixture.database, "BEGIN EXCLUSIVE");
        dialog.m_chromePathText->SetValue(PathText(m_fixture.buddy));
    }
    ASSERT_EQ(ShownMark(dialog.m_chromeStatusBitmap), StatusMark::QuestionMark);
    EXPECT_FALSE(dialog.m_chromeHintText->IsShown());

    dialog.m_chromePathText->SetValue(PathText(m_fixture.temp / "elsewhere"));
    EXPECT_TRUE(dialog.m_chromeHintText->IsShown());
}

} // namespace
