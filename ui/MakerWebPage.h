#pragma once

// The maker's web page, opened when the logo in the About dialog is clicked.
// Packagers may point it elsewhere.
inline constexpr char kMakerWebPage[] = "https://github.com/vandrel/vandrel";
