#include "platform/UserLocale.h"

#include <cstdlib>
#include <sstream>

#ifdef _WIN32
#include <cwchar>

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

std::vector<std::string> UserLanguageNames()
{
    std::vector<std::string> names;
#ifdef _WIN32
    ULONG count = 0;
    ULONG size = 0;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        // Names separated by a zero character, ending in two.
        std::wstring list(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &size)) {
            for (const wchar_t* name = list.c_str(); *name; name += wcslen(name) + 1) {
                std::string narrow;
                for (const wchar_t* c = name; *c; ++c)
                    narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
                names.push_back(narrow);
            }
        }
    }
#else
    const std::string locale = UserLocaleName();
    // As gettext does, LANGUAGE counts only when the locale is not C: a
    // script that sets LC_ALL=C wants the program's own words.
    const bool cLocale = locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    if (cLocale)
        return names;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::istringstream entries(list);
        for (std::string entry; std::getline(entries, entry, ':');) {
            if (!entry.empty())
                names.push_back(entry);
        }
    }
    if (!locale.empty())
        names.push_back(locale);
#endif
    return names;
}

} // namespace vandrel
