#pragma once

#include <string>

namespace vandrel {

// The language a code such as de_DE.UTF-8@euro, de-DE, zh-Hans-CN or de
// names, in the catalogues' spelling: de_DE, zh_CN. Empty for the C locale
// or an empty code.
std::string CatalogueLanguage(const std::string& code);

// Sets up the translations (wxTranslations) of every text a person reads:
// Vandrel's catalogue and wxWidgets' own. The language is the one asked for
// (--lang, else VANDREL_LANG: when either is given, it alone is tried), else
// the first of the user's languages that has a catalogue. English, the texts
// as written, when the language has none. Returns the language whose
// catalogue is used ("de", "ja"), empty for English.
// Catalogues are looked for beside the program (<lang>/vandrel.mo, as the
// Windows build installs them) and in ../share/locale from its folder.
std::string UseReadersLanguage(const std::string& requested);

} // namespace vandrel
