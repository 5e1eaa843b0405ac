// The main dialog lists, shows and imports sessions whatever their file names
// and whatever the locale, as vandrel-cli does: file names are opened as the
// folder listing gave them, names and addresses shown decoded as UTF-8.

#include "MainDialogFixture.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

class MainDialogNamesTest : public MainDialogFixtureTest
{
};

// The names of the rows written after Session Buddy's seed row.
std::vector<std::string> ImportedNames(const fs::path& database)
{
    std::vector<std::string> names;
    for (const auto& row : SavedSessionRows(database, 2))
        names.push_back(row.at(1));
    return names;
}

TEST_F(MainDialogNamesTest, ShowsAndImportsEveryFileNameInEveryLocale)
{
    // A folder typed into the path field, its own name outside ASCII, holding
    // a file name outside ASCII and one that is not UTF-8.
    const fs::path folder = m_fixture.home / "Sitzungen \xc3\xbc";
    WriteSessionFile(
        folder / "caf\xc3\xa9.session",
        MakeSession("Caf\xc3\xa9", {{"https://c.example/?q=\xc3\xa9", "https://x.example/\xff"}}));
    WriteSessionFile(folder / "bad\xff.session", MakeSession("Bad \xff", {{"https://b.example/"}}));

    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        const ScopedEnvironmentVariable userLocale("LC_ALL", std::string(locale));
        const ScopedLocale processLocale(locale);
        fs::remove(m_fixture.database);
        m_fixture.CreateDatabase();
        MainDialogProbe dialog;
        dialog.m_firefoxPathText->SetValue(wxString::FromUTF8(folder.string()));

        EXPECT_EQ(RowTexts(dialog.m_sessionList),
                  (std::vector<wxString>{L"Bad \ufffd", L"Caf\u00e9"}));
        Click(dialog.m_viewUrlsButton);
        Highlight(dialog, 1);
        EXPECT_EQ(UrlText(dialog), L"https://c.example/?q=\u00e9\nhttps://x.example/\ufffd\n");

        ASSERT_TRUE(dialog.m_okButton->IsEnabled());
        EXPECT_EQ(PressOk(dialog).message, "2 of 2 imported successfully");
        EXPECT_EQ(ImportedNames(m_fixture.database),
                  (std::vector<std::string>{"Bad \xff", "Caf\xc3\xa9"}));
    }
}

} // namespace
