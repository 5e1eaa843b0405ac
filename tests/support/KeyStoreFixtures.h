#pragma once

#include <filesystem>
#include <string>

// Firefox key stores and what Session Manager encrypted with them, made by
// the tests with NSS itself (never from a real profile). Each call opens NSS
// on its own and closes it again, so no key store of the program may be open
// meanwhile: the calls fail the test if NSS is already in use.

namespace vandrel::test {

enum class KeyDatabase {
    Key4, // key4.db, Firefox 58 and later
    Key3, // key3.db, older Firefox
};

// Creates a key store in folder (made if missing) with this primary password
// ("" for none) and one key for the secret decoder ring.
void MakeKeyStore(const std::filesystem::path& folder, KeyDatabase database,
                  const std::string& password);

// text encrypted as Firefox's secret decoder ring does with the key store
// in folder, as base64 on one line.
std::string EncryptWithKeyStore(const std::filesystem::path& folder, KeyDatabase database,
                                const std::string& password, const std::string& text);

// An encrypted record (as EncryptWithKeyStore gives it) damaged in its
// initialization vector, so that the first byte of the text it decrypts to
// gains its high bit (the cipher runs in CBC mode).
std::string WithDamagedFirstByte(const std::string& base64);

// JavaScript's encodeURIComponent on UTF-8 text, as Session Manager applied
// it before encrypting.
std::string EncodeUriComponent(const std::string& text);

} // namespace vandrel::test
