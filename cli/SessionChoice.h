#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "stores/SessionCatalogue.h"

namespace vandrel::cli {

// The sessions folder and the sessions in it that list, import and export
// work on.

// The folder that a folder option names; the default store, which
// defaultFolder gives as text, when the option was left out (empty).
FilePath FolderOrDefault(const std::string& folderArgument,
                         const std::function<void(wxString&)>& defaultFolder);

// Lists the sessions folder folderArgument (the default store when it is
// empty), which it sets folder to, into catalogue. kExitSuccess; kExitUsage when it holds no
// session file; kExitSomeFailed when the system failed part-way through the folder, catalogue then
// holding the sessions listed before. Reports all but success.
int LoadCatalogue(const std::string& folderArgument, SessionCatalogue& catalogue, FilePath& folder);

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
std::string DescribeSession(std::size_t row, const SessionCatalogueEntry& entry);

} // namespace vandrel::cli
