/*
 * Checks the SHA-256 hasher against known digests by feeding each message through Update in equal
 * pieces and comparing the hex of Finish. A fresh hasher is made for each piece size, so Update
 * has to give the same digest for any split of the message, including no call at all for the empty
 * one.
 */
#include <string>

#include <gtest/gtest.h>

#include "text/Sha256.h"

using namespace vandrel;

namespace {

// Writes each digest byte as two lowercase hex digits, high nibble first, so 0xBA becomes "ba" as
// in the expected strings.
std::string Hex(const Sha256::Digest& digest)
{
    static const char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const auto byte : digest) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0x0F];
    }
    return hex;
}

// The FIPS 180-4 examples and the NIST test vectors, fed in pieces of every
// size from 1 to 130 bytes so that block boundaries fall everywhere.
TEST(Sha256, MatchesTheStandardTestVectors)
{
    const struct
    {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
         "klmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 20));
        // The million-byte message tries only the piece sizes 1, 44, 87 and 130 to keep the run
        // short; every shorter message tries each size from 1 to 130.
        for (std::size_t piece = 1; piece <= 130; piece += c.message.size() > 1000 ? 43 : 1) {
            Sha256 hash;
            for (std::size_t pos = 0; pos < c.message.size(); pos += piece)
                hash.Update(c.message.data() + pos, std::min(piece, c.message.size() - pos));
            // ASSERT ends the test at the first wrong digest, so a broken hasher reports once
            // instead of up to 130 times per message.
            ASSERT_EQ(Hex(hash.Finish()), c.digest) << "pieces of " << piece;
        }
    }
}

} // namespace
