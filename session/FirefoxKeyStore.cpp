#include "session/FirefoxKeyStore.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/NssLibrary.h"
#include "text/TextConversion.h"

namespace vandrel {

namespace {

// NSS's state is the process's: one lock for every call, and the one store
// that NSS has open.
std::mutex g_nssLock;
FirefoxKeyStore* g_openStore = nullptr;
// Set when NSS would not shut down: it then keeps the old store open, and a
// new NSS_Initialize would silently use that one.
bool g_nssStuck = false;

bool IsFile(const FilePath& folder, const char* name)
{
    std::error_code error;
    return std::filesystem::is_regular_file(folder / name, error);
}

nss::Slot* Slot(void* slot)
{
    return static_cast<nss::Slot*>(slot);
}

nss::Item ItemOf(std::string_view bytes)
{
    nss::Item item;
    item.data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    item.len = static_cast<unsigned int>(bytes.size());
    return item;
}

} // namespace

FilePath ProfileOfSessionsFolder(const FilePath& sessionsFolder)
{
    // Absolute first, so that "." and "sessions" have a parent too.
    std::error_code error;
    FilePath folder = std::filesystem::absolute(sessionsFolder, error);
    if (error)
        folder = sessionsFolder;
    folder = folder.lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    return folder.parent_path();
}

FirefoxKeyStore::FirefoxKeyStore(FilePath folder, PasswordPrompt prompt)
    : m_folder(std::move(folder)), m_shownFolder(DisplayPath(m_folder).utf8_string()),
      m_prompt(std::move(prompt))
{
}

FirefoxKeyStore::~FirefoxKeyStore()
{
    std::lock_guard<std::mutex> lock(g_nssLock);
    if (g_openStore == this)
        CloseLocked();
}

bool FirefoxKeyStore::Refused() const
{
    std::lock_guard<std::mutex> lock(g_nssLock);
    return !m_refusal.empty();
}

bool FirefoxKeyStore::OpenLocked(std::string& reason)
{
    if (g_openStore)
        g_openStore->CloseLocked();
    if (g_nssStuck) {
        reason = "NSS did not close the key store opened before";
        return false;
    }
    std::string libraryReason;
    const nss::Functions* nss = nss::LoadNss(libraryReason);
    if (!nss) {
        m_refusal = "cannot decrypt: " + libraryReason;
        return false;
    }
    // key4.db first: a profile that Firefox 58 or later migrated keeps its
    // old key3.db beside it.
    const bool key4 = IsFile(m_folder, "key4.db");
    if (!key4 && !IsFile(m_folder, "key3.db")) {
        m_refusal = "no key store in " + m_shownFolder + " (neither key4.db nor key3.db)";
        return false;
    }
    // Read-only, NSS opens a key store only with its certificate store.
    const char* certificates = key4 ? "cert9.db" : "cert8.db";
    if (!IsFile(m_folder, certificates)) {
        m_refusal = std::string("the key store in ") + m_shownFolder + " lacks " + certificates
            + ", which NSS opens with it: copy it from the same profile";
        return false;
    }
    // NSS takes the folder as SQLite takes a name (on Windows UTF-8).
    const std::string database = (key4 ? "sql:" : "dbm:") + NarrowPath(m_folder);
    if (nss->initialize(database.c_str(), "", "", "secmod.db",
                        nss::kInitReadOnly | nss::kInitNoModuleDb | nss::kInitNoRootInit)
        != nss::kSuccess) {
        m_refusal = "the key store in " + m_shownFolder + " cannot be opened (NSS error "
            + std::to_string(nss->lastError()) + ")";
        return false;
    }
    nss::Slot* slot = nss->internalKeySlot();
    if (!slot) {
        m_refusal = "the key store in " + m_shownFolder + " has no key slot";
        nss->shutdown();
        return false;
    }
    m_slot = slot;
    g_openStore = this;
    if (!nss->needLogin(slot))
        return true;
    SecretText password;
    if (!m_prompt)
        m_refusal =
            "the key store in " + m_shownFolder + " has a primary password, and none was given";
    else if (!m_prompt(m_folder, password))
        m_refusal = "no primary password was given for the key store in " + m_shownFolder;
    else if (nss->checkUserPassword(slot, password.CString()) != nss::kSuccess)
        m_refusal = nss->lastError() == nss::kBadPassword
            ? "wrong primary password for the key store in " + m_shownFolder
            : "cannot log in to the key store in " + m_shownFolder + " (NSS error "
                + std::to_string(nss->lastError()) + ")";
    password.Clear();
    if (m_refusal.empty())
        return true;
    CloseLocked();
    return false;
}

void FirefoxKeyStore::CloseLocked()
{
    std::string unused;
    const nss::Functions* nss = nss::LoadNss(unused);
    nss->freeSlot(Slot(m_slot));
    m_slot = nullptr;
    g_openStore = nullptr;
    if (nss->shutdown() != nss::kSuccess)
        g_nssStuck = true;
}

FirefoxKeyStore::Outcome FirefoxKeyStore::Decrypt(std::string_view record, std::string& plain,
                                                  std::string& reason)
{
    std::lock_guard<std::mutex> lock(g_nssLock);
    if (m_refusal.empty() && g_openStore != this)
        OpenLocked(reason);
    if (!m_refusal.empty())
        reason = m_refusal;
    if (g_openStore != this)
        return Outcome::Refused;
    std::string unused;
    const nss::Functions* nss = nss::LoadNss(unused);
    nss::Item encrypted = ItemOf(record);
    nss::Item decrypted;
    if (nss->decrypt(&encrypted, &decrypted, nullptr) != nss::kSuccess)
        return Outcome::NotDecrypted;
    plain.assign(reinterpret_cast<const char*>(decrypted.data), decrypted.len);
    nss->wipeItem(&decrypted, false);
    return Outcome::Decrypted;
}

} // namespace vandrel
