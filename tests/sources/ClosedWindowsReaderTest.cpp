// Session Manager's closed windows file, sessionmanager.dat: its entries as
// the add-on split them, and each read as a session of one window, plain or
// encrypted.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyStoreFixtures.h"
#include "TestSupport.h"
#include "session/ClosedWindowsFile.h"
#include "session/FirefoxKeyStore.h"
#include "session/SessionFile.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

constexpr char kWindowState[] =
    R"({"windows":[{"tabs":[{"entries":[{"url":"https://mail.example/","title":"Inbox – 3"}],)"
    R"("index":1},{"entries":[{"url":"https://b.example/"}],"index":1}],"selected":2,)"
    R"("width":800,"height":600,"screenX":0,"screenY":0}]})";

struct Read
{
    bool read = false;
    SessionData session;
    std::string reason;
};

Read ReadWindow(const fs::path& path, std::size_t index, FirefoxKeyStore* keys = nullptr)
{
    Read result;
    SessionReadOptions options;
    options.keyStore = keys;
    options.closedWindow = index;
    result.read = ReadSessionData(path, result.session, result.reason, options);
    return result;
}

} // namespace

TEST(ClosedWindowsFile, SplitsEntriesAsTheAddOnDid)
{
    const struct
    {
        const char* label;
        std::string text;
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"empty", "", {}},
        {"one", "Mail\n{a}", {{"Mail", "{a}"}}},
        {"two, Linux line ends", "Mail\n{a}\n\nNews\n{b}", {{"Mail", "{a}"}, {"News", "{b}"}}},
        {"two, Windows line ends",
         "Mail\r\n{a}\r\n\r\nNews\r\n{b}",
         {{"Mail", "{a}"}, {"News", "{b}"}}},
        {"old Mac line ends", "Mail\r{a}\r\rNews\r{b}", {{"Mail", "{a}"}, {"News", "{b}"}}},
        {"a state of several lines", "Mail\n{a,\nb}", {{"Mail", "{a,\nb}"}}},
        {"a name without state", "Mail", {{"Mail", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::pair<std::string, std::string>> entries;
        for (const ClosedWindowEntry& entry : SplitClosedWindows(c.text))
            entries.emplace_back(entry.name, entry.state);
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(ClosedWindowsFile, ReadsEachEntryAsASessionOfOneWindow)
{
    const TempDir dir;
    const fs::path path = dir / "sessionmanager.dat";
    WriteFile(path, std::string("Mail – Inbox\r\n") + kWindowState + "\r\n\r\nBroken\r\n{\"wind");
    const auto before = FolderContents(dir.Path());

    const Read mail = ReadWindow(path, 0);
    ASSERT_TRUE(mail.read) << mail.reason;
    EXPECT_EQ(mail.session.name, "Closed window: Mail – Inbox");
    struct stat status
    {
    };
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(mail.session.Seconds(), status.st_mtime);
    ASSERT_EQ(mail.session.windows.size(), 1u);
    ASSERT_EQ(mail.session.windows[0].tabs.size(), 2u);
    EXPECT_EQ(mail.session.windows[0].tabs[0].url, "https://mail.example/");
    EXPECT_EQ(mail.session.windows[0].tabs[0].title, "Inbox – 3");
    EXPECT_TRUE(mail.session.windows[0].tabs[1].selected);

    const Read broken = ReadWindow(path, 1);
    EXPECT_FALSE(broken.read);
    EXPECT_NE(broken.reason.find("the body is not readable"), std::string::npos) << broken.reason;
    const Read gone = ReadWindow(path, 2);
    EXPECT_FALSE(gone.read);
    EXPECT_EQ(gone.reason, "the closed windows file no longer holds window 3");
    EXPECT_FALSE(ReadWindow(dir / "missing.dat", 0).read);
    EXPECT_EQ(FolderContents(dir.Path()), before);
}

TEST(ClosedWindowsFile, DecryptsAnEncryptedWindowWithTheKeyStore)
{
    const TempDir dir;
    const fs::path profile = dir / "profile";
    MakeKeyStore(profile, KeyDatabase::Key4, "");
    const fs::path path = profile / "sessionmanager.dat";
    WriteFile(path,
              "Secret\n"
                  + EncryptWithKeyStore(profile, KeyDatabase::Key4, "",
                                        EncodeUriComponent(kWindowState)));

    const Read withoutKeys = ReadWindow(path, 0);
    EXPECT_FALSE(withoutKeys.read);
    EXPECT_NE(withoutKeys.reason.find("encrypted"), std::string::npos) << withoutKeys.reason;
    FirefoxKeyStore keys(profile);
    const Read read = ReadWindow(path, 0, &keys);
    ASSERT_TRUE(read.read) << read.reason;
    EXPECT_EQ(read.session.name, "Closed window: Secret");
    ASSERT_EQ(read.session.windows.size(), 1u);
    ASSERT_EQ(read.session.windows[0].tabs.size(), 2u);
    EXPECT_EQ(read.session.windows[0].tabs[0].title, "Inbox – 3");
}
