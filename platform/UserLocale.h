#pragma once

#include <string>

namespace vandrel {

// The name of the user's locale as the system keeps it: on Linux and macOS
// the messages locale from the environment (de_DE.UTF-8@euro), on Windows
// the user's default locale (de-DE); empty when none is set.
std::string UserLocaleName();

} // namespace vandrel
