// Encrypted sessions in the main dialog: the key store that decrypts them
// (the profile holding the sessions folder, or the Key store field), and the
// question for its primary password.

#include <wx/textctrl.h>

#include "KeyStoreFixtures.h"
#include "MainDialogFixture.h"
#include "ui/PrimaryPasswordDialog.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

const wxString kAdvice = "\n\nPlease ensure Chrome is closed before trying to import, or locking "
                         "the SQLite DB may fail!";

class MainDialogKeyStoreTest : public MainDialogFixtureTest
{
protected:
    // Sessions "Alpha" and "Beta" (KnownSession) in the fixture's sessions
    // folder, encrypted with the key store in keyStore.
    void AddEncryptedSessions(const fs::path& keyStore, const std::string& password) const
    {
        for (const std::string name : {"Alpha", "Beta"})
            m_fixture.AddSession(
                name + ".session",
                SessionFileText(
                    name, "1338700000000",
                    EncryptWithKeyStore(keyStore, KeyDatabase::Key4, password,
                                        EncodeUriComponent(SessionBody(KnownSession(name))))));
    }

    // The rows that importing Alpha and Beta must write, after the seed row.
    static Rows AlphaAndBetaRows()
    {
        Rows rows;
        for (const std::string name : {"Alpha", "Beta"}) {
            rows.push_back(KnownSessionRow(name));
            rows.back().insert(rows.back().begin(), std::to_string(rows.size() + 1));
        }
        return rows;
    }

    const fs::path m_profile = m_fixture.sessions.parent_path();
};

// Presses OK and answers the password question with password (declines it
// when null), then the message box that ends the run.
ImportReport PressOkAnswering(MainDialogProbe& dialog, PasswordQuestionSeen& seen,
                              const char* password)
{
    ImportReport report;
    wxTEST_DIALOG(Click(dialog.m_okButton), ExpectPasswordQuestion(seen, password),
                  ExpectImportReport(report));
    return report;
}

// Two sessions of one store with a primary password: asked once, over no
// busy cursor, naming the store; both go in. The store stays open, so the
// next run asks nothing.
TEST_F(MainDialogKeyStoreTest, PasswordIsAskedOnceAndTheSessionsGoIn)
{
    MakeKeyStore(m_profile, KeyDatabase::Key4, "right pass ü");
    AddEncryptedSessions(m_profile, "right pass ü");
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    ASSERT_EQ(dialog.m_sessionList->RowCount(), 2u);

    PasswordQuestionSeen seen;
    EXPECT_EQ(PressOkAnswering(dialog, seen, "right pass ü").message,
              "2 of 2 imported successfully");
    EXPECT_EQ(seen.asked, 1);
    EXPECT_FALSE(seen.busyCursor);
    EXPECT_TRUE(seen.text.Contains("\"" + PathText(m_profile) + "\"")) << seen.text;
    // The session that needs it is named, the first of the list.
    EXPECT_TRUE(seen.text.StartsWith("The session \"Alpha\" is encrypted.")) << seen.text;
    EXPECT_FALSE(seen.text.Contains("Wrong password")) << seen.text;
    EXPECT_EQ(SavedSessionRows(m_fixture.database, 2), AlphaAndBetaRows());

    Click(dialog.m_selectAllButton);
    const ImportReport again = PressOk(dialog);
    EXPECT_EQ(again.message,
              "0 of 2 imported successfully\n\nTried: 2\n"
              "Already in Session Buddy, not added again: 2\nFailed: 0");
    EXPECT_EQ(again.extendedMessage, "");
}

// While the progress window is up, the question is its child, so that the
// window does not cover it.
TEST_F(MainDialogKeyStoreTest, QuestionDuringTheProgressWindowIsInFrontOfIt)
{
    MakeKeyStore(m_profile, KeyDatabase::Key4, "right");
    AddEncryptedSessions(m_profile, "right");
    m_fixture.CreateDatabase();
    MainDialogProbe dialog;
    dialog.m_importClock = [] {
        return 1000L;
    }; // the window shows before the first session

    PasswordQuestionSeen seen;
    EXPECT_EQ(PressOkAnswering(dialog, seen, "right").message, "2 of 2 imported successfully");
    EXPECT_EQ(seen.asked, 1);
    EXPECT_EQ(seen.parentTitle, "Importing");
    EXPECT_EQ(SavedSessionRows(m_fixture.database, 2), AlphaAndBetaRows());
}

// The URL view reads as the import does: a wrong or declined password shows
// its reason; the question after a wrong one says so; a right one shows the
// session at once.
TEST_F(MainDialogKeyStoreTest, UrlViewShowsWhyAnEncryptedSessionDoesNotRead)
{
    MakeKeyStore(m_profile, KeyDatabase::Key4, "right");
    AddEncryptedSessions(m_profile, "right");
    MainDialogProbe dialog;
    Click(dialog.m_viewUrlsButton);
    const long alpha = RowOfName(dialog, "Alpha");
    const long beta = RowOfName(dialog, "Beta");
    const auto refusal = [&](ReadError code) {
        ReadFailure failure;
        failure.code = code;
        failure.detail = m_profile.string();
        return "Failed to read session: " + wxString::FromUTF8(ReadFailureText(failure));
    };

    PasswordQuestionSeen seen;
    wxTEST_DIALOG(Highlight(dialog, alpha), ExpectPasswordQuestion(seen, "wrong"));
    EXPECT_TRUE(seen.text.StartsWith("The session \"Alpha\" is encrypted.")) << seen.text;
    EXPECT_EQ(UrlText(dialog), refusal(ReadError::PrimaryPasswordWrong));

    wxTEST_DIALOG(Highlight(dialog, beta), ExpectPasswordQuestion(seen, nullptr));
    EXPECT_TRUE(seen.text.StartsWith("The session \"Beta\" is encrypted.")) << seen.text;
    // One label a line; the empty lines between paragraphs are spaces.
    EXPECT_TRUE(seen.text.Contains("\nWrong password, try again.\nPrimary password:")) << seen.text;
    EXPECT_EQ(UrlText(dialog), refusal(ReadError::PrimaryPasswordNotGiven));

    wxTEST_DIALOG(Highlight(dialog, alpha), ExpectPasswordQuestion(seen, "right"));
    EXPECT_EQ(seen.asked, 3);
    EXPECT_FALSE(seen.text.Contains("Wrong password")) << seen.text;
    EXPECT_EQ(UrlText(dialog), "https://a.example/\nhttps://b.example/\n");
    Highlight(dialog, beta);
    EXPECT_EQ(seen.asked, 3);
    EXPECT_EQ(UrlText(dialog), "https://a.example/\nhttps://b.example/\n");
}

// A wrong or declined password fails each session of the store with the
// reason, asked once; the next OK asks again.
TEST_F(MainDialogKeyStoreTest, WrongOrDeclinedPasswordFailsTheSessionsAndIsAskedAgain)
{
    MakeKeyStore(m_profile, KeyDatabase::Key4, "right");
    AddEncryptedSessions(m_profile, "right");
    m_fixture.CreateDatabase();
    const std::string store = m_profile.string();
    const struct
    {
        const char* label;
        const char* answer;
        std::string reason;
    } cases[] = {
        {"wrong", "Right", "wrong primary password for the key store in " + store},
        {"declined", nullptr, "no primary password was given for the key store in " + store},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MainDialogProbe dialog;
        PasswordQuestionSeen seen;
        const ImportReport failed = PressOkAnswering(dialog, seen, c.answer);
        EXPECT_EQ(seen.asked, 1);
        EXPECT_EQ(failed.message, "0 of 2 imported successfully" + kAdvice);
        EXPECT_EQ(failed.extendedMessage,
                  wxString::FromUTF8("Some of the checked sessions were not imported:\nAlpha: "
                                     + c.reason + "\nBeta: " + c.reason));
        EXPECT_EQ(CountSavedSessions(m_fixture.database), 1);

        EXPECT_EQ(PressOkAnswering(dialog, seen, "right").message, "2 of 2 imported successfully");
        EXPECT_EQ(seen.asked, 2);
        // Asked again, the question says whether the last answer was wrong.
        EXPECT_EQ(seen.text.Contains("\nWrong password, try again.\n"),
                  std::string(c.label) == "wrong")
            << seen.text;
        EXPECT_EQ(SavedSessionRows(m_fixture.database, 2), AlphaAndBetaRows());
        fs::remove(m_fixture.database);
        m_fixture.CreateDatabase();
    }
}

// The Key store field names an old profile's copy; empty, the profile
// holding the sessions folder is used. The URL view and Export... read with
// it as OK does; a store without a password asks nothing.
TEST_F(MainDialogKeyStoreTest, KeyStoreFieldNamesTheStoreForEveryRead)
{
    const fs::path copy = m_fixture.temp / "old profile copy";
    MakeKeyStore(copy, KeyDatabase::Key4, "");
    AddEncryptedSessions(copy, "");
    const fs::path exported = m_fixture.temp / "sessions.json";
    MainDialogProbe dialog;
    EXPECT_EQ(dialog.m_keyStorePathText->GetValue(), "");
    Highlight(dialog, 0);
    Click(dialog.m_viewUrlsButton);
    ReadFailure missingStore;
    missingStore.code = ReadError::KeyStoreMissing;
    missingStore.detail = m_profile.string();
    EXPECT_EQ(UrlText(dialog),
              "Failed to read session: " + wxString::FromUTF8(ReadFailureText(missingStore)));
    SaveDialogSeen saved;
    const ImportReport missing = PressExport(dialog, PathText(exported), 0, saved);
    const std::string noStore = "no key store in " + m_profile.string()
        + " (neither key4.db nor "
          "key3.db)";
    EXPECT_TRUE(missing.extendedMessage.EndsWith(
        wxString::FromUTF8("\n\nSome of the checked sessions were not exported:\nAlpha: " + noStore
                           + "\nBeta: " + noStore)))
        << missing.extendedMessage;
    EXPECT_FALSE(fs::exists(exported));

    FolderDialogSeen chosen;
    wxTEST_DIALOG(Click(dialog.m_keyStoreBrowseButton), ExpectFolderDialog(chosen, PathText(copy)));
    EXPECT_EQ(chosen.message,
              "Select the Firefox profile folder holding the key store (key4.db or key3.db)");
    EXPECT_EQ(dialog.m_keyStorePathText->GetValue(), PathText(copy));
    EXPECT_EQ(dialog.m_keyStorePathText->GetToolTipText(), PathText(copy));

    Highlight(dialog, 1);
    EXPECT_EQ(UrlText(dialog), "https://a.example/\nhttps://b.example/\n");
    // The export is written as asked, and its report says that it holds the
    // encrypted sessions in the clear.
    const ImportReport written = PressExport(dialog, PathText(exported), 0, saved);
    EXPECT_EQ(written.message,
              "2 of 2 exported successfully\n\nWritten to \"" + PathText(exported)
                  + "\".\n\n2 encrypted sessions are in the file unencrypted: whoever can read "
                    "the file can read them.");
    EXPECT_EQ(written.style, wxOK | wxCENTRE | wxICON_EXCLAMATION);
    const std::string backup = ReadFile(exported);
    EXPECT_NE(backup.find("\"Beta\""), std::string::npos);
    EXPECT_NE(backup.find("https://b.example/"), std::string::npos);
}

// The answer leaves the question only as UTF-8 into the secret text; the
// dialog keeps it neither in its value nor in its field.
TEST_F(MainDialogKeyStoreTest, AnswerLeavesTheQuestionOnlyIntoTheSecretText)
{
    PrimaryPasswordDialog question(nullptr, m_profile, "Alpha");
    SecretText password;
    PasswordQuestionSeen seen;
    bool given = false;
    wxTEST_DIALOG(given = question.Ask(password), ExpectPasswordQuestion(seen, "pässwörd"));
    ASSERT_TRUE(given);
    EXPECT_EQ(password.Text(), "p\xC3\xA4ssw\xC3\xB6rd");
    EXPECT_EQ(question.GetValue(), "");
    EXPECT_EQ(FindChild<wxTextCtrl>(&question)->GetValue(), "");
}

} // namespace
