#pragma once

#include <string>
#include <vector>

namespace vandrel {

// The name of the user's locale as the system keeps it: on Linux and macOS
// the messages locale from the environment (de_DE.UTF-8@euro), on Windows
// the user's default locale (de-DE); empty when none is set.
std::string UserLocaleName();

// The languages the user reads, most wanted first, as the system names them:
// on Linux and macOS GNU gettext's LANGUAGE list (de_AT:de), then the
// messages locale; on Windows the user's display languages (de-DE). Empty
// when none is set. A name of the C locale is left out: it asks for no
// language.
std::vector<std::string> UserLanguageNames();

} // namespace vandrel
