#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/FilePath.h"
#include "platform/SecretText.h"
#include "session/ReadFailure.h"

namespace vandrel {

// The key store used when none is named: the Firefox profile folder that
// holds sessionsFolder, its parent.
FilePath ProfileOfSessionsFolder(const FilePath& sessionsFolder);

// Asks the person for the primary password of the key store in folder,
// writing it into password; false when they decline.
using PasswordPrompt = std::function<bool(const FilePath& folder, SecretText& password)>;

// The key store of one Firefox profile (key4.db, or key3.db before Firefox
// 58), opened read-only through NSS to decrypt what Firefox's secret decoder
// ring encrypted with it.
//
// NSS keeps one database open per process, so one key store is open at a
// time: a key store opens on its first decryption and stays open, logged in,
// until it is destroyed or another key store needs NSS, which closes it
// first. Every call holds one process-wide lock, so key stores may be used
// from several threads. A store with a primary password fails a decryption
// with ReadError::PrimaryPasswordNeeded; the caller asks the person, holding
// no lock, and gives the answer to LogIn. A right password is kept (in
// memory that is wiped when the store goes), so that the store opens again
// after another one had NSS without asking again. A refusal (no library, no
// key store, a wrong or declined password) is kept, so that the person is
// asked once and every later session fails with the same failure.
class FirefoxKeyStore
{
public:
    // folder: the profile folder holding key4.db or key3.db.
    explicit FirefoxKeyStore(FilePath folder);
    ~FirefoxKeyStore();
    FirefoxKeyStore(const FirefoxKeyStore&) = delete;
    FirefoxKeyStore& operator=(const FirefoxKeyStore&) = delete;

    const FilePath& Folder() const { return m_folder; }
    // Whether the store was refused, and why: it stays so.
    bool Refused() const;
    ReadFailure Refusal() const;
    // The folder as failures show it.
    const std::string& ShownFolder() const { return m_shownFolder; }

    enum class Outcome {
        Decrypted,
        Refused,      // the store cannot be used, or needs its primary password; failure says which
        NotDecrypted, // the store is open but this record does not decrypt with it
    };

    // Decrypts one record of the secret decoder ring (DER: key id, algorithm,
    // ciphertext) into plain. Every key store names its key by the same id,
    // so a record of another store's shows only by not decrypting (or, the
    // cipher having no check of its own, by decrypting to noise).
    Outcome Decrypt(std::string_view record, std::string& plain, ReadFailure& failure);

    // Opens the store with its primary password, which is wiped; false with
    // the refusal (a wrong password is one) when it does not open.
    bool LogIn(SecretText& password, ReadFailure& failure);

    // No password will be given: refused from now on with code
    // (PrimaryPasswordNotGiven when the person declined, PrimaryPasswordNeeded
    // when nobody could be asked).
    void Decline(ReadError code);

private:
    bool OpenLocked(SecretText* password, ReadFailure& failure);
    bool OpenStoreLocked();
    void CloseLocked();
    void RefuseLocked(ReadError code, std::string otherDetail = std::string(),
                      std::int64_t nssError = 0);

    FilePath m_folder;
    std::string m_shownFolder;
    ReadFailure m_refusal;
    SecretText m_password; // the primary password once it opened the store
    void* m_slot = nullptr; // NSS's key slot while this store is the open one
};

} // namespace vandrel
