#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KeyStoreFixtures.h"
#include "TestSupport.h"
#include "session/FirefoxKeyStore.h"
#include "platform/NssLibrary.h"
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
        bool decrypted =
            DecryptSessionBody(body, store, BodyEncoding::UriComponent, plain, failure);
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

namespace vandrel {
namespace {

// On Windows NSS is Firefox's own nss3.dll: each reason it cannot be had is
// told apart, naming the folder of the nss3.dll it concerns.
TEST(FirefoxKeyStore, EachReasonNssCannotBeHadIsItsOwnText)
{
    const struct
    {
        nss::LoadProblem problem;
        const char* folder;
        const char* text;
    } cases[] = {
        {nss::LoadProblem::NoFirefox, "",
         "cannot decrypt: no Firefox is installed: Vandrel decrypts sessions with Firefox's own "
         "nss3.dll, from the folder of an installed Firefox"},
        {nss::LoadProblem::DoesNotLoad, "C:\\Program Files (x86)\\Mozilla Firefox",
         "cannot decrypt: Firefox's nss3.dll in C:\\Program Files (x86)\\Mozilla Firefox does not "
         "load (a 32-bit Firefox cannot serve 64-bit Vandrel)"},
        {nss::LoadProblem::LacksFunction, "C:\\Firefox",
         "cannot decrypt: Firefox's nss3.dll in C:\\Firefox lacks a function Vandrel needs"},
    };
    for (const auto& known : cases) {
        ReadFailure failure;
        failure.code = ReadError::KeyStoreNoLibrary;
        failure.number = static_cast<std::uint64_t>(known.problem);
        failure.otherDetail = known.folder;
        EXPECT_EQ(ReadFailureText(failure), known.text);
    }
}

} // namespace
} // namespace vandrel
