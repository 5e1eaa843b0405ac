#include "platform/FilePath.h"

#include <system_error>

namespace vandrel {

// The standard's UTF-8 forms of a path are exactly what is wanted on both
// sides: on POSIX systems they are the native bytes, unchanged; on Windows
// they convert between UTF-8 and UTF-16.

FilePath PathFromArgument(const std::string& argument)
{
    return std::filesystem::u8path(argument);
}

std::string SqlitePath(const FilePath& path)
{
    try {
        return path.u8string();
    } catch (const std::system_error&) {
        return std::string();
    }
}

} // namespace vandrel
