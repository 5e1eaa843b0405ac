#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KeyStoreFixtures.h"
#include "TestSupport.h"
#include "session/FirefoxKeyStore.h"
#include "session/EncryptedBody.h"

using namespace vandrel;
using namespace vandrel::test;

// NSS holds one key store per process: two stores used in turn, from two
// threads at once, each take NSS over and decrypt their own records.
TEST(FirefoxKeyStore, StoresTakeTurnsWithNss)
{
    const TempDir dir;
    MakeKeyStore(dir / "first", KeyDatabase::Key4, "first password");
    MakeKeyStore(dir / "second", KeyDatabase::Key3, "");
    const std::string firstBody =
        EncryptWithKeyStore(dir / "first", KeyDatabase::Key4, "first password", "for the first");
    const std::string secondBody =
        EncryptWithKeyStore(dir / "second", KeyDatabase::Key3, "", "for the second");

    int asked = 0; // only by the thread of the first store
    FirefoxKeyStore first((dir / "first").string());
    FirefoxKeyStore second((dir / "second").string());
    // As a run does: the password is given after a decryption asked for it,
    // with no lock of the store held, then the decryption is tried again.
    const auto decryptOnce = [&asked](FirefoxKeyStore& store, const std::string& body) {
        std::string plain;
        ReadFailure failure;
        bool decrypted = DecryptSessionBody(body, store, BodyEncoding::UriComponent, plain, failure);
        if (!decrypted && failure.code == ReadError::PrimaryPasswordNeeded) {
            ++asked;
            SecretText password;
            password.Text() = "first password";
            decrypted = store.LogIn(password, failure)
                && DecryptSessionBody(body, store, BodyEncoding::UriComponent, plain, failure);
        }
        return decrypted ? plain : "failed: " + ReadFailureText(failure);
    };
    constexpr int kRounds = 5;
    const auto decryptEach = [&decryptOnce](FirefoxKeyStore& store, const std::string& body,
                                            std::vector<std::string>& results) {
        for (int round = 0; round < kRounds; ++round)
            results.push_back(decryptOnce(store, body));
    };
    std::vector<std::string> firstResults;
    std::vector<std::string> secondResults;
    // Strictly in turns first, so that the first store opens again and again
    // with the password it was given; then from two threads at once.
    for (int round = 0; round < kRounds; ++round) {
        firstResults.push_back(decryptOnce(first, firstBody));
        secondResults.push_back(decryptOnce(second, secondBody));
    }
    std::thread other([&] { decryptEach(second, secondBody, secondResults); });
    decryptEach(first, firstBody, firstResults);
    other.join();

    EXPECT_EQ(firstResults, std::vector<std::string>(2 * kRounds, "for the first"));
    EXPECT_EQ(secondResults, std::vector<std::string>(2 * kRounds, "for the second"));
    // Asked once: after the other store had NSS, the first opens again with
    // the password it was given.
    EXPECT_EQ(asked, 1);
}
