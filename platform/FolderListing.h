#pragma once

#include <functional>
#include <string>

#include "platform/FilePath.h"

namespace vandrel {

// How a folder listing ended: every entry listed, the folder not opened, or
// the system failing part-way, after some entries (a failing disk, the folder
// removed meanwhile), which must not pass for the folder's end.
enum class ListingEnd { Complete, NotOpened, CutShort };

// Calls take with the name of each visible entry directly in folder, in the
// order the system lists them: on Linux and macOS the bytes that readdir
// gives, never converted, names starting with a dot being hidden; on Windows
// the UTF-16 names, without folders and without files marked hidden. Entries
// that are no plain files may be among them. reason receives the system's
// words when the end is not Complete.
ListingEnd ListFolder(const FilePath& folder,
                      const std::function<void(FilePath::string_type&& name)>& take,
                      std::string& reason);

} // namespace vandrel
