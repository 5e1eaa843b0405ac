/*
 * Writes a profile folder that holds session files of each kind the tests list, and returns the
 * rows expected back from it. It also supplies UtcTimeZone, plus the comparison and printing that
 * gtest uses on those rows. FirefoxState builds one-window session JSON, and WriteContainer stores
 * it compressed through MozLz4Container. The expected rows' times read correctly only while TZ is
 * UTC.
 */
#include "ProfileFixture.h"

#include <utime.h>

#include <ctime>

#include "TestSupport.h"
#include "testing/MozLz4Writer.h"

namespace vandrel::test {

namespace fs = std::filesystem;

namespace {

// A window's geometry, which Session Buddy's row needs.
constexpr char kGeometry[] = R"("width":800,"height":600,"screenX":0,"screenY":0)";

// Firefox's session state of one window with one tab at url, saved at
// lastUpdate (milliseconds) unless that is empty.
std::string FirefoxState(const std::string& url, const std::string& lastUpdate)
{
    // url goes in unescaped, so it must hold no quote or backslash. An empty lastUpdate leaves out
    // the "session" member; otherwise that member ends with a comma, so "global" follows correctly
    // either way.
    return R"({"version":["sessionrestore",1],"windows":[{"tabs":[{"entries":[{"url":")" + url
        + R"(","title":"T"}],"index":1}],"selected":1,)" + kGeometry + R"(}],"selectedWindow":1,)"
        + (lastUpdate.empty() ? std::string() : R"("session":{"lastUpdate":)" + lastUpdate + "},")
        + R"("global":{}})";
}

void WriteContainer(const fs::path& path, const std::string& url, const std::string& lastUpdate)
{
    WriteFile(path, vandrel::testdata::MozLz4Container(FirefoxState(url, lastUpdate)));
}

} // namespace

UtcTimeZone::UtcTimeZone()
{
    // TZ is set before tzset, so the C library's time functions take UTC at once.
    m_zone.emplace("TZ", std::string("UTC"));
    tzset();
}

UtcTimeZone::~UtcTimeZone()
{
    m_zone.reset(); // TZ as it was, then taken in
    tzset();
}

bool operator==(const ListedProfileSession& left, const ListedProfileSession& right)
{
    // All four fields count; gtest uses this operator, together with operator<<, when comparing
    // vectors of rows.
    return left.listedName == right.listedName && left.displayName == right.displayName
        && left.ownSession == right.ownSession && left.firstUrl == right.firstUrl;
}

std::ostream& operator<<(std::ostream& out, const ListedProfileSession& listed)
{
    return out << listed.listedName << " \"" << listed.displayName << "\""
               << (listed.ownSession ? " own " : " ") << listed.firstUrl;
}

std::vector<ListedProfileSession> WriteFirefoxProfile(const fs::path& profile)
{
    // The expected rows list the entries under both Trash and Deleted Sessions as not the folder's
    // own.
    WriteFile(profile / "prefs.js",
              "// Mozilla User Preferences\n"
              "user_pref(\"extensions.{1280606b-2510-4fe0-97ef-9b5a22eafe30}."
              "deleted_sessions_folder_name\", \"Trash\");\n");
    WriteSessionFile(profile / "sessions" / "work.session", KnownSession("Work"));
    WriteSessionFile(profile / "sessions" / "Trash" / "old.session",
                     MakeSession("Old", {{"https://old.example/"}}));
    WriteSessionFile(profile / "sessions" / "Deleted Sessions" / "older.session",
                     MakeSession("Older", {{"https://older.example/"}}));
    // Each entry is a name line and a JSON line, entries are separated by an empty line, and all
    // lines end in CRLF. Each entry comes back as its own row, its name prefixed with "Closed
    // window: ".
    WriteFile(
        profile / "sessionmanager.dat",
        "Mail \xe2\x80\x93 Inbox\r\n"
        R"({"windows":[{"tabs":[{"entries":[{"url":"https://mail.example/","title":"Inbox"}],"index":1}],)"
            + std::string(kGeometry)
            + "}]}"
              "\r\n\r\nNews\r\n"
              R"({"windows":[{"tabs":[{"entries":[{"url":"https://news.example/","title":"News"}],"index":1}],)"
            + std::string(kGeometry) + "}]}");
    const fs::path backups = profile / "sessionstore-backups";
    WriteContainer(backups / "recovery.jsonlz4", "https://recovered.example/", "1797416000123");
    WriteContainer(backups / "previous.jsonlz4", "https://previous.example/", "1797329600000");
    // The expected rows put the upgrade file with the larger build number first, although it is
    // written second.
    WriteContainer(backups / "upgrade.jsonlz4-20250901000000", "https://older-build.example/",
                   "1790000000000");
    WriteContainer(backups / "upgrade.jsonlz4-20261101000000", "https://newer-build.example/",
                   "1796000000000");
    // This file is not among the expected rows, so the list must pass over it.
    WriteFile(backups / "notes.txt", "not a session\n");
    WriteContainer(profile / "sessionstore.jsonlz4", "https://clean-exit.example/", "");
    // These values are seconds, unlike the milliseconds of lastUpdate. This file has no save time
    // of its own, so its expected row takes its time from this modification time.
    const utimbuf times{1797000000, 1797000000};
    utime((profile / "sessionstore.jsonlz4").c_str(), &times);

    return {
        {"work.session", "Work", true, "https://a.example/"},
        {"Trash/old.session", "Old", false, "https://old.example/"},
        {"Deleted Sessions/older.session", "Older", false, "https://older.example/"},
        {"sessionmanager.dat", "Closed window: Mail \u2013 Inbox", false, "https://mail.example/"},
        {"sessionmanager.dat", "Closed window: News", false, "https://news.example/"},
        {"sessionstore-backups/recovery.jsonlz4",
         "Firefox \u2013 last session before the crash (recovery.jsonlz4, 2026-12-16 10:13)", false,
         "https://recovered.example/"},
        {"sessionstore-backups/previous.jsonlz4",
         "Firefox \u2013 previous session (previous.jsonlz4, 2026-12-15 10:13)", false,
         "https://previous.example/"},
        {"sessionstore-backups/upgrade.jsonlz4-20261101000000",
         "Firefox \u2013 before the update to build 20261101000000 "
         "(upgrade.jsonlz4-20261101000000, 2026-11-30 00:53)",
         false, "https://newer-build.example/"},
        {"sessionstore-backups/upgrade.jsonlz4-20250901000000",
         "Firefox \u2013 before the update to build 20250901000000 "
         "(upgrade.jsonlz4-20250901000000, 2026-09-21 14:13)",
         false, "https://older-build.example/"},
        {"sessionstore.jsonlz4",
         "Firefox \u2013 session at the last clean exit (sessionstore.jsonlz4, 2026-12-11 14:40)",
         false, "https://clean-exit.example/"},
    };
}

} // namespace vandrel::test
