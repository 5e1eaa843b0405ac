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
    FirefoxKeyStore first((dir / "first").string(), [&asked](const FilePath&, SecretText& text) {
        ++asked;
        text.Text() = "first password";
        return true;
    });
    FirefoxKeyStore second((dir / "second").string());
    constexpr int kRounds = 5;
    const auto decryptEach = [](FirefoxKeyStore& store, const std::string& body,
                                std::vector<std::string>& results) {
        for (int round = 0; round < kRounds; ++round) {
            std::string plain;
            std::string reason;
            results.push_back(
                DecryptSessionBody(body, store, BodyEncoding::UriComponent, plain, reason)
                    ? plain
                    : "failed: " + reason);
        }
    };
    std::vector<std::string> firstResults;
    std::vector<std::string> secondResults;
    std::thread other([&] { decryptEach(second, secondBody, secondResults); });
    decryptEach(first, firstBody, firstResults);
    other.join();

    EXPECT_EQ(firstResults, std::vector<std::string>(kRounds, "for the first"));
    EXPECT_EQ(secondResults, std::vector<std::string>(kRounds, "for the second"));
    // Asked again only after the other store had NSS in between.
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, kRounds);
}
