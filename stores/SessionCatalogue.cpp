#include "stores/SessionCatalogue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FolderListing.h"
#include "session/SessionHeader.h"
#include "text/MessageText.h"
#include "text/NaturalOrder.h"

namespace vandrel {

namespace {

// A listed session file with its file name as listed, the key its name sorts
// by, and what its catalogue entry takes.
struct ListedSession
{
    FilePath::string_type fileName;
    NaturalSortKey nameKey;
    FilePath path;
    wxString shownName;
    FilePath listedName;
};

using ListingOrder = std::vector<ListedSession*>;

// Orders sessions of equal names by their file names, naturally, then by the
// file names' exact bytes. Their keys are made here, for the few sessions
// that share a name, not for every file listed.
void SortByFileName(ListingOrder::iterator begin, ListingOrder::iterator end)
{
    std::vector<std::pair<NaturalSortKey, ListedSession*>> keyed;
    for (auto listed = begin; listed != end; ++listed)
        keyed.emplace_back(NaturalSortKey(DisplayPath((*listed)->fileName)), *listed);
    std::sort(keyed.begin(), keyed.end(), [](const auto& left, const auto& right) {
        if (const int byFileName = left.first.Compare(right.first))
            return byFileName < 0;
        return left.second->fileName < right.second->fileName;
    });
    for (const auto& [key, listed] : keyed)
        *begin++ = listed;
}

// Natural, case-insensitive order of the names ("Session 2" before
// "Session 10"), then of the file names, then the file names' exact bytes, so
// that every platform and every folder listing give the same order. Sorted by
// pointer: a wxString is copied, never moved.
ListingOrder CatalogueOrder(std::vector<std::optional<ListedSession>>& listed)
{
    ListingOrder order;
    order.reserve(listed.size());
    for (std::optional<ListedSession>& session : listed) {
        if (session)
            order.push_back(&*session);
    }
    std::sort(order.begin(), order.end(),
              [](const ListedSession* left, const ListedSession* right) {
                  return left->nameKey.Compare(right->nameKey) < 0;
              });
    for (auto run = order.begin(); run != order.end();) {
        const NaturalSortKey& name = (*run)->nameKey;
        const auto runEnd = std::find_if(run + 1, order.end(), [&](const ListedSession* listed) {
            return listed->nameKey.Compare(name) != 0;
        });
        if (runEnd - run > 1)
            SortByFileName(run, runEnd);
        run = runEnd;
    }
    return order;
}

// Calls work(0) to work(count - 1), on a few threads when there are many: a
// folder of thousands of sessions costs an open and a small read each, and
// the kernel serves those side by side. work must be safe to run for
// different indices at once; an exception it throws reaches the caller.
void ForEachIndex(std::size_t count, const std::function<void(std::size_t)>& work)
{
    constexpr std::size_t kIndicesPerThread = 256; // fewer are not worth a thread
    constexpr std::size_t kMostThreads = 4;
    const std::size_t threadCount =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMostThreads,
                               count / kIndicesPerThread + 1});
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto worker = [&] {
        try {
            for (std::size_t index = next++; index < count; index = next++)
                work(index);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            failure = std::current_exception();
            next = count; // the others stop too
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < threadCount; ++i)
        helpers.emplace_back(worker);
    worker();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Appends the sessions directly in folder, in the catalogue's order, to
// catalogue; subfolder is empty for the folder's own. False when the folder
// cannot be opened.
bool AppendFolderSessions(const FilePath& folder, const SessionSubfolder& subfolder,
                          SessionCatalogue& catalogue, std::string& listingProblem)
{
    std::vector<FilePath::string_type> fileNames;
    std::string reason;
    const ListingEnd end = ListFolder(
        folder, [&](FilePath::string_type&& name) { fileNames.push_back(std::move(name)); },
        reason);
    if (end == ListingEnd::NotOpened)
        return false;
    if (end == ListingEnd::CutShort) {
        listingProblem += listingProblem.empty() ? "" : "; ";
        listingProblem += *subfolder.name == '\0'
            ? FilledUtf8(_("the listing of the folder broke off: %s"), reason)
            : FilledUtf8(_("the listing of its subfolder \"%s\" broke off: %s"), subfolder.name,
                         reason);
    }
    const bool ownSessions = *subfolder.name == '\0';
    const FilePath subfolderName =
        ownSessions ? FilePath() : PathFromText(wxString::FromUTF8(subfolder.name));
    const wxString label = wxString::FromUTF8(subfolder.label); // empty for the folder's own
    // The folder as given and one separator, before each name: never
    // normalised, so that the path shown is the one typed. Made into a path
    // once per file: adding to a path splits it again.
    FilePath::string_type folderPrefix = folder.native();
    folderPrefix += FilePath::preferred_separator;
    std::vector<std::optional<ListedSession>> listed(fileNames.size());
    ForEachIndex(fileNames.size(), [&](std::size_t index) {
        FilePath path(folderPrefix + fileNames[index]);
        std::string name;
        if (!ReadSessionNameFromFile(path, name))
            return;
        wxString shownName = DisplayText(name);
        NaturalSortKey nameKey(shownName);
        FilePath listedName =
            ownSessions ? FilePath(fileNames[index]) : subfolderName / fileNames[index];
        listed[index].emplace(ListedSession{std::move(fileNames[index]), std::move(nameKey),
                                            std::move(path), wxString(), std::move(listedName)});
        // wxString has no move: its text is swapped, never copied.
        listed[index]->shownName.swap(shownName);
    });
    const ListingOrder order = CatalogueOrder(listed);
    catalogue.reserve(catalogue.size() + order.size());
    for (ListedSession* session : order) {
        SessionSource& entry = catalogue.emplace_back();
        entry.path = std::move(session->path);
        entry.kind = SourceKind::SessionManagerFile;
        entry.displayName.swap(session->shownName);
        entry.listedName = std::move(session->listedName);
        entry.subfolderLabel = label;
        entry.startsChecked = ownSessions;
    }
    return true;
}

} // namespace

// Session Manager's own folder names, which it took from its translation
// for Firefox's language (those of its last version, 0.8.1.13): "Deleted
// Sessions" is the default of its deleted-sessions preference; the second
// English name of the others is the one older versions used.
const SessionSubfolder kSessionSubfolders[71] = {
    {"Deleted Sessions", "Deleted"},
    {"Các Phiên Đã Xóa", "Deleted"},
    {"Gelöschte Sitzungen", "Deleted"},
    {"Izbrisane seje", "Deleted"},
    {"Odstraněné relace", "Deleted"},
    {"Odstránené relácie", "Deleted"},
    {"Poistetut istunnot", "Deleted"},
    {"Sesiones borradas", "Deleted"},
    {"Sesiuni șterse", "Deleted"},
    {"Sesións Borradas", "Deleted"},
    {"Sessions effacées", "Deleted"},
    {"Sessões Apagadas", "Deleted"},
    {"Sessões eliminadas", "Deleted"},
    {"Silinmiş Oturumlar", "Deleted"},
    {"Ta bort sessioner", "Deleted"},
    {"Törölt munkamenetek", "Deleted"},
    {"Usunięte sesje", "Deleted"},
    {"Verwijderde sessies", "Deleted"},
    {"Вилучені сеанси", "Deleted"},
    {"Удалённые сессии", "Deleted"},
    {"刪除的瀏覽頁組", "Deleted"},
    {"已删除会话", "Deleted"},
    {"삭제된 세션", "Deleted"},
    {"Corrupt Sessions (Safe to delete)", "Corrupt"},
    {"Corrupt_Sessions", "Corrupt"},
    {"Beschadigde sessies (mogen worden verwijderd)", "Corrupt"},
    {"Beschädigte Sitzung (kann gelöscht werden)", "Corrupt"},
    {"Bozulmuş Oturumlar (Güvenle silinebilir)", "Corrupt"},
    {"Các Phiên Đứt Gãy (An toàn để xóa)", "Corrupt"},
    {"Hibás munkamenetek (biztonságosan törölhető)", "Corrupt"},
    {"Pokvarjene seje (lahko pobrišeš)", "Corrupt"},
    {"Poškodené relácie (bezpečné na odstránenie)", "Corrupt"},
    {"Poškozené relace (Můžete bezpečně vymazat)", "Corrupt"},
    {"Sesiones corruptas (borrado inofensivo)", "Corrupt"},
    {"Sesiuni viciate (pot fi șterse în siguranță)", "Corrupt"},
    {"Sesións estragadas (Borrado seguro)", "Corrupt"},
    {"Sessions corrompues (à effacer sans crainte)", "Corrupt"},
    {"Sessões Corrompidas (É Seguro apagar)", "Corrupt"},
    {"Sessões corrompidas (Seguro eliminar)", "Corrupt"},
    {"Skadade sessioner (säkra att ta bort)", "Corrupt"},
    {"Uszkodzone sesje (usunięcie bezpieczne)", "Corrupt"},
    {"Vioittuneet istunnot (turvallista poistaa)", "Corrupt"},
    {"Повреждённые сессии (может быть удалено)", "Corrupt"},
    {"Пошкоджені сеанси (Безпечно вилучити)", "Corrupt"},
    {"已毀損瀏覽頁組(可刪)", "Corrupt"},
    {"损坏的会话(可安全删除)", "Corrupt"},
    {"손상된 세션 (삭제해도 안전함)", "Corrupt"},
    {"Older Format Sessions Backup (Safe to delete)", "Old format"},
    {"Old_Format_Sessions", "Old format"},
    {"Arhivă în format învechit (poate fi ștearsă în siguranță)", "Old format"},
    {"Back-up van sessies in een oudere indeling (mogen worden verwijderd)", "Old format"},
    {"Bảng Lưu Các Phiên Định Dạng Cũ (An toàn để xóa)", "Old format"},
    {"Copia de seguridad de sesiones en formato antiguo (borrado inofensivo)", "Old format"},
    {"Cópia de Segurança de Sessões em Formato Antigo (É seguro apagar)", "Old format"},
    {"Eski Türdeki Oturum Yedekleri (Güvenle silinebilir)", "Old format"},
    {"Formato antigo de backup de sessões (Seguro eliminar)", "Old format"},
    {"Formato antigo de copia de seguridade das sesións (Borrado seguro)", "Old format"},
    {"Kopie zapasowe sesji w starym formacie (usunięcie bezpieczne)", "Old format"},
    {"Munkamenet biztonsági mentése régi formátummal (törölhető)", "Old format"},
    {"Sauvegardes de session à un ancien format (à effacer sans crainte)", "Old format"},
    {"Seje v stari obliki (lahko porbišeš)", "Old format"},
    {"Sessionsbackuper i gammalt format (säkert att ta bort)", "Old format"},
    {"Sitzungssicherung in älterem Format (kann gelöscht werden)", "Old format"},
    {"Starší formát záložních souborů relací (Můžete bezpečně vymazat)", "Old format"},
    {"Vanhanmuotoinen istuntojen varmuuskopio (turvallista poistaa)", "Old format"},
    {"Zálohy relácií v staršom formáte (bezpečné na odstránenie)", "Old format"},
    {"Архів сеансів у старому форматі (Безпечно вилучити)", "Old format"},
    {"Резервная копия сессий в старом формате (может быть удалено)", "Old format"},
    {"旧格式的会话备份(可安全删除)", "Old format"},
    {"舊版格式瀏覽頁組備份(可刪)", "Old format"},
    {"이전 형식으로 저장된 세션 백업 (삭제해도 안전함)", "Old format"},
};

bool ListSessionFiles(const FilePath& folder, SessionCatalogue& catalogue,
                      std::string& listingProblem, const std::string& deletedSubfolder)
{
    listingProblem.clear();
    SessionCatalogue found;
    if (!AppendFolderSessions(folder, {"", ""}, found, listingProblem))
        return false;
    std::vector<SessionSubfolder> subfolders(std::begin(kSessionSubfolders),
                                             std::end(kSessionSubfolders));
    // A name of one folder, as the add-on could use it, and not a default one.
    if (!deletedSubfolder.empty() && deletedSubfolder != "." && deletedSubfolder != ".."
        && deletedSubfolder.find_first_of("/\\") == std::string::npos
        && std::none_of(subfolders.begin(), subfolders.end(), [&](const SessionSubfolder& known) {
               return deletedSubfolder == known.name;
           }))
        subfolders.insert(subfolders.begin(), {deletedSubfolder.c_str(), "Deleted"});
    for (const SessionSubfolder& subfolder : subfolders) {
        FilePath subfolderPath = folder;
        subfolderPath += FilePath::preferred_separator;
        subfolderPath += PathFromText(wxString::FromUTF8(subfolder.name));
        AppendFolderSessions(subfolderPath, subfolder, found, listingProblem);
    }
    catalogue = std::move(found);
    return !catalogue.empty();
}

bool ListSessionFiles(const FilePath& folder, SessionCatalogue& catalogue)
{
    std::string listingProblem;
    return ListSessionFiles(folder, catalogue, listingProblem);
}

std::vector<SessionSource> ChosenSources(const SessionCatalogue& catalogue,
                                         const std::vector<std::size_t>& rows)
{
    std::vector<SessionSource> sources;
    sources.reserve(rows.size());
    for (const std::size_t row : rows)
        sources.push_back(catalogue[row]);
    return sources;
}

} // namespace vandrel
