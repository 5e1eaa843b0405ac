// Session Manager's encrypted sessions, decrypted with the profile's key
// store as a run reads them: the run asks for the primary password once, and
// a store that refuses fails every later session alike.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyStoreFixtures.h"
#include "SessionReading.h"
#include "TestSupport.h"
#include "run/SessionRun.h"
#include "session/EncryptedBody.h"
#include "session/FirefoxKeyStore.h"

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

    PasswordQuestion Prompt()
    {
        return [this](const SessionSource&, const FilePath&, SecretText& answer) {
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

// Reads session as a run does with keys, asking prompt (none when null) for
// the primary password.
Reading ReadAsking(const fs::path& session, FirefoxKeyStore& keys, CountingPrompt* prompt)
{
    RunOptions options = RunReading(SessionReadOptions{&keys});
    if (prompt)
        options.askPassword = prompt->Prompt();
    Reading result;
    result.read = ReadSessionAsking(FileSource(session, session.stem().string()), options,
                                    result.data, result.failure);
    EXPECT_EQ(result.read, !result.failure) << ReadFailureText(result.failure);
    return result;
}

// A refusal of the key store in folder, or a session it does not decrypt.
ReadFailure OfStore(ReadError code, const fs::path& folder, std::string otherDetail = "")
{
    ReadFailure failure = Numbered(code);
    failure.detail = folder.string();
    failure.otherDetail = std::move(otherDetail);
    return failure;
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
            FirefoxKeyStore keys(profile.string());
            for (const fs::path& session : sessions) {
                const Reading result = ReadAsking(session, keys, &prompt);
                ASSERT_TRUE(result.read) << ReadFailureText(result.failure);
                const SessionData& data = result.data;
                EXPECT_EQ(data.name, session.stem().string());
                EXPECT_TRUE(data.encrypted);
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

TEST(EncryptedSession, FailuresSayWhyASessionWasNotDecrypted)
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

    // Named by hand, as a person reads them, once.
    EXPECT_EQ(ReadFailureText(OfStore(ReadError::KeyStoreLacksCertificates, keysOnly, "cert9.db")),
              "the key store in " + keysOnly.string()
                  + " lacks cert9.db, which NSS opens with it: copy it from the same profile");
    const struct
    {
        const char* label;
        fs::path session;
        fs::path store;
        const char* password; // null: the prompt declines
        bool withPrompt;
        ReadFailure failure;
    } cases[] = {
        {"wrong password", lockedSession, locked, "wrong", true,
         OfStore(ReadError::PrimaryPasswordWrong, locked)},
        {"declined password", lockedSession, locked, nullptr, true,
         OfStore(ReadError::PrimaryPasswordNotGiven, locked)},
        {"no prompt", lockedSession, locked, nullptr, false,
         OfStore(ReadError::PrimaryPasswordNeeded, locked)},
        {"missing key store", openSession, empty, "", true,
         OfStore(ReadError::KeyStoreMissing, empty)},
        {"key store without its certificate store", openSession, keysOnly, "", true,
         OfStore(ReadError::KeyStoreLacksCertificates, keysOnly, "cert9.db")},
        {"another key store", openSession, other, "", true,
         OfStore(ReadError::NotDecryptedWithKeyStore, other)},
        {"damaged record", damaged, open, "", true,
         OfStore(ReadError::NotDecryptedWithKeyStore, open)},
        {"base64 but no record", notRecord, open, "", true,
         Numbered(ReadError::NotSecretDecoderRecord)},
        {"broken escape", broken, open, "", true, AtByte(ReadError::DecryptedBadEscape, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CountingPrompt prompt{c.password};
        FirefoxKeyStore keys(c.store.string());
        CountingPrompt* asking = c.withPrompt ? &prompt : nullptr;
        EXPECT_EQ(Fields(ReadAsking(c.session, keys, asking).failure), Fields(c.failure));
        // A refused store is not asked again for the next session.
        EXPECT_EQ(Fields(ReadAsking(c.session, keys, asking).failure), Fields(c.failure));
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
        ReadFailure failure;
        ASSERT_TRUE(DecryptSessionBody(encrypted[i], keys, cases[i].encoding, body, failure))
            << ReadFailureText(failure);
        EXPECT_EQ(body, cases[i].body);
    }
}
