#pragma once

#include <filesystem>

// A Chromium user data folder with two profiles, for the tests of the
// profile finding, the catalogue and the command line. Its session files'
// times are fixed by their names (and one file's time of change), and read
// in UTC as 2024-12-30 01:40, 02:40 and 03:40.
namespace vandrel::test {

// Writes into userData (made if missing): a Local State naming "Default"
// "Person 1" and "Profile 1" "Work é" (as a JSON escape), and an unlisted
// "Profile 9"; Default/Preferences and Default/Sessions/ with
// Session_13379996400000000 (its one tab https://older.example/),
// Session_13380000000000000 (https://previous.example/),
// Session_13380003600000000 (https://current.example/),
// Tabs_13380003600000000 (a closed tab https://closed.example/) and
// notes.txt, which no list shows; "Profile 1/Current Session"
// (https://old.example/), its time of change 2023-11-14 22:13:20 UTC;
// "Profile 9/Preferences"; and a "Guest" folder of no profile.
void WriteChromiumUserData(const std::filesystem::path& userData);

} // namespace vandrel::test
