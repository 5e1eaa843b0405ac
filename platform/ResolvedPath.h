#pragma once

#include <filesystem>
#include <string>

namespace vandrel {

// Paths as the file system takes them, and where a name really leads.

// path made absolute with every symbolic link in it resolved, as far as the
// file exists; the rest is kept as given. path unchanged when that fails.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

// True when this process may create and remove files in folder.
bool IsFolderWritable(const std::filesystem::path& folder);

} // namespace vandrel
