#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "run/SessionRun.h"
#include "stores/SessionCatalogue.h"
#include "stores/SessionStore.h"

namespace vandrel::cli {

// The sessions folder and the sessions in it that list, import and export
// work on.

// A session as an argument names it: a number of list (counted from 1) or a
// file name as listed.
struct SessionItem
{
    std::string number; // the digits given; empty when the item is a file name
    FilePath path;      // the argument as a path: the file name, or a session file's path
};

// folder, or when it is empty (its option left out) the default store, which
// defaultFolder gives as text.
FilePath FolderOrDefault(const FilePath& folder,
                         const std::function<void(wxString&)>& defaultFolder);

// Where the options --sessions and --profile say the sessions are (each
// empty when left out): the profile's store, with --sessions as its Session
// Manager folder when given; else the store that the --sessions folder names
// (see StoreOfFolder); else the default profile's.
SessionStore ChosenStore(const FilePath& sessionsFolder, const FilePath& profileFolder);

// Lists the store that ChosenStore picks, which it sets store to, into catalogue. kExitSuccess;
// kExitUsage when it holds no session; kExitSomeFailed when the system failed part-way through
// the folder, catalogue then holding the sessions listed before. Reports all but success.
int LoadCatalogue(const FilePath& sessionsFolder, const FilePath& profileFolder,
                  SessionCatalogue& catalogue, SessionStore& store);

// The catalogue index of the session that item names. False, reported as
// the argument given names it, when it names none.
bool FindRow(const SessionItem& item, const SessionCatalogue& catalogue, std::size_t& row,
             const std::string& given);

// The catalogue indexes that --only picks, in catalogue order and each
// once, as the dialog's check marks would; the folder's own sessions (not
// its subfolders') when only is empty.
// False, reported, when an item names no session or nothing is picked.
bool SelectRows(const std::vector<SessionItem>& only, const SessionCatalogue& catalogue,
                std::vector<std::size_t>& rows);

// A session of the catalogue as failure lines name it: its number, its name
// and its file.
wxString DescribeSession(std::size_t row, const SessionSource& entry);

// Says on standard error what a run had to say of the sessions it read,
// though not all of their files, each named as failure lines name it.
void ReportNotices(const std::vector<SessionNotice>& notices, const std::vector<std::size_t>& rows,
                   const SessionCatalogue& catalogue);

} // namespace vandrel::cli
