#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyStoreFixtures.h"
#include "TestSupport.h"
#include "session/FirefoxKeyStore.h"
#include "session/EncryptedBody.h"
#include "session/SessionFile.h"

using namespace vandrel;
using namespace vandrel::test;

namespace fs = std::filesystem;

namespace {

// One tab whose address holds a %-escape that must survive (decoded once,
// not twice) and whose title is not ASCII (encodeURIComponent turned it into
// %-escapes of its UTF-8).
const std::string kState =
    R"({"windows":[{"tabs":[{"entries":[{"url":"https://example.com/a%20b?q=1",)"
    R"("title":"Café – 東京"}],"index":1,"attributes":{"image":"https://example.com/i.ico"}}],)"
    R"("width":800,"height":600,"screenX":0,"screenY":0}]})";

// A password prompt that answers with password (declines when it is null)
// and counts how often it was asked.
struct CountingPrompt
{
    const char* password;
    int asked = 0;

    PasswordPrompt Prompt()
    {
        return [this](const FilePath&, SecretText& answer) {
            ++asked;
            if (!password)
                return false;
            answer.Text() = password;
            return true;
        };
    }
};

// A v2 file whose body is state encrypted with the key store in profile.
fs::path WriteEncryptedSession(const fs::path& profile, KeyDatabase database,
                               const std::string& password, const std::string& name)
{
    const fs::path path = profile / "sessions" / (name + ".session");
    WriteFile(path,
              SessionFileText(
                  name, "1500000000000",
                  EncryptWithKeyStore(profile, database, password, EncodeUriComponent(kState))));
    return path;
}

std::string ReasonOf(const fs::path& session, FirefoxKeyStore& keys)
{
    SessionData data;
    std::string reason;
    return ReadSessionData(session.string(), data, reason, SessionReadOptions{&keys}) ? "read"
                                                                                      : reason;
}

std::string NotDecrypting(const fs::path& store)
{
    return "the session does not decrypt with the key store in " + store.string()
        + ": it was encrypted with another key store (another Firefox profile's), or it is "
          "damaged";
}

} // namespace

TEST(EncryptedSession, ReadsWithEachKindOfKeyStore)
{
    const struct
    {
        const char* label;
        KeyDatabase database;
        std::string password;
    } cases[] = {
        {"key4.db without password", KeyDatabase::Key4, ""},
        {"key4.db with password", KeyDatabase::Key4, "s3cret ü"},
        {"key3.db without password", KeyDatabase::Key3, ""},
        {"key3.db with password", KeyDatabase::Key3, "old-s3cret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        const fs::path profile = dir / "profile";
        MakeKeyStore(profile, c.database, c.password);
        const std::vector<fs::path> sessions = {
            WriteEncryptedSession(profile, c.database, c.password, "Work"),
            WriteEncryptedSession(profile, c.database, c.password, "Home")};
        const auto before = FolderContents(profile);

        CountingPrompt prompt{c.password.c_str()};
        {
            FirefoxKeyStore keys(profile.string(), prompt.Prompt());
            for (const fs::path& session : sessions) {
                SessionData data;
                std::string reason;
                ASSERT_TRUE(ReadSessionData(session.string(), data, reason, {&keys})) << reason;
                EXPECT_EQ(data.name, session.stem().string());
                EXPECT_EQ(data.Seconds(), 1500000000);
                ASSERT_EQ(data.windows.size(), 1u);
                ASSERT_EQ(data.windows[0].tabs.size(), 1u);
                const TabData& tab = data.windows[0].tabs[0];
                EXPECT_EQ(tab.url, "https://example.com/a%20b?q=1");
                EXPECT_EQ(tab.title, "Café – 東京");
                EXPECT_EQ(tab.favicon, "https://example.com/i.ico");
                EXPECT_EQ(data.windows[0].width, "800");
            }
        }
        // Asked once for the key store, not once per session.
        EXPECT_EQ(prompt.asked, c.password.empty() ? 0 : 1);
        EXPECT_EQ(FolderContents(profile), before) << "the key store was changed";
    }
}

TEST(EncryptedSession, ReasonsSayWhyASessionWasNotDecrypted)
{
    const TempDir dir;
    const fs::path locked = dir / "locked";
    const fs::path open = dir / "open";
    const fs::path other = dir / "other";
    const fs::path empty = dir / "empty";
    MakeKeyStore(locked, KeyDatabase::Key4, "right");
    MakeKeyStore(open, KeyDatabase::Key4, "");
    MakeKeyStore(other, KeyDatabase::Key3, "");
    fs::create_directories(empty);
    const fs::path keysOnly = dir / "keys-only";
    fs::create_directories(keysOnly);
    fs::copy_file(open / "key4.db", keysOnly / "key4.db");
    const fs::path lockedSession = WriteEncryptedSession(locked, KeyDatabase::Key4, "right", "L");
    const fs::path openSession = WriteEncryptedSession(open, KeyDatabase::Key4, "", "O");
    const fs::path damaged = dir / "damaged.session";
    WriteFile(damaged,
              SessionFileText("D", "1",
                              WithDamagedFirstByte(EncryptWithKeyStore(
                                  open, KeyDatabase::Key4, "", EncodeUriComponent(kState)))));
    const fs::path notRecord = dir / "not-a-record.session";
    WriteFile(notRecord, SessionFileText("N", "1", "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA"));
    const fs::path broken = dir / "broken-escape.session";
    WriteFile(broken,
              SessionFileText("B", "1", EncryptWithKeyStore(open, KeyDatabase::Key4, "", "{%zz}")));

    const struct
    {
        const char* label;
        fs::path session;
        fs::path store;
        const char* password; // null: the prompt declines
        bool withPrompt;
        std::string reason;
    } cases[] = {
        {"wrong password", lockedSession, locked, "wrong", true,
         "wrong primary password for the key store in " + locked.string()},
        {"declined password", lockedSession, locked, nullptr, true,
         "no primary password was given for the key store in " + locked.string()},
        {"no prompt", lockedSession, locked, nullptr, false,
         "the key store in " + locked.string() + " has a primary password, and none was given"},
        {"missing key store", openSession, empty, "", true,
         "no key store in " + empty.string() + " (neither key4.db nor key3.db)"},
        {"key store without its certificate store", openSession, keysOnly, "", true,
         "the key store in " + keysOnly.string()
             + " lacks cert9.db, which NSS opens with it: copy it from the same profile"},
        {"another key store", openSession, other, "", true, NotDecrypting(other)},
        {"damaged record", damaged, open, "", true, NotDecrypting(open)},
        {"base64 but no record", notRecord, open, "", true,
         "the body looks encrypted, but is not a record of Firefox's secret decoder ring"},
        {"broken escape", broken, open, "", true,
         "the decrypted body has a broken % escape at byte 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CountingPrompt prompt{c.password};
        FirefoxKeyStore keys(c.store.string(), c.withPrompt ? prompt.Prompt() : PasswordPrompt{});
        EXPECT_EQ(ReasonOf(c.session, keys), c.reason);
        // A refused store is not asked again for the next session.
        EXPECT_EQ(ReasonOf(c.session, keys), c.reason);
        EXPECT_LE(prompt.asked, 1);
    }
}

TEST(EncryptedSession, OlderFilesAreUriDecodedOnlyWithoutAColon)
{
    const TempDir dir;
    const fs::path profile = dir / "profile";
    MakeKeyStore(profile, KeyDatabase::Key4, "");
    // Before v2 the add-on encrypted the state as written; a ':' shows that
    // the text was not URI-encoded, so its %-escapes are the page's own.
    const std::string asWritten = R"({"url":"https://example.com/a%20b"})";
    const struct
    {
        const char* label;
        std::string plain;
        BodyEncoding encoding;
        std::string body;
    } cases[] = {
        {"old file as written", asWritten, BodyEncoding::AsWrittenOrUriComponent, asWritten},
        {"old file URI-encoded", EncodeUriComponent(asWritten),
         BodyEncoding::AsWrittenOrUriComponent, asWritten},
        {"v2 file", EncodeUriComponent(asWritten), BodyEncoding::UriComponent, asWritten},
        {"v2 file decoded once", "%2541", BodyEncoding::UriComponent, "%41"},
    };
    std::vector<std::string> encrypted;
    for (const auto& c : cases)
        encrypted.push_back(EncryptWithKeyStore(profile, KeyDatabase::Key4, "", c.plain));
    FirefoxKeyStore keys(profile.string());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        std::string body;
        std::string reason;
        ASSERT_TRUE(DecryptSessionBody(encrypted[i], keys, cases[i].encoding, body, reason))
            << reason;
        EXPECT_EQ(body, cases[i].body);
    }
}
