#include "platform/UserLocale.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vandrel {

std::string UserLocaleName()
{
#ifdef _WIN32
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0)
        return {};
    std::string narrow;
    for (const wchar_t* c = name; *c; ++c)
        narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
    return narrow;
#else
    // The order in which the C library picks the messages locale.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
#endif
}

} // namespace vandrel
