// A profile's whole store: the Session Manager folder with its subfolders,
// the closed windows file and Firefox's own session files, in one list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiscoveryTestSupport.h"
#include "ProfileFixture.h"
#include "TestSupport.h"
#include "sources/SourceKinds.h"
#include "stores/SessionStore.h"
#include "testing/MozLz4Writer.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// Firefox's file names are shown with the time in the time zone of the
// user; the fixture's are written for UTC.
class SessionStoreTest : public testing::Test
{
protected:
    const UtcTimeZone m_zone;
    const TempDir m_temp;
};

std::vector<ListedProfileSession> Listed(const SessionCatalogue& catalogue)
{
    std::vector<ListedProfileSession> listed;
    for (const SessionSource& entry : catalogue) {
        SessionData session;
        ReadFailure failure;
        EXPECT_TRUE(ReadSession(entry, SessionReadOptions(), session, failure))
            << entry.path << ": " << ReadFailureText(failure);
        listed.push_back({entry.listedName.generic_string(), entry.displayName.utf8_string(),
                          entry.startsChecked,
                          session.windows.empty() || session.windows[0].tabs.empty()
                              ? std::string()
                              : session.windows[0].tabs[0].url});
    }
    return listed;
}

} // namespace

TEST_F(SessionStoreTest, ListsTheProfilesOwnFilesAfterTheSessionManagerSessions)
{
    const fs::path profile = m_temp / "abc.default-release";
    const std::vector<ListedProfileSession> expected = WriteFirefoxProfile(profile);
    const auto before = FolderSnapshot(profile);

    // The profile chosen, or its sessions folder: the same store.
    for (const fs::path& chosen : {profile, profile / "sessions"}) {
        SCOPED_TRACE(chosen);
        const SessionStore store = StoreOfFolder(chosen);
        EXPECT_EQ(store.sessionsFolder.lexically_normal(),
                  (profile / "sessions").lexically_normal());
        EXPECT_EQ(store.profileFolder, profile);
        SessionCatalogue catalogue;
        std::string listingProblem;
        ASSERT_TRUE(ListStoreSessions(store, catalogue, listingProblem));
        EXPECT_EQ(listingProblem, "");
        EXPECT_EQ(Listed(catalogue), expected);
        // Session Manager's files in the sessions folder, the rest in the profile.
        for (const SessionSource& entry : catalogue) {
            const fs::path base = entry.startsChecked || !entry.subfolderLabel.empty()
                ? profile / "sessions"
                : profile;
            EXPECT_EQ(entry.path.lexically_normal(), (base / entry.listedName).lexically_normal());
        }
    }
    EXPECT_EQ(FolderSnapshot(profile), before);
}

TEST_F(SessionStoreTest, WithoutASessionManagerFolderFirefoxsFilesAreStillListed)
{
    const fs::path profile = m_temp / "new-profile";
    WriteFile(profile / "times.json", "{\"created\":1797000000000}");
    WriteFile(profile / "sessionstore-backups" / "recovery.jsonlz4",
              vandrel::testdata::MozLz4Container(
                  R"({"windows":[{"tabs":[{"entries":[{"url":"https://x.example/"}]}]}],)"
                  R"("session":{"lastUpdate":1797416000123}})"));
    // A damaged file is listed too, under its file time: reading it says why.
    WriteFile(profile / "sessionstore-backups" / "recovery.baklz4",
              std::string("mozLz40\0\x40\0\0\0cut", 15));

    SessionCatalogue catalogue;
    std::string listingProblem;
    ASSERT_TRUE(ListStoreSessions(StoreOfFolder(profile), catalogue, listingProblem));
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].displayName.utf8_string(),
              "Firefox \u2013 last session before the crash (recovery.jsonlz4, 2026-12-16 10:13)");
    EXPECT_FALSE(catalogue[0].startsChecked);
    EXPECT_EQ(catalogue[1].displayName.utf8_string().rfind(
                  "Firefox \u2013 last session before the crash, one save earlier "
                  "(recovery.baklz4, ",
                  0),
              0u);

    // A folder in no profile lists its Session Manager files only.
    const fs::path loose = m_temp / "loose" / "sessions";
    WriteSessionFile(loose / "a.session", KnownSession());
    EXPECT_EQ(StoreOfFolder(loose).profileFolder, fs::path());
    ASSERT_TRUE(ListStoreSessions(StoreOfFolder(loose), catalogue, listingProblem));
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_TRUE(catalogue[0].startsChecked);
    EXPECT_FALSE(ListStoreSessions(StoreOfFolder(m_temp / "nothing"), catalogue, listingProblem));
}

// A file given in place of the sessions folder: a file of several sessions
// lists each, a file of one lists it, a file of several that cannot be read
// lists one entry whose read says why.
TEST_F(SessionStoreTest, AFileInPlaceOfTheFolderListsEachOfItsSessions)
{
    const fs::path tsm = m_temp / "loose" / "tsm.json";
    WriteFile(
        tsm,
        R"([{"windows":{"1":{"2":{"url":"https://a.example/"}}},"name":"Mine","tag":[]},)"
        R"({"windows":{"3":{"4":{"url":"https://b.example/"}}},"name":"Auto","tag":["winClose"]}])");
    SessionCatalogue catalogue;
    std::string listingProblem;
    ASSERT_TRUE(ListStoreSessions(StoreOfFolder(tsm), catalogue, listingProblem));
    EXPECT_EQ(listingProblem, "");
    EXPECT_EQ(
        Listed(catalogue),
        (std::vector<ListedProfileSession>{{"tsm.json", "Mine", true, "https://a.example/"},
                                           {"tsm.json", "Auto", false, "https://b.example/"}}));
    for (std::size_t row = 0; row < catalogue.size(); ++row) {
        EXPECT_EQ(catalogue[row].kind, SourceKind::TabSessionManagerJson);
        EXPECT_EQ(catalogue[row].entry, row);
        EXPECT_EQ(catalogue[row].path, tsm);
    }

    const fs::path list = m_temp / "loose" / "my tabs.txt";
    WriteFile(list, "https://c.example/\n");
    ASSERT_TRUE(ListStoreSessions(StoreOfFolder(list), catalogue, listingProblem));
    EXPECT_EQ(Listed(catalogue),
              (std::vector<ListedProfileSession>{
                  {"my tabs.txt", "my tabs", true, "https://c.example/"}}));

    const fs::path cut = m_temp / "loose" / "cut.json";
    WriteFile(cut, R"({"format":"nxs.json.v2","collections":[)");
    ASSERT_TRUE(ListStoreSessions(StoreOfFolder(cut), catalogue, listingProblem));
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].kind, SourceKind::SessionBuddyJson);
    SessionData session;
    ReadFailure failure;
    EXPECT_FALSE(ReadSession(catalogue[0], {}, session, failure));
    EXPECT_EQ(failure.code, ReadError::JsonUnexpectedEnd);
    EXPECT_EQ(failure.offset, 39u);
    EXPECT_EQ(catalogue[0].displayName.utf8_string(), "(" + ReadFailureText(failure) + ")");
}
