// The run asks for a key store's primary password itself, through the
// callback its caller gave, and only once: the key store keeps a refusal, so
// that the sessions after a declined or wrong answer fail without asking.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyStoreFixtures.h"
#include "TestSupport.h"
#include "run/SessionRun.h"

using namespace vandrel;
using namespace vandrel::test;

namespace fs = std::filesystem;

namespace {

constexpr char kPassword[] = "right password";

// Two Session Manager files encrypted with a key store that has a primary
// password, and one plain file between them.
class SessionRunPasswordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MakeKeyStore(m_profile, KeyDatabase::Key4, kPassword);
        const SessionData session = MakeSession("Secret", {{"https://secret.example/"}});
        const std::string body = SessionBody(session);
        for (const char* name : {"first", "second"}) {
            const fs::path file = m_dir / (std::string(name) + ".session");
            WriteFile(file, SessionFileText(name, "1700000000000",
                                            EncryptWithKeyStore(m_profile, KeyDatabase::Key4,
                                                                kPassword,
                                                                EncodeUriComponent(body))));
            m_sources.push_back(FileSource(file, name));
        }
        const fs::path plain = m_dir / "plain.session";
        WriteSessionFile(plain, session);
        m_sources.insert(m_sources.begin() + 1, FileSource(plain, "plain"));
    }

    // Runs the three sources through keys, answering each question with
    // answer (none: declined); the folders asked for go into asked.
    RunResult Run(FirefoxKeyStore& keys, const char* answer, std::vector<fs::path>& asked)
    {
        RunOptions options = RunReading();
        options.read.keyStore = &keys;
        options.askPassword = [this, &asked, answer](const SessionSource& session,
                                                     const FilePath& folder, SecretText& password) {
            asked.push_back(folder);
            m_askedFor.push_back(session.displayName.utf8_string());
            if (!answer)
                return false;
            password.Text() = answer;
            return true;
        };
        return RunSessions(m_sources, options, [this](SessionData&& session, std::string&) {
            m_encrypted.push_back(session.encrypted);
            return Handover::Taken;
        });
    }

    TempDir m_dir;
    const fs::path m_profile = m_dir / "profile";
    std::vector<SessionSource> m_sources;
    std::vector<std::string> m_askedFor; // the sessions the questions named
    std::vector<bool> m_encrypted;       // of each session handed over
};

TEST_F(SessionRunPasswordTest, AsksOnceAndReadsEverySession)
{
    FirefoxKeyStore keys(m_profile);
    std::vector<fs::path> asked;
    EXPECT_EQ(Describe(Run(keys, kPassword, asked)), "3 of 3");
    EXPECT_EQ(asked, std::vector<fs::path>{m_profile});
    EXPECT_EQ(m_askedFor, std::vector<std::string>{"first"});
    EXPECT_EQ(m_encrypted, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(keys.Refused());
}

TEST_F(SessionRunPasswordTest, ADeclinedOrWrongAnswerFailsTheEncryptedSessionsAlike)
{
    const struct
    {
        const char* answer;
        ReadError refusal;
    } cases[] = {
        {nullptr, ReadError::PrimaryPasswordNotGiven},
        {"wrong password", ReadError::PrimaryPasswordWrong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "declined");
        FirefoxKeyStore keys(m_profile);
        std::vector<fs::path> asked;
        const RunResult result = Run(keys, c.answer, asked);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(result.delivered, 1); // the plain one
        ASSERT_EQ(result.failures.size(), 2u);
        EXPECT_EQ(result.failures[0].item, 0u);
        EXPECT_EQ(result.failures[1].item, 2u);
        for (const FailedSession& failure : result.failures) {
            EXPECT_EQ(failure.readFailure.code, c.refusal);
            EXPECT_EQ(failure.readFailure.detail, keys.ShownFolder());
        }
        EXPECT_TRUE(keys.Refused());
    }
}

// Without anybody to ask (a command line with neither a terminal nor a
// password file), such a key store is refused as one that needs a password.
TEST_F(SessionRunPasswordTest, WithNobodyToAskTheKeyStoreIsRefused)
{
    FirefoxKeyStore keys(m_profile);
    RunOptions options = RunReading();
    options.read.keyStore = &keys;
    SessionData data;
    ReadFailure failure;
    EXPECT_FALSE(ReadSessionAsking(m_sources[0], options, data, failure));
    EXPECT_EQ(failure.code, ReadError::PrimaryPasswordNeeded);
    EXPECT_EQ(keys.Refusal().code, ReadError::PrimaryPasswordNeeded);
}

} // namespace
