#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "stores/SessionCatalogue.h"
#include "stores/SessionStore.h"

namespace vandrel::cli {

// The sessions folder and the sessions in it that list, import and export
// work on.

// The folder that a folder option names; the default store, which
// defaultFolder gives as text, when the option was left out (empty).
FilePath FolderOrDefault(const std::string& folderArgument,
                         const std::function<void(wxString&)>& defaultFolder);

// Where the options --sessions and --profile say the sessions are (each
// empty when left out): the profile's store, with --sessions as its Session
// Manager folder when given; else the store that the --sessions folder names
// (see StoreOfFolder); else the default profile's.
SessionStore ChosenStore(const std::string& sessionsArgument, const std::string& profileArgument);

// Lists the store that ChosenStore picks, which it sets store to, into catalogue. kExitSuccess;
// kExitUsage when it holds no session; kExitSomeFailed when the system failed part-way through
// the folder, catalogue then holding the sessions listed before. Reports all but success.
int LoadCatalogue(const std::string& sessionsArgument, const std::string& profileArgument,
                  SessionCatalogue& catalogue, SessionStore& store);

// The catalogue index of the session that item names: a number of list
// (counted from 1) or a file name as listed. False, reported as the argument
// given names it, when it names none.
bool FindRow(const std::string& item, const SessionCatalogue& catalogue, std::size_t& row,
             const std::string& given);

// True when item of --only is a session number of list rather than a file
// name: digits only.
bool IsSessionNumber(const std::string& item);

// The catalogue indexes that --only picks, each item a number of list
// (counted from 1) or a file name as listed, in catalogue order and each
// once, as the dialog's check marks would; the folder's own sessions (not
// its subfolders') when only is empty.
// False, reported, when an item names no session or nothing is picked.
bool SelectRows(const std::vector<std::string>& only, const SessionCatalogue& catalogue,
                std::vector<std::size_t>& rows);

// A session of the catalogue as failure lines name it: its number, its name
// and its file.
std::string DescribeSession(std::size_t row, const SessionSource& entry);

} // namespace vandrel::cli
