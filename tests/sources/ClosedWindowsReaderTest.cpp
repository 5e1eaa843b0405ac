// Session Manager's closed windows file, sessionmanager.dat: its entries as
// the add-on split them, and each read as a session of one window, plain or
// encrypted.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyStoreFixtures.h"
#include "SessionReading.h"
#include "TestSupport.h"
#include "session/FirefoxKeyStore.h"
#include "sources/ClosedWindowsReader.h"
#include "sources/SourceKinds.h"

using namespace vandrel;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// One window of two tabs: the first has a non-ASCII title, the second none, and "selected":2 makes
// the second the selected tab, as the test below checks through tabs[1].
constexpr char kWindowState[] =
    R"({"windows":[{"tabs":[{"entries":[{"url":"https://mail.example/","title":"Inbox – 3"}],)"
    R"("index":1},{"entries":[{"url":"https://b.example/"}],"index":1}],"selected":2,)"
    R"("width":800,"height":600,"screenX":0,"screenY":0}]})";

// Reads entry index of the closed windows file at path, as a run reads the
// source the catalogue lists for it.
Reading ReadWindow(const fs::path& path, std::size_t index, FirefoxKeyStore* keys = nullptr)
{
    // Only path, kind and entry index name what is read; a null keys leaves the options without a
    // key store, so encrypted entries cannot decrypt.
    SessionSource source;
    source.path = path;
    source.kind = SourceKind::ClosedWindowsEntry;
    source.entry = index;
    SessionReadOptions options;
    options.keyStore = keys;
    Reading result;
    result.read = ReadSession(source, options, result.data, result.failure);
    // A read succeeds exactly when no failure was set, whatever the case checks next.
    EXPECT_EQ(result.read, !result.failure) << ReadFailureText(result.failure);
    return result;
}

} // namespace

// Entries are split on blank lines in any of the three line-end styles; a name line comes first
// and the rest of the entry, even across lines, is its state.
TEST(ClosedWindowsReader, SplitsEntriesAsTheAddOnDid)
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
    // SCOPED_TRACE tags each failing comparison with the case's label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::pair<std::string, std::string>> entries;
        for (const ClosedWindowEntry& entry : SplitClosedWindows(c.text))
            entries.emplace_back(entry.name, entry.state);
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(ClosedWindowsReader, ReadsEachEntryAsASessionOfOneWindow)
{
    const TempDir dir;
    const fs::path path = dir / "sessionmanager.dat";
    // Two entries with Windows line ends: a full window named "Mail – Inbox" and one whose state
    // stops after 6 bytes.
    WriteFile(path, std::string("Mail – Inbox\r\n") + kWindowState + "\r\n\r\nBroken\r\n{\"wind");
    // Compared at the end, so that no read creates, changes or removes a file in the folder.
    const auto before = FolderContents(dir.Path());

    const Reading mail = ReadWindow(path, 0);
    ASSERT_TRUE(mail.read) << ReadFailureText(mail.failure);
    // The entry's name is kept behind the fixed "Closed window: " prefix.
    EXPECT_EQ(mail.data.name, "Closed window: Mail – Inbox");
    struct stat status
    {
    };
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // With no time of its own in the entry, the session's time is the file's modification time in
    // seconds.
    EXPECT_EQ(mail.data.Seconds(), status.st_mtime);
    ASSERT_EQ(mail.data.windows.size(), 1u);
    ASSERT_EQ(mail.data.windows[0].tabs.size(), 2u);
    EXPECT_EQ(mail.data.windows[0].tabs[0].url, "https://mail.example/");
    EXPECT_EQ(mail.data.windows[0].tabs[0].title, "Inbox – 3");
    EXPECT_TRUE(mail.data.windows[0].tabs[1].selected);

    // The broken entry's state is the 6 bytes {"wind, cut inside a string:
    // the grammar counts its bytes in the entry's state.
    const Reading broken = ReadWindow(path, 1);
    EXPECT_EQ(Fields(broken.failure),
              Fields(AtByte(ReadError::BodyUnexpectedEnd, 6, OffsetIn::ClosedWindow)));
    // Index 2 asks for a third entry in a file that holds two.
    const Reading gone = ReadWindow(path, 2);
    EXPECT_EQ(Fields(gone.failure), Fields(Numbered(ReadError::ClosedWindowGone, 3)));
    // A file that does not exist fails to open rather than reading as empty.
    EXPECT_EQ(ReadWindow(dir / "missing.dat", 0).failure.code, ReadError::CannotOpen);
    EXPECT_EQ(FolderContents(dir.Path()), before);
}

TEST(ClosedWindowsReader, DecryptsAnEncryptedWindowWithTheKeyStore)
{
    const TempDir dir;
    const fs::path profile = dir / "profile";
    // A key4.db store with an empty primary password, so the reads below need no prompt.
    MakeKeyStore(profile, KeyDatabase::Key4, "");
    const fs::path path = profile / "sessionmanager.dat";
    // The state is URI-encoded before encryption, and the file lies in the profile that holds the
    // key store.
    WriteFile(path,
              "Secret\n"
                  + EncryptWithKeyStore(profile, KeyDatabase::Key4, "",
                                        EncodeUriComponent(kWindowState)));

    // Without a key store in the options, the encrypted entry is refused before any decryption is
    // tried.
    const Reading withoutKeys = ReadWindow(path, 0);
    EXPECT_EQ(Fields(withoutKeys.failure), Fields(Numbered(ReadError::EncryptedWithoutKeyStore)));
    FirefoxKeyStore keys(profile);
    // The same entry, given the profile's store, decrypts to the same window as the plain file
    // above.
    const Reading read = ReadWindow(path, 0, &keys);
    ASSERT_TRUE(read.read) << ReadFailureText(read.failure);
    EXPECT_EQ(read.data.name, "Closed window: Secret");
    ASSERT_EQ(read.data.windows.size(), 1u);
    ASSERT_EQ(read.data.windows[0].tabs.size(), 2u);
    EXPECT_EQ(read.data.windows[0].tabs[0].title, "Inbox – 3");
}
