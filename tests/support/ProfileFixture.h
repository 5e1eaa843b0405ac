#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"

// A Firefox profile folder holding every kind of session Vandrel lists, for
// the tests of the catalogue, the command line and the dialog. Its times are
// fixed, and shown as they read in UTC (the tests set TZ=UTC).
namespace vandrel::test {

// The process in UTC (TZ=UTC, taken into the C library's time functions)
// while the object lives, then back in the time zone it had; child processes
// started meanwhile inherit it.
class UtcTimeZone
{
public:
    UtcTimeZone();
    ~UtcTimeZone();
    UtcTimeZone(const UtcTimeZone&) = delete;
    UtcTimeZone& operator=(const UtcTimeZone&) = delete;

private:
    std::optional<ScopedEnvironmentVariable> m_zone;
};

// One row as the profile's store lists it: the file as listed, the name
// shown, whether it is one of the folder's own sessions, and the address of
// its first tab.
struct ListedProfileSession
{
    std::string listedName;
    std::string displayName;
    bool ownSession;
    std::string firstUrl;
};

bool operator==(const ListedProfileSession& left, const ListedProfileSession& right);
std::ostream& operator<<(std::ostream& out, const ListedProfileSession& listed);

// Writes into profile (made if missing): prefs.js naming "Trash" as the
// deleted sessions' folder; sessions/ with "Work" (KnownSession, its first
// tab https://a.example/), sessions/Trash/old.session and
// sessions/Deleted Sessions/older.session; a sessionmanager.dat of two
// closed windows with Windows line ends; in sessionstore-backups/
// recovery.jsonlz4, previous.jsonlz4, two upgrade files and a file of
// another kind; and sessionstore.jsonlz4 without a save time of its own
// (its file time is set). Returns the rows expected, in the list's order,
// written out by hand.
std::vector<ListedProfileSession> WriteFirefoxProfile(const std::filesystem::path& profile);

} // namespace vandrel::test
