/*
 * Creates NSS key stores and secret decoder ring records for tests. Each store operation runs
 * inside a scoped WritableKeyStore. Its constructor initializes NSS read-write on the folder and
 * logs in to the internal slot, and its destructor releases the slot and shuts NSS down, so
 * nothing else may hold NSS open during the call. WithDamagedFirstByte works on the base64 text
 * that EncryptWithKeyStore returns, and EncodeUriComponent stands apart from the rest.
 */
#include "KeyStoreFixtures.h"

#include <cstdio>
#include <string_view>

#include <gtest/gtest.h>
#include <nss.h>
#include <pk11pub.h>
#include <pk11sdr.h>
#include <plbase64.h>
#include <prmem.h>

namespace vandrel::test {

namespace {

std::string DatabaseName(const std::filesystem::path& folder, KeyDatabase database)
{
    // "sql:" opens the SQLite key4.db format and "dbm:" the older key3.db one.
    return (database == KeyDatabase::Key4 ? "sql:" : "dbm:") + folder.string();
}

// NSS opened read-write on folder's key store, logged in with password.
class WritableKeyStore
{
public:
    WritableKeyStore(const std::filesystem::path& folder, KeyDatabase database,
                     const std::string& password)
    {
        std::filesystem::create_directories(folder);
        // On failure m_slot stays null, so IsOpen is false and the destructor leaves NSS alone.
        if (NSS_IsInitialized()) {
            ADD_FAILURE() << "NSS is in use: a key store of the program is still open";
            return;
        }
        if (NSS_Initialize(DatabaseName(folder, database).c_str(), "", "", "secmod.db",
                           NSS_INIT_NOMODDB | NSS_INIT_NOROOTINIT)
            != SECSuccess) {
            ADD_FAILURE() << "NSS_Initialize failed for " << folder << ": " << PORT_GetError();
            return;
        }
        m_slot = PK11_GetInternalKeySlot();
        // A new database has no password yet; InitPin gives it one, where "" means none.
        if (PK11_NeedUserInit(m_slot)) {
            EXPECT_EQ(PK11_InitPin(m_slot, nullptr, password.c_str()), SECSuccess);
        }
        if (PK11_NeedLogin(m_slot)) {
            EXPECT_EQ(PK11_CheckUserPassword(m_slot, password.c_str()), SECSuccess);
        }
    }

    ~WritableKeyStore()
    {
        if (!m_slot)
            return;
        // The slot is released before NSS_Shutdown, which fails while slot references remain.
        PK11_FreeSlot(m_slot);
        EXPECT_EQ(NSS_Shutdown(), SECSuccess);
    }

    bool IsOpen() const { return m_slot != nullptr; }

private:
    PK11SlotInfo* m_slot = nullptr;
};

} // namespace

void MakeKeyStore(const std::filesystem::path& folder, KeyDatabase database,
                  const std::string& password)
{
    // The first encryption makes the store's key, as Firefox's first saved
    // password does.
    EncryptWithKeyStore(folder, database, password, "");
}

std::string EncryptWithKeyStore(const std::filesystem::path& folder, KeyDatabase database,
                                const std::string& password, const std::string& text)
{
    WritableKeyStore store(folder, database, password);
    if (!store.IsOpen())
        return {};
    // An empty key id makes PK11SDR_Encrypt use the default key, which it creates on first use.
    SECItem keyId = {siBuffer, nullptr, 0};
    SECItem plain = {siBuffer, reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())),
                     static_cast<unsigned int>(text.size())};
    SECItem encrypted = {siBuffer, nullptr, 0};
    if (PK11SDR_Encrypt(&keyId, &plain, &encrypted, nullptr) != SECSuccess) {
        ADD_FAILURE() << "PK11SDR_Encrypt failed: " << PORT_GetError();
        return {};
    }
    char* base64 =
        PL_Base64Encode(reinterpret_cast<const char*>(encrypted.data), encrypted.len, nullptr);
    const std::string result = base64;
    PR_Free(base64);
    // PR_FALSE frees only the data NSS allocated, not the SECItem on the stack.
    SECITEM_FreeItem(&encrypted, PR_FALSE);
    return result;
}

std::string WithDamagedFirstByte(const std::string& base64)
{
    char* decoded = PL_Base64Decode(base64.data(), static_cast<PRUint32>(base64.size()), nullptr);
    // Decoded length: 3 bytes per 4 digits, less one per '=' at the end.
    const std::size_t padding = base64.size() - base64.find_last_not_of('=') - 1;
    // Worked example: "QUJDRA==" has 8 digits and find_last_not_of gives 5, so padding = 8 - 5 - 1
    // = 2 and the record is 8 / 4 * 3 - 2 = 4 bytes.
    std::string record(decoded, base64.size() / 4 * 3 - padding);
    PR_Free(decoded);
    // SEQUENCE { OCTET STRING key id, SEQUENCE { OID, OCTET STRING iv },
    // OCTET STRING ciphertext }, walked element by element.
    std::size_t at = 0;
    // A DER length byte below 0x80 is the length itself. Otherwise its low seven bits count the
    // big-endian length bytes that follow, so 0x81 0x90 gives 144. record.at throws if the record
    // ends early, while a wrong tag only fails the test.
    const auto enter = [&](char tag) { // past a tag and its length, to the contents
        EXPECT_EQ(record.at(at), tag) << "not a secret decoder ring record at byte " << at;
        const auto first = static_cast<unsigned char>(record.at(at + 1));
        std::size_t length = first;
        at += 2;
        if (first >= 0x80) {
            length = 0;
            for (unsigned digits = first & 0x7F; digits > 0; --digits)
                length = (length << 8) | static_cast<unsigned char>(record.at(at++));
        }
        return length;
    };
    // Adding the returned length to at skips an element; leaving it out steps into the element.
    enter(0x30);
    at += enter(0x04); // the key id
    enter(0x30);
    at += enter(0x06); // the algorithm's OID
    enter(0x04);
    // In CBC the first plaintext block is the decrypted first block XORed with the iv, so this
    // flips the high bit of the first decrypted byte, for example 0x61 to 0xE1.
    record.at(at) ^= static_cast<char>(0x80); // the iv's first byte
    char* encoded = PL_Base64Encode(record.data(), static_cast<PRUint32>(record.size()), nullptr);
    const std::string result = encoded;
    PR_Free(encoded);
    return result;
}

std::string EncodeUriComponent(const std::string& text)
{
    std::string encoded;
    for (const char character : text) {
        // The byte is unsigned, so values from 0x80 up print as two hex digits: a space gives
        // "%20" and the UTF-8 bytes C3 A9 give "%C3%A9". The escape buffer holds '%', two digits
        // and the terminator.
        const auto byte = static_cast<unsigned char>(character);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9')
            || std::string_view("-_.!~*'()").find(character) != std::string_view::npos) {
            encoded.push_back(character);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            encoded += escape;
        }
    }
    return encoded;
}

} // namespace vandrel::test
