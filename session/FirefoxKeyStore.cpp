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

// NSS's functions, once OpenStoreLocked has found them.
const nss::Functions* LoadedNss()
{
    nss::LoadProblem unusedProblem{};
    std::string unusedFolder;
    return nss::LoadNss(unusedProblem, unusedFolder);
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

FirefoxKeyStore::FirefoxKeyStore(FilePath folder)
    : m_folder(std::move(folder)), m_shownFolder(DisplayPath(m_folder).utf8_string())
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
    return static_cast<bool>(m_refusal);
}

ReadFailure FirefoxKeyStore::Refusal() const
{
    std::lock_guard<std::mutex> lock(g_nssLock);
    return m_refusal;
}

void FirefoxKeyStore::RefuseLocked(ReadError code, std::string otherDetail, std::int64_t nssError)
{
    m_refusal.code = code;
    m_refusal.detail = m_shownFolder;
    m_refusal.otherDetail = std::move(otherDetail);
    m_refusal.number = static_cast<std::uint64_t>(nssError);
}

void FirefoxKeyStore::Decline(ReadError code)
{
    std::lock_guard<std::mutex> lock(g_nssLock);
    if (!m_refusal)
        RefuseLocked(code);
}

bool FirefoxKeyStore::OpenLocked(SecretText* password, ReadFailure& failure)
{
    if (g_openStore)
        g_openStore->CloseLocked();
    if (g_nssStuck) {
        RefuseLocked(ReadError::KeyStoreNssBusy);
        failure = m_refusal;
        return false;
    }
    if (!OpenStoreLocked()) {
        failure = m_refusal;
        return false;
    }
    const nss::Functions* nss = LoadedNss();
    if (!nss->needLogin(Slot(m_slot)))
        return true;
    // Opened again after another store had NSS: with the password given before.
    if (!password && !m_password.Text().empty())
        password = &m_password;
    if (!password) {
        // Asked for by the caller, who holds no lock while the person answers.
        CloseLocked();
        failure = ReadFailure();
        failure.code = ReadError::PrimaryPasswordNeeded;
        failure.detail = m_shownFolder;
        return false;
    }
    if (nss->checkUserPassword(Slot(m_slot), password->CString()) != nss::kSuccess) {
        if (nss->lastError() == nss::kBadPassword)
            RefuseLocked(ReadError::PrimaryPasswordWrong);
        else
            RefuseLocked(ReadError::KeyStoreLoginFailed, std::string(), nss->lastError());
    }
    const bool given = password != &m_password;
    if (!m_refusal) {
        if (given) {
            m_password.Text().assign(password->Text()); // into its own wiped buffer
            password->Clear();
        }
        return true;
    }
    if (given)
        password->Clear();
    m_password.Clear();
    CloseLocked();
    failure = m_refusal;
    return false;
}

bool FirefoxKeyStore::OpenStoreLocked()
{
    nss::LoadProblem problem{};
    std::string libraryFolder;
    const nss::Functions* nss = nss::LoadNss(problem, libraryFolder);
    if (!nss) {
        RefuseLocked(ReadError::KeyStoreNoLibrary, libraryFolder,
                     static_cast<std::int64_t>(problem));
        return false;
    }
    // key4.db first: a profile that Firefox 58 or later migrated keeps its
    // old key3.db beside it.
    const bool key4 = IsFile(m_folder, "key4.db");
    if (!key4 && !IsFile(m_folder, "key3.db")) {
        RefuseLocked(ReadError::KeyStoreMissing);
        return false;
    }
    // Read-only, NSS opens a key store only with its certificate store.
    const char* certificates = key4 ? "cert9.db" : "cert8.db";
    if (!IsFile(m_folder, certificates)) {
        RefuseLocked(ReadError::KeyStoreLacksCertificates, certificates);
        return false;
    }
    // NSS takes the folder as SQLite takes a name (on Windows UTF-8).
    const std::string database = (key4 ? "sql:" : "dbm:") + NarrowPath(m_folder);
    if (nss->initialize(database.c_str(), "", "", "secmod.db",
                        nss::kInitReadOnly | nss::kInitNoModuleDb | nss::kInitNoRootInit)
        != nss::kSuccess) {
        RefuseLocked(ReadError::KeyStoreCannotOpen, std::string(), nss->lastError());
        return false;
    }
    nss::Slot* slot = nss->internalKeySlot();
    if (!slot) {
        RefuseLocked(ReadError::KeyStoreNoKeySlot);
        nss->shutdown();
        return false;
    }
    m_slot = slot;
    g_openStore = this;
    return true;
}

void FirefoxKeyStore::CloseLocked()
{
    const nss::Functions* nss = LoadedNss();
    nss->freeSlot(Slot(m_slot));
    m_slot = nullptr;
    g_openStore = nullptr;
    if (nss->shutdown() != nss::kSuccess)
        g_nssStuck = true;
}

bool FirefoxKeyStore::LogIn(SecretText& password, ReadFailure& failure)
{
    std::lock_guard<std::mutex> lock(g_nssLock);
    if (m_refusal) {
        password.Clear();
        failure = m_refusal;
        return false;
    }
    if (g_openStore == this)
        CloseLocked(); // opened again, so that the password is checked at once
    const bool open = OpenLocked(&password, failure);
    password.Clear();
    return open;
}

FirefoxKeyStore::Outcome FirefoxKeyStore::Decrypt(std::string_view record, std::string& plain,
                                                  ReadFailure& failure)
{
    std::lock_guard<std::mutex> lock(g_nssLock);
    if (m_refusal) {
        failure = m_refusal;
        return Outcome::Refused;
    }
    if (g_openStore != this && !OpenLocked(nullptr, failure))
        return Outcome::Refused;
    const nss::Functions* nss = LoadedNss();
    nss::Item encrypted = ItemOf(record);
    nss::Item decrypted;
    if (nss->decrypt(&encrypted, &decrypted, nullptr) != nss::kSuccess)
        return Outcome::NotDecrypted;
    plain.assign(reinterpret_cast<const char*>(decrypted.data), decrypted.len);
    nss->wipeItem(&decrypted, false);
    return Outcome::Decrypted;
}

} // namespace vandrel
