// vandrel-cli run as a user runs it: a separate process in a fixture home,
// real folders and real SQLite files, output and exit code as it ends.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/filename.h>

#include "ChromiumProfileFixture.h"
#include "ClosedWindowsFixture.h"
#include "ExportedNames.h"
#include "KeyStoreFixtures.h"
#include "ProfileFixture.h"
#include "TestSupport.h"
#include "import/ImportRun.h"
#include "export/SessionExport.h"
#include "import/WindowsJson.h"
#include "sources/SourceKinds.h"
#include "session/FirefoxKeyStore.h"
#include "stores/SessionCatalogue.h"
#include "testing/MozLz4Writer.h"

using namespace vandrel;

// POSIX headers do not declare environ, so it is declared here; RunProgram copies the test's own
// environment from it before adding the child's variables.
extern char** environ;

namespace fs = std::filesystem;
using namespace vandrel::test;

namespace {

// What a finished child process left behind: its exit status and the text it wrote to standard
// output and standard error.
struct Outcome
{
    // Stays -1 when the program could not be started or waited for, a value no real exit status or
    // 128-plus-signal code takes.
    int exitCode = -1;
    // Empty when RunProgram was given its own output path, since the text then lives in that file
    // (or, for /dev/full, nowhere).
    std::string out;
    std::string err;
};

// Runs program with args, its standard output and error caught in files of
// scratch (standard output into output instead when that is given), in the
// environment of this test with the given variables replaced.
Outcome RunProgram(const std::vector<std::string>& command,
                   const std::vector<std::string>& variables, const fs::path& scratch,
                   const fs::path& output = {})
{
    // Builds the child's environment: everything this test process has, minus the variables that
    // choose language, locale, home and configuration folders, so only the caller's variables
    // decide those.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        // Each rfind(prefix, 0) == 0 is a prefix test; "LANG" also catches LANGUAGE, so a
        // LANGUAGE=ja:de in the caller's list is the only one the child sees, and LC_ALL from the
        // developer's shell cannot leak into the language tests.
        const bool replaced = text.rfind("LC_", 0) == 0 || text.rfind("LANG", 0) == 0
            || text.rfind("VANDREL_LANG=", 0) == 0 || text.rfind("XDG_", 0) == 0
            || text.rfind("HOME=", 0) == 0;
        // Variables outside the filtered families, such as PATH or a time zone, pass through
        // unchanged.
        if (!replaced)
            environment.push_back(text);
    }
    // The caller's replacements go last; since their families were all removed above, each one
    // given is the only one of its name.
    environment.insert(environment.end(), variables.begin(), variables.end());

    // argv and envp hold pointers into the strings of command and environment, so both vectors
    // must stay alive until posix_spawn has copied them; both end with the nullptr the exec
    // interface requires.
    std::vector<char*> argv, envp;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    // A caller-given path such as /dev/full receives standard output directly; otherwise it goes
    // to a file in scratch that is read back after the child ends.
    const fs::path outFile = output.empty() ? scratch / "stdout" : output;
    // Standard error always goes to scratch/stderr; both files are truncated on open, so each run
    // sees only its own text.
    const fs::path errFile = scratch / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is /dev/null, so a child that would prompt for a password or read a line sees
    // end of file at once instead of blocking the test.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Mode 0600 applies only when the file is created; O_TRUNC empties a file left by the previous
    // run in the same scratch folder.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    // posix_spawn, unlike posix_spawnp, does no PATH search, so command[0] must be a path to the
    // program, as VANDREL_CLI, VANDREL_PYTHON and /usr/bin/script are.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The file actions are only needed during the spawn call and are released right after it,
    // whether the spawn succeeded or not.
    posix_spawn_file_actions_destroy(&actions);

    Outcome outcome;
    int status = 0;
    // Either failure records a test failure and returns an Outcome with exit code -1 and empty
    // texts, so the caller's own expectations then fail as well.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "cannot run " << command[0] << ": " << std::strerror(spawned);
        return outcome;
    }
    // A normal exit gives its status; a child killed by a signal gives 128 plus the signal number,
    // as a shell reports it, so for example a crash on signal 11 reads as 139 and never as 0, 1 or
    // 2.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // With a caller-given output the file is not read back here, because it may be a device such
    // as /dev/full.
    outcome.out = output.empty() ? ReadFile(outFile) : std::string();
    outcome.err = ReadFile(errFile);
    return outcome;
}

// One imported row reduced to the four columns the tests compare: the session's name, its windows
// as JSON, and the window and tab counts.
struct SavedRow
{
    std::string name;
    std::string windows;
    int windowCount = 0;
    int tabCount = 0;

    // Member-wise equality lets EXPECT_EQ compare whole vectors of rows in one step, order
    // included.
    bool operator==(const SavedRow& other) const
    {
        return name == other.name && windows == other.windows && windowCount == other.windowCount
            && tabCount == other.tabCount;
    }
};

// Gives googletest a readable form for rows in failure messages, such as "Beta – Café ☕ (2
// windows, 2 tabs): [...]", instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SavedRow& row)
{
    return out << row.name << " (" << row.windowCount << " windows, " << row.tabCount
               << " tabs): " << row.windows;
}

// The rows added after Session Buddy's seed row, in insertion order.
std::vector<SavedRow> ImportedRows(const fs::path& database)
{
    // Insertion order matters: ExpectImports and the duplicate test compare these vectors element
    // by element.
    std::vector<SavedRow> rows;
    // Columns 1, 9, 10 and 12 of each raw row are taken as name, windows JSON, window count and
    // tab count; std::stoi throws if a count column holds text that is not a number.
    for (const auto& row : SavedSessionRows(database, 2))
        rows.push_back({row.at(1), row.at(9), std::stoi(row.at(10)), std::stoi(row.at(12))});
    return rows;
}

// The row that importing the session file at path must add.
SavedRow ExpectedRow(const FilePath& path, FirefoxKeyStore* keyStore = nullptr)
{
    // The expected row comes from the library's own reader and JSON builder in this process, so
    // the test checks that the separate CLI process writes what that code produces for the same
    // file.
    SessionData session;
    ReadFailure failure;
    // EXPECT rather than ASSERT: on a read failure the row is still returned, with whatever the
    // session holds, and the later comparison with the database fails too.
    EXPECT_TRUE(ReadSession(SourceOfFile(path), SessionReadOptions{keyStore}, session, failure))
        << path << ": " << ReadFailureText(failure);
    // The tab count starts at 0 and is summed below over all windows; beta's two windows of one
    // tab each give windowCount 2 and tabCount 2.
    SavedRow row{session.name, "", static_cast<int>(session.windows.size()), 0};
    BuildWindowsJson(session, row.windows);
    for (const WindowData& window : session.windows)
        row.tabCount += static_cast<int>(window.tabs.size());
    return row;
}

// Lists a sessions folder with the same library call the CLI uses, so expected numbering and names
// come from the same order the list command prints.
SessionCatalogue Catalogue(const fs::path& folder)
{
    SessionCatalogue catalogue;
    // On failure the catalogue comes back empty, and the callers' ASSERT_EQ on its size then stops
    // the test.
    EXPECT_TRUE(ListSessionFiles(folder.string(), catalogue)) << folder;
    return catalogue;
}

// The last path component only; a session in a subfolder is listed by the list command with its
// relative path, which this does not give.
std::string FileName(const SessionSource& entry)
{
    return fs::path(entry.path).filename().string();
}

// Takes the zero-based catalogue row and prints it one-based, as list numbers sessions: row 0
// holding alpha becomes 1 "Alpha" (followed by the file's full path in parentheses).
std::string Describe(std::size_t row, const SessionSource& entry)
{
    return std::to_string(row + 1) + " \"" + entry.displayName.utf8_string() + "\" ("
        + entry.path.string() + ")";
}

// A home with no browser data, a Session Manager folder with two sessions and
// a file of another kind, a Session Buddy folder with its database under "1",
// and a damaged session file elsewhere.
class CliTest : public testing::Test
{
protected:
    // The fixture files are written in the constructor, so every test starts from the same two
    // readable sessions, one non-session file, a fresh database holding only its seed row, and one
    // damaged file outside the sessions folder.
    CliTest()
    {
        fs::create_directories(m_home);
        WriteSessionFile(m_sessions / "alpha.session", KnownSession());
        WriteSessionFile(
            m_sessions / "beta.session",
            MakeSession("Beta – Café ☕", {{"https://c.example/"}, {"https://d.example/?q=é"}}),
            "\r\n");
        // A .txt file that starts like an old Session Manager header; the catalogue size checks of
        // two elsewhere show it is not taken as a session.
        WriteFile(m_sessions / "notes.txt", "[SessionManager v1]\nname=not a session\n");
        // Every test that checks "rows added" relies on this database holding exactly one seed row
        // before the CLI runs.
        CreateSessionBuddyDatabase(m_database);
        // The body stops in the middle of a JSON string, so reading it fails with a parse error
        // rather than a missing file.
        WriteFile(m_damaged, SessionFileText("Damaged", "1", R"({"windows":[{"tabs":[{"entr)"));
    }

    // variables: more of the environment, such as VANDREL_LANG=de.
    Outcome Cli(std::vector<std::string> args, const std::string& locale = "C.UTF-8",
                const std::vector<std::string>& variables = {})
    {
        // The program path goes first so callers pass only the subcommand and its options.
        args.insert(args.begin(), VANDREL_CLI);
        // Home and configuration folders point into the fixture home, so default stores are looked
        // for there and never in the real user's home; the locale defaults to C.UTF-8 so messages
        // come out in English.
        std::vector<std::string> environment = {"LC_ALL=" + locale, "HOME=" + m_home.string(),
                                                "XDG_CONFIG_HOME=" + (m_home / ".config").string()};
        // Extra variables are appended after the three fixed ones; RunProgram has already removed
        // any of their families from the inherited environment.
        environment.insert(environment.end(), variables.begin(), variables.end());
        return RunProgram(args, environment, m_temp.Path());
    }

    // One import run: the --only arguments to add, the exact summary on standard output, and the
    // rows expected in the database afterwards, in order.
    struct ImportCase
    {
        std::vector<std::string> only;
        std::string summary;
        std::vector<SavedRow> rows;
    };

    // Imports into a fresh database for each case, with extraArgs and the
    // case's --only, and compares the summary and the rows written.
    void ExpectImports(const std::vector<ImportCase>& cases,
                       const std::vector<std::string>& extraArgs = {})
    {
        // Each case gets its own trace label, so a failure names which --only list produced it.
        for (const ImportCase& import : cases) {
            SCOPED_TRACE(testing::PrintToString(import.only));
            // The database is recreated before each case, so rows from an earlier case never count
            // for the next; ImportedRows then sees only this run's rows.
            fs::remove(m_database);
            CreateSessionBuddyDatabase(m_database);
            std::vector<std::string> args = {"import", "--sessions", m_sessions.string(), "--buddy",
                                             m_buddy.string()};
            // Extra arguments go before the case's --only, for example --allow-duplicates when two
            // catalogue entries hold the same session.
            args.insert(args.end(), extraArgs.begin(), extraArgs.end());
            args.insert(args.end(), import.only.begin(), import.only.end());

            const Outcome outcome = Cli(args);
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_EQ(outcome.out, import.summary);
            // A successful import writes nothing to standard error when standard error is a file,
            // since the progress line is for terminals only.
            EXPECT_EQ(outcome.err, "");
            EXPECT_EQ(ImportedRows(m_database), import.rows);
        }
    }

    // Declared first so it is set up before the other members and torn down last.
    const ScopedLocale m_locale{"C.UTF-8"};
    // Declared before the paths below, which are built from it in declaration order; all fixture
    // files live under it.
    TempDir m_temp;
    const fs::path m_home = m_temp / "home";
    const fs::path m_sessions = m_temp / "sessions";
    const fs::path m_buddy = m_temp / "buddy";
    // The database file Session Buddy keeps under its folder, named "1"; --buddy is given the
    // folder, not this file.
    const fs::path m_database = m_buddy / "1";
    // Outside the sessions folder, so it never appears in the catalogue unless a test copies it
    // in.
    const fs::path m_damaged = m_temp / "elsewhere" / "damaged.session";
};

// Each help text must exit 0 with nothing on standard error and mention every listed word; the
// top-level help must also mention the "found but cannot be used" wording.
TEST_F(CliTest, HelpForTheProgramAndEachCommand)
{
    const struct
    {
        std::vector<std::string> args;
        std::vector<std::string> mentions;
    } cases[] = {
        {{"--help"}, {"list", "urls", "json", "import", "export", "found but cannot be used"}},
        {{"list", "--help"}, {"--sessions"}},
        {{"urls", "--help"}, {"FILE", "--closed"}},
        {{"json", "-h"}, {"FILE", "--closed"}},
        {{"import", "--help"}, {"--sessions", "--buddy", "--only", "--dry-run", "--closed"}},
        {{"export", "--help"},
         {"--format", "sessionbuddy", "bookmarks", "tabsessionmanager", "--sessions", "--only",
          "--output", "--closed"}},
    };
    for (const auto& help : cases) {
        // The first argument is enough as a trace label, because each case starts with a different
        // word.
        SCOPED_TRACE(help.args.front());
        const Outcome outcome = Cli(help.args);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.err, "");
        for (const std::string& mention : help.mentions)
            EXPECT_NE(outcome.out.find(mention), std::string::npos) << outcome.out;
    }
}

// Every malformed command line exits 2, prints nothing to standard output and explains itself on
// standard error, and none of them touches the database.
TEST_F(CliTest, BadUsageIsExitCodeTwoWithAMessageOnStandardError)
{
    // The cases cover no arguments, an unknown command, a misspelt option, an extra argument, a
    // missing or second FILE, --only without a value, 0 (numbers start at 1), a word, 3 beyond the
    // two sessions, a negative number, export without --format or with an unknown one, an empty
    // -o, and an export --only out of range.
    const std::vector<std::string> cases[] = {
        {},
        {"lst"},
        {"list", "--sesions", m_sessions.string()},
        {"list", "extra"},
        {"urls"},
        {"json", "a.session", "b.session"},
        {"import", "--only"},
        {"import", "--only", "0", "--sessions", m_sessions.string(), "--buddy", m_buddy.string()},
        {"import", "--only", "two", "--sessions", m_sessions.string(), "--buddy", m_buddy.string()},
        {"import", "--only", "3", "--sessions", m_sessions.string(), "--buddy", m_buddy.string()},
        {"import", "--only", "1,-1", "--sessions", m_sessions.string(), "--buddy",
         m_buddy.string()},
        {"export", "--sessions", m_sessions.string()},
        {"export", "--format", "html", "--sessions", m_sessions.string()},
        {"export", "--format", "bookmarks", "--sessions", m_sessions.string(), "-o", ""},
        {"export", "--format", "bookmarks", "--sessions", m_sessions.string(), "--only", "3"},
    };
    // The database's bytes are read before the loop and compared after it, so any write by a
    // failed command is caught.
    const std::string database = ReadFile(m_database);
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome outcome = Cli(args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err, "");
    }
    EXPECT_EQ(ReadFile(m_database), database);
}

TEST_F(CliTest, ListShowsTheCatalogueNumberedFromOne)
{
    // The expected text is built from the library's own catalogue, so the test checks the format
    // (one-based number, tab, display name, tab, file name, newline) rather than the order.
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    ASSERT_EQ(catalogue.size(), 2u);
    std::string expected;
    for (std::size_t row = 0; row < catalogue.size(); ++row)
        expected += std::to_string(row + 1) + "\t" + catalogue[row].displayName.utf8_string() + "\t"
            + FileName(catalogue[row]) + "\n";

    const Outcome outcome = Cli({"list", "--sessions", m_sessions.string()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
}

TEST_F(CliTest, AStoreNotFoundIsNamedWithTheFolderLookedAt)
{
    // Two different misses: a folder that does not exist and a folder that exists but holds no
    // session files; both are reported as "not found".
    const fs::path missing = m_temp / "missing";
    const fs::path noSessions = m_temp / "elsewhere" / "nothing-here";
    WriteFile(noSessions / "readme.txt", "hello\n");
    const std::string sessionManager = "Session Manager store not found";
    const std::string sessionBuddy = "Session Buddy store not found";
    // Each case gives the expected store phrase and the folder the message must name, so the user
    // sees where the program looked.
    const struct
    {
        std::vector<std::string> args;
        std::string store;
        fs::path folder;
    } cases[] = {
        {{"list", "--sessions", missing.string()}, sessionManager, missing},
        {{"list", "--sessions", noSessions.string()}, sessionManager, noSessions},
        {{"list"}, sessionManager, m_home}, // the default store of an empty home
        {{"import", "--sessions", missing.string(), "--buddy", m_buddy.string()},
         sessionManager,
         missing},
        {{"import", "--sessions", m_sessions.string(), "--buddy", missing.string()},
         sessionBuddy,
         missing},
        {{"import", "--dry-run", "--sessions", m_sessions.string(), "--buddy", m_sessions.string()},
         sessionBuddy,
         m_sessions},
        {{"import", "--sessions", m_sessions.string()}, sessionBuddy, m_home},
    };
    for (const auto& lookup : cases) {
        SCOPED_TRACE(testing::PrintToString(lookup.args));
        const Outcome outcome = Cli(lookup.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(lookup.store), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(lookup.folder.string()), std::string::npos) << outcome.err;
    }
    // Looking for a store must not create its folder.
    EXPECT_FALSE(fs::exists(missing));
    // Only the seed row remains, so none of the failed imports wrote anything.
    EXPECT_EQ(CountSavedSessions(m_database), 1);
}

TEST_F(CliTest, UrlsAndJsonShowOneSessionFile)
{
    const fs::path alpha = m_sessions / "alpha.session";
    const fs::path beta = m_sessions / "beta.session";
    std::string alphaJson;
    // The expected JSON comes from the library's builder, applied to the session the library reads
    // from alpha.session.
    BuildWindowsJson(
        [&] {
            SessionData session;
            ReadFailure failure;
            EXPECT_TRUE(ReadSession(SourceOfFile(alpha), {}, session, failure))
                << ReadFailureText(failure);
            return session;
        }(),
        alphaJson);
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string errMention;
    } cases[] = {
        {{"urls", alpha.string()}, 0, "https://a.example/\nhttps://b.example/\n", ""},
        {{"urls", beta.string()},
         0,
         "[Window0]\nhttps://c.example/\n[Window1]\nhttps://d.example/?q=é\n",
         ""},
        {{"urls", m_damaged.string()}, 1, "", "Failed to read session " + m_damaged.string()},
        {{"json", alpha.string()}, 0, alphaJson + "\n", ""},
        {{"json", m_damaged.string()}, 1, "", "Failed to read session " + m_damaged.string()},
        {{"json", (m_temp / "missing.session").string()},
         1,
         "",
         "Failed to read session " + (m_temp / "missing.session").string() + ": "},
    };
    for (const auto& show : cases) {
        SCOPED_TRACE(testing::PrintToString(show.args));
        const Outcome outcome = Cli(show.args);
        EXPECT_EQ(outcome.exitCode, show.exitCode);
        EXPECT_EQ(outcome.out, show.out);
        // Cases without an expected mention must leave standard error empty; the others need only
        // contain the mention.
        if (show.errMention.empty())
            EXPECT_EQ(outcome.err, "");
        else
            EXPECT_NE(outcome.err.find(show.errMention), std::string::npos) << outcome.err;
    }
}

// Firefox's own session files, given by path, go through the same reader.
TEST_F(CliTest, UrlsAndJsonReadFirefoxSessionFilesGivenByPath)
{
    // A minimal browser session state with one window of two tabs, used both as a plain file and
    // inside a compressed container.
    const std::string state =
        R"({"version":["sessionrestore",1],"windows":[{"tabs":[)"
        R"({"entries":[{"url":"https://a.example/","title":"A"}],"index":1,"attributes":{}},)"
        R"({"entries":[{"url":"https://b.example/"}],"index":1,"attributes":{}}],)"
        R"("width":800,"height":600,"screenX":0,"screenY":0}],)"
        R"("session":{"lastUpdate":1797416000123}})";
    const fs::path backups = m_temp / "profile" / "sessionstore-backups";
    fs::create_directories(backups);
    const fs::path recovery = backups / "recovery.jsonlz4";
    const fs::path plain = backups / "previous.js";
    WriteFile(recovery, vandrel::testdata::MozLz4Container(state));
    WriteFile(plain, state);
    // Both the compressed and the plain copy must give the same URLs and JSON, which shows the
    // file's content and not its name decides how it is read.
    for (const fs::path& path : {recovery, plain}) {
        SCOPED_TRACE(path.filename().string());
        const Outcome urls = Cli({"urls", path.string()});
        EXPECT_EQ(urls.exitCode, 0) << urls.err;
        EXPECT_EQ(urls.out, "https://a.example/\nhttps://b.example/\n");
        const Outcome json = Cli({"json", path.string()});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        // Parsing the output checks that json prints valid JSON, beyond the two values looked at.
        const auto windows = nlohmann::json::parse(json.out);
        EXPECT_EQ(windows.at(0).at("tabs").at(0).at("title"), "A");
        EXPECT_EQ(windows.at(0).at("tabs").at(1).at("url"), "https://b.example/");
    }
    // A container with the 8-byte magic and then only 'x' bytes: its size field is made of those
    // bytes, so it states a size far beyond the few bytes that follow, and the reader must refuse
    // it with that size in the message.
    WriteFile(recovery, std::string("mozLz40\0", 8) + std::string(8, 'x'));
    const Outcome damaged = Cli({"urls", recovery.string()});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("the compressed file states a size of 2021161080 bytes"),
              std::string::npos)
        << damaged.err;
}

// --closed brings the closed windows and tabs into every command that reads
// sessions; without it they stay out.
TEST_F(CliTest, ClosedWindowsAndTabsComeWithClosed)
{
    // The same body is read twice as a browser's own file and once, below, as the body of a
    // Session Manager file, so --closed is checked for both kinds.
    const fs::path firefoxFile = m_temp / "profile" / "sessionstore.js";
    WriteFile(firefoxFile, ClosedWindowsBody());
    const Outcome openUrls = Cli({"urls", firefoxFile.string()});
    EXPECT_EQ(openUrls.exitCode, 0) << openUrls.err;
    EXPECT_EQ(openUrls.out, kOpenWindowsUrls);
    const Outcome closedUrls = Cli({"urls", "--closed", firefoxFile.string()});
    EXPECT_EQ(closedUrls.exitCode, 0) << closedUrls.err;
    EXPECT_EQ(closedUrls.out, kClosedWindowsUrls);
    // Without --closed only the two open windows are in the JSON; with it there are 5, and index 3
    // is the first window built from closed tabs.
    const auto openJson = nlohmann::json::parse(Cli({"json", firefoxFile.string()}).out);
    EXPECT_EQ(openJson.size(), 2u);
    const auto closedJson =
        nlohmann::json::parse(Cli({"json", firefoxFile.string(), "--closed"}).out);
    ASSERT_EQ(closedJson.size(), 5u);
    EXPECT_EQ(closedJson[3].at("nx_title"), "Closed tabs of window 1");
    EXPECT_EQ(closedJson[3].at("tabs").at(0).at("url"), "https://closed.example/a");

    // A Session Manager folder whose one session holds them.
    const fs::path sessions = m_temp / "closed-sessions";
    // The same body wrapped in a Session Manager header, so import and export see closed windows
    // through a sessions folder.
    WriteFile(sessions / "closed.session",
              SessionFileText("Closed", "1338700000000", ClosedWindowsBody()));
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "--closed" : "without --closed");
        // Each pass starts from a fresh database, so the single row checked is the one this pass
        // imported.
        fs::remove(m_database);
        CreateSessionBuddyDatabase(m_database);
        std::vector<std::string> import = {"import", "--sessions", sessions.string(), "--buddy",
                                           m_buddy.string()};
        std::vector<std::string> exportCommand = {"export", "--format", "bookmarks", "--sessions",
                                                  sessions.string()};
        if (closed) {
            import.push_back("--closed");
            exportCommand.push_back("--closed");
        }
        const Outcome imported = Cli(import);
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        const std::vector<SavedRow> rows = ImportedRows(m_database);
        ASSERT_EQ(rows.size(), 1u);
        // Two open windows of one tab each; then a closed window of two tabs
        // and two windows of one closed tab each.
        EXPECT_EQ(rows[0].windowCount, closed ? 5 : 2);
        EXPECT_EQ(rows[0].tabCount, closed ? 6 : 2);
        const Outcome exported = Cli(exportCommand);
        EXPECT_EQ(exported.exitCode, 0) << exported.err;
        // Export with --closed must include the closed tabs' folder heading, and without it must
        // leave it out.
        EXPECT_EQ(exported.out.find(">Closed tabs of closed window 1</H3>") != std::string::npos,
                  closed)
            << exported.out;
    }
}

// --profile lists the profile's Session Manager sessions, closed windows and
// Firefox's own files; urls and json take one of them by number or listed
// name; import and export take the folder's own sessions unless --only names
// others.
TEST_F(CliTest, ProfileOptionTakesClosedWindowsAndFirefoxsOwnFiles)
{
    // Held for the whole test, while the listed sessions, whose names may carry times, are written
    // and checked.
    const UtcTimeZone zone;
    const fs::path profile = m_temp / "abc.default-release";
    // The fixture returns the list it expects, each entry with its display name, listed file name
    // and first URL.
    const std::vector<ListedProfileSession> listed = WriteFirefoxProfile(profile);
    std::string expectedList;
    for (std::size_t row = 0; row < listed.size(); ++row)
        expectedList += std::to_string(row + 1) + "\t" + listed[row].displayName + "\t"
            + listed[row].listedName + "\n";
    const Outcome list = Cli({"list", "--profile", profile.string()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, expectedList);
    // --sessions given the profile folder must list the same entries as --profile.
    EXPECT_EQ(Cli({"list", "--sessions", profile.string()}).out, expectedList);

    // An item is either a one-digit number or a listed file name; the name used here is the
    // seventh entry, so it maps to row 6, while "4" maps to row 3 and "6" to row 5.
    for (const std::string item : {"4", "6", "sessionstore-backups/previous.jsonlz4"}) {
        SCOPED_TRACE(item);
        const std::size_t row = item.size() == 1 ? std::stoul(item) - 1 : 6;
        const Outcome urls = Cli({"urls", "--profile", profile.string(), item});
        EXPECT_EQ(urls.exitCode, 0) << urls.err;
        EXPECT_EQ(urls.out, listed[row].firstUrl + "\n");
    }
    const Outcome json = Cli({"json", "--profile", profile.string(), "5"});
    EXPECT_EQ(nlohmann::json::parse(json.out).at(0).at("tabs").at(0).at("url"),
              "https://news.example/");
    // Asking for 11 in a list of 10 is bad usage, exit 2, and the message gives the list's length.
    const Outcome unknown = Cli({"urls", "--profile", profile.string(), "11"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err,
              "vandrel-cli: FILE: there is no session 11; the list has 10 (see "
              "vandrel-cli list)\n");

    // Imports from the profile into a fresh database with the given --only arguments and returns
    // the names of the rows added, in order.
    const auto importWith = [&](std::vector<std::string> only) {
        fs::remove(m_database);
        CreateSessionBuddyDatabase(m_database);
        std::vector<std::string> args = {"import", "--profile", profile.string(), "--buddy",
                                         m_buddy.string()};
        args.insert(args.end(), only.begin(), only.end());
        const Outcome outcome = Cli(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        std::vector<std::string> names;
        for (const SavedRow& row : ImportedRows(m_database))
            names.push_back(row.name);
        return names;
    };
    // Without --only only the sessions folder's own session is imported, not the closed windows or
    // the browser's files.
    EXPECT_EQ(importWith({}), std::vector<std::string>{"Work"});
    // Mixing a number with a listed file name picks rows 4 and 10, in list order.
    EXPECT_EQ(importWith({"--only", "4,sessionstore.jsonlz4"}),
              (std::vector<std::string>{listed[3].displayName, listed[9].displayName}));

    const fs::path bookmarks = m_temp / "firefox.html";
    const Outcome exported = Cli({"export", "--format", "bookmarks", "--profile", profile.string(),
                                  "--only", "6", "-o", bookmarks.string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(ReadFile(bookmarks).find("https://recovered.example/"), std::string::npos);
    // --profiles and --profile together are rejected as bad usage.
    EXPECT_EQ(Cli({"list", "--profiles", "--profile", profile.string()}).exitCode, 2);
}

TEST_F(CliTest, ImportWritesTheChosenSessionsInListOrder)
{
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    ASSERT_EQ(catalogue.size(), 2u);
    // The catalogue order is taken from the library, so first and second are whatever it lists
    // first and second.
    const SavedRow first = ExpectedRow(catalogue[0].path);
    const SavedRow second = ExpectedRow(catalogue[1].path);
    // "2,1,2" still imports each session once and in list order, not in the order given.
    ExpectImports({
        {{}, "2 of 2 imported successfully\n", {first, second}},
        {{"--only", "2"}, "1 of 1 imported successfully\n", {second}},
        {{"--only", "2,1,2"}, "2 of 2 imported successfully\n", {first, second}},
    });
}

// The texts a person reads come in the language asked for: --lang (before or
// after the command) over VANDREL_LANG over the system's, whose locale need
// not be installed; English for a language without a catalogue. What a
// script reads, list's fields, json and the exit status, stays the same.
TEST_F(CliTest, TextsComeInTheChosenLanguageAndListStaysTheSame)
{
    // The exact summary the import prints in each language; the test needs these texts to match
    // the program's catalogues exactly.
    const std::string german = "2 von 2 erfolgreich importiert\n";
    const std::string japanese = "2 / 2 件を正常にインポートしました\n";
    const std::string english = "2 of 2 imported successfully\n";
    // The damaged file's body ends at its byte 118.
    const std::pair<std::string, std::string> germanReason = {
        "vandrel-cli: Sitzung ",
        " konnte nicht gelesen werden: der Inhalt ist nicht lesbar: Analyse fehlgeschlagen – "
        "unerwartetes Ende der Eingabe bei Byte 118\n"};
    const std::pair<std::string, std::string> japaneseReason = {
        "vandrel-cli: セッション ",
        " を読み込めませんでした: 本文を読み込めません: 解析に失敗しました - "
        "入力が途中で終わっています (バイト 118)\n"};
    const std::pair<std::string, std::string> englishReason = {
        "vandrel-cli: Failed to read session ",
        ": the body is not readable: Parsing failed - unexpected end of input at byte 118\n"};
    // Each case combines where --lang is given, the locale, the extra variables, and the language
    // expected to win.
    const struct
    {
        std::vector<std::string> before; // before the command
        std::vector<std::string> after;  // after the command's arguments
        std::string locale;
        std::vector<std::string> variables;
        std::string summary;
        std::pair<std::string, std::string> reason; // before and after the file's path
    } cases[] = {
        {{}, {}, "C.UTF-8", {"VANDREL_LANG=de"}, german, germanReason},
        {{"--lang", "de"}, {}, "C.UTF-8", {}, german, germanReason},
        {{}, {"--lang=de"}, "C.UTF-8", {"VANDREL_LANG=ja"}, german, germanReason},
        {{}, {}, "de_AT.UTF-8", {}, german, germanReason},
        {{}, {}, "ja_JP.UTF-8", {"LANGUAGE=ja:de"}, japanese, japaneseReason},
        {{"--lang", "ja"}, {}, "de_DE.UTF-8", {}, japanese, japaneseReason},
        {{"--lang", "xx"}, {}, "de_DE.UTF-8", {}, english, englishReason},
        {{}, {}, "C.UTF-8", {"LANGUAGE=de"}, english, englishReason},
    };
    const std::vector<std::string> list = {"list", "--sessions", m_sessions.string()};
    const std::vector<std::string> json = {"json", (m_sessions / "beta.session").string()};
    // The English list and JSON are taken once, before the loop, as the texts every language must
    // reproduce exactly.
    const Outcome englishList = Cli(list);
    const Outcome englishJson = Cli(json);
    ASSERT_EQ(englishList.exitCode, 0);
    ASSERT_NE(englishList.out, "");
    ASSERT_EQ(englishJson.exitCode, 0);
    // Puts the case's before-arguments in front of the command and its after-arguments behind it,
    // so --lang is tested in both places.
    const auto withLanguage = [](const auto& language, std::vector<std::string> args) {
        args.insert(args.begin(), language.before.begin(), language.before.end());
        args.insert(args.end(), language.after.begin(), language.after.end());
        return args;
    };
    for (const auto& language : cases) {
        SCOPED_TRACE(testing::PrintToString(language.before)
                     + testing::PrintToString(language.after) + " " + language.locale + " "
                     + testing::PrintToString(language.variables));
        // The database is recreated for each case, so every import adds both sessions again and
        // prints "2 of 2".
        fs::remove(m_database);
        CreateSessionBuddyDatabase(m_database);
        const Outcome import = Cli(withLanguage(language,
                                                {"import", "--sessions", m_sessions.string(),
                                                 "--buddy", m_buddy.string()}),
                                   language.locale, language.variables);
        EXPECT_EQ(import.exitCode, 0);
        EXPECT_EQ(import.out, language.summary);

        // The damaged file's message is checked whole, so its reason is translated too.
        const Outcome damaged = Cli(withLanguage(language, {"urls", m_damaged.string()}),
                                    language.locale, language.variables);
        EXPECT_EQ(damaged.exitCode, 1);
        EXPECT_EQ(damaged.err, language.reason.first + m_damaged.string() + language.reason.second);

        const Outcome listed =
            Cli(withLanguage(language, list), language.locale, language.variables);
        EXPECT_EQ(listed.exitCode, 0);
        // list and json are meant for scripts, so their output must not change with the language.
        EXPECT_EQ(listed.out, englishList.out);
        const Outcome shown =
            Cli(withLanguage(language, json), language.locale, language.variables);
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_EQ(shown.out, englishJson.out);
    }
}

// A deleted session is listed after the folder's own and imported only when
// --only names it, by number or by its listed file name.
TEST_F(CliTest, ImportTakesASubfoldersSessionOnlyWhenNamed)
{
    // A copy of alpha's session inside a "Deleted Sessions" subfolder, which the catalogue lists
    // after the folder's own two.
    WriteSessionFile(m_sessions / "Deleted Sessions" / "alpha.session", KnownSession());
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    ASSERT_EQ(catalogue.size(), 3u);
    const Outcome list = Cli({"list", "--sessions", m_sessions.string()});
    EXPECT_EQ(list.exitCode, 0);
    // Only the text from the third line on is checked; the subfolder session is listed with its
    // path relative to the sessions folder.
    EXPECT_EQ(list.out.substr(list.out.find("\n3\t") + 1),
              "3\t" + std::string(catalogue[2].displayName.utf8_str())
                  + "\tDeleted Sessions/alpha.session\n");
    const SavedRow first = ExpectedRow(catalogue[0].path);
    const SavedRow second = ExpectedRow(catalogue[1].path);
    const SavedRow deleted = ExpectedRow(catalogue[2].path);
    // The first case shows the subfolder session is not imported by default, and the others name
    // it by its listed path or by number.
    ExpectImports(
        {
            {{}, "2 of 2 imported successfully\n", {first, second}},
            {{"--only", "Deleted Sessions/alpha.session"},
             "1 of 1 imported successfully\n",
             {deleted}},
            {{"--only", "3,alpha.session"}, "2 of 2 imported successfully\n", {first, deleted}},
        },
        {"--allow-duplicates"});
}

TEST_F(CliTest, DryRunReportsWithoutWriting)
{
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    // The database's bytes before the dry run; they must be identical after it.
    const std::string database = ReadFile(m_database);

    const Outcome outcome = Cli({"import", "--dry-run", "--only", "1,2", "--sessions",
                                 m_sessions.string(), "--buddy", m_buddy.string()});
    EXPECT_EQ(outcome.exitCode, 0);
    // A dry run prints one "Would import" line per chosen session and a summary that says nothing
    // was changed.
    EXPECT_EQ(outcome.out,
              "Would import session " + Describe(0, catalogue[0]) + "\nWould import session "
                  + Describe(1, catalogue[1])
                  + "\n2 of 2 would be imported (dry run: the database was not changed)\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadFile(m_database), database);
}

// The demo home of the run command, imported with the default stores.
TEST_F(CliTest, ImportsTheDemoHomeLikeTheDialog)
{
    // A script builds a demo home with the default store locations; its non-zero exit stops the
    // test, since everything after depends on that home.
    const Outcome demo =
        RunProgram({VANDREL_PYTHON, VANDREL_DEMO_HOME_SCRIPT, m_home.string()}, {}, m_temp.Path());
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    // Default stores of the demo home: the profile's sessions folder and the extension's database
    // file.
    const fs::path sessions = m_home / ".mozilla/firefox/q8v3k1mz.default-release/sessions";
    const fs::path database = m_home
        / ".config/google-chrome/Default/databases/"
          "chrome-extension_edacconmaakjimmfgnblocblbcdcpbko_0/1";
    const std::string pristine = ReadFile(database);

    const SessionCatalogue catalogue = Catalogue(sessions);
    ASSERT_EQ(catalogue.size(), 8u);
    std::vector<SavedRow> expectedRows;
    std::string failures;
    {
        // The encrypted session's key store, without a password, is the profile's.
        FirefoxKeyStore keys(sessions.parent_path());
        for (std::size_t row = 0; row < catalogue.size(); ++row) {
            if (FileName(catalogue[row]) == "old_laptop.session")
                failures += Describe(row, catalogue[row]) + "\n";
            else
                expectedRows.push_back(ExpectedRow(catalogue[row].path, &keys));
        }
    }

    // The damaged session's line names it and says why, after ": ".
    const std::string failure = "import session " + failures.substr(0, failures.size() - 1) + ": ";
    const Outcome dryRun = Cli({"import", "--dry-run"});
    // Exit 1 because one session fails, even though the other 7 would be imported.
    EXPECT_EQ(dryRun.exitCode, 1);
    EXPECT_EQ(dryRun.err.rfind("Would fail to " + failure, 0), 0u) << dryRun.err;
    EXPECT_GT(dryRun.err.size(), ("Would fail to " + failure + "\n").size()) << "no reason given";
    EXPECT_NE(dryRun.out.find("7 of 8 would be imported"), std::string::npos) << dryRun.out;
    EXPECT_EQ(ReadFile(database), pristine);

    const Outcome import = Cli({"import"});
    EXPECT_EQ(import.exitCode, 1);
    EXPECT_EQ(import.out, ImportSummaryMessage(7, 8).utf8_string() + "\n");
    // The real import's error text equals the dry run's with "Would fail to" replaced by "Failed
    // to", which shows both give the same reason.
    EXPECT_EQ(import.err, "Failed to " + dryRun.err.substr(std::string("Would fail to ").size()));
    // Only the 7 readable sessions are added, in list order.
    EXPECT_EQ(ImportedRows(database), expectedRows);
}

// What a writer makes of the session files at paths, in that order; the
// Session Buddy backup's own exportId and created differ from run to run.
std::string WriterOutput(ExportFormat format, const std::vector<FilePath>& paths)
{
    // The writer is made with the current export stamp, so values that depend on the run (ids,
    // times) differ from the CLI's and are handled by ExpectSameExport.
    std::ostringstream out;
    const auto writer = MakeSessionWriter(format, out, CurrentExportStamp());
    // Begin, one Add per session, then Finish: the order a writer needs to produce a whole
    // document.
    writer->Begin();
    for (const FilePath& path : paths) {
        SessionData session;
        ReadFailure failure;
        // A session that cannot be read is still passed to the writer, and the failed expectation
        // reports it.
        EXPECT_TRUE(ReadSession(SourceOfFile(path), {}, session, failure))
            << path << ": " << ReadFailureText(failure);
        writer->Add(session);
    }
    writer->Finish();
    return out.str();
}

// The bookmarks text with the export folder's dates, the second the export
// ran, taken out.
std::string WithoutExportFolderDates(std::string bookmarks)
{
    // The export folder is the first heading starting with "Saved sessions "; its dates are the
    // attributes just before it in the same tag.
    const std::size_t folder = bookmarks.find(">Saved sessions ");
    // Searching back from the heading finds the nearest ADD_DATE, which must belong to the
    // folder's own tag.
    const std::size_t dates = bookmarks.rfind(" ADD_DATE=\"", folder);
    // The folder's LAST_MODIFIED must lie between that ADD_DATE and the heading, so both
    // attributes fall within the erased range.
    EXPECT_TRUE(folder != std::string::npos && dates != std::string::npos
                && bookmarks.find(" LAST_MODIFIED=\"", dates) < folder)
        << bookmarks;
    if (folder != std::string::npos && dates != std::string::npos)
        bookmarks.erase(dates, folder - dates);
    return bookmarks;
}

// Two exports alike but for what identifies the export run: the Session
// Buddy backup's id and time, the bookmarks export folder's time.
void ExpectSameExport(ExportFormat format, const std::string& actual, const std::string& expected)
{
    // Bookmarks differ only in the export folder's dates, which are removed from both texts before
    // comparing.
    if (format == ExportFormat::Bookmarks) {
        EXPECT_EQ(WithoutExportFolderDates(actual), WithoutExportFolderDates(expected));
        return;
    }
    // Any other format that is not the Session Buddy backup must match byte for byte.
    if (format != ExportFormat::SessionBuddy) {
        EXPECT_EQ(actual, expected);
        return;
    }
    nlohmann::ordered_json written = nlohmann::ordered_json::parse(actual);
    nlohmann::ordered_json wanted = nlohmann::ordered_json::parse(expected);
    // Two separate runs must make different export ids; equal ids would mean the id does not
    // change from run to run.
    EXPECT_NE(written["exportId"], wanted["exportId"]);
    EXPECT_EQ(written["source"]["language"], "en-US"); // from LC_ALL=C.UTF-8
    // After the run's own id and creation time and the source id are copied over, the parsed
    // documents must be equal, key order included, since ordered_json keeps it.
    for (const char* runKey : {"exportId", "created"})
        written[runKey] = wanted[runKey];
    written["source"]["id"] = wanted["source"]["id"];
    EXPECT_EQ(written, wanted);
}

TEST_F(CliTest, ExportWritesTheChosenSessionsInEachFormat)
{
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    ASSERT_EQ(catalogue.size(), 2u);
    const std::vector<std::string> names = {catalogue[0].displayName.utf8_string(),
                                            catalogue[1].displayName.utf8_string()};
    // Every format the program offers is checked, each in its own folder so the file count check
    // sees only its file.
    for (const ExportFormat format : ExportFormats()) {
        SCOPED_TRACE(ExportFormatKey(format));
        const fs::path file = m_temp / ExportFormatKey(format) / DefaultExportFileName(format);
        fs::create_directories(file.parent_path());
        const std::vector<std::string> command = {"export", "--format", ExportFormatKey(format),
                                                  "--sessions", m_sessions.string()};

        std::vector<std::string> toFile = command;
        // --only "2,1" still exports in list order, so the expected output lists the sessions as
        // catalogue 0 then 1.
        toFile.insert(toFile.end(), {"--only", "2,1", "-o", file.string()});
        const Outcome written = Cli(toFile);
        EXPECT_EQ(written.exitCode, 0);
        EXPECT_EQ(written.out, "2 of 2 exported successfully\n");
        EXPECT_EQ(written.err, "");
        const std::string text = ReadFile(file);
        // The exported names are compared for each format that stores them, and the whole text
        // through ExpectSameExport.
        if (format != ExportFormat::OneTab) { // its list holds no names
            EXPECT_EQ(ExportedNames(format, text), names);
        }
        ExpectSameExport(format, text,
                         WriterOutput(format, {catalogue[0].path, catalogue[1].path}));
        // A single file left in the folder shows the output was not left behind as a temporary
        // file next to it.
        EXPECT_EQ(FolderContents(file.parent_path()).size(), 1u) << "a temporary file is left";

        // Standard output takes the file alone; the summary goes to standard error.
        std::vector<std::string> toOutput = command;
        // -o - sends the exported document to standard output, so the summary has to go to
        // standard error to keep the document clean.
        toOutput.insert(toOutput.end(), {"--only", "2", "-o", "-"});
        const Outcome shown = Cli(toOutput);
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_EQ(shown.err, "1 of 1 exported successfully\n");
        if (format != ExportFormat::OneTab) {
            EXPECT_EQ(ExportedNames(format, shown.out), std::vector<std::string>{names[1]});
        }
        ExpectSameExport(format, shown.out, WriterOutput(format, {catalogue[1].path}));
        // Without -o, too; every session, in list order.
        if (format != ExportFormat::OneTab) {
            // Without -o the document also goes to standard output and holds every session in list
            // order.
            EXPECT_EQ(ExportedNames(format, Cli(command).out), names);
        } else {
            EXPECT_EQ(Cli(command).out,
                      WriterOutput(format, {catalogue[0].path, catalogue[1].path}));
        }
    }
}

// A session that cannot be read is named with its reason and left out of
// the file; an export that writes nothing leaves an older file as it was.
TEST_F(CliTest, ExportLeavesOutAFailingSessionAndKeepsAnOlderFileOnFailure)
{
    // A copy of the damaged file is placed in the sessions folder, so it takes a catalogue row
    // next to the two good ones.
    fs::copy_file(m_damaged, m_sessions / "damaged.session");
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    ASSERT_EQ(catalogue.size(), 3u);
    std::size_t damagedRow = 0;
    std::vector<std::string> goodNames;
    // The damaged row's position is found by name, since the catalogue order is not assumed here.
    for (std::size_t row = 0; row < catalogue.size(); ++row) {
        if (FileName(catalogue[row]) == "damaged.session")
            damagedRow = row;
        else
            goodNames.push_back(catalogue[row].displayName.utf8_string());
    }
    const std::string failure =
        "Failed to export session " + Describe(damagedRow, catalogue[damagedRow]) + ": ";
    const fs::path folder = m_temp / "out";
    const fs::path file = folder / "sessions.json";
    WriteFile(file, "an older export\n");

    // With one of three sessions failing, the file is still written with the two good ones, exit
    // 1, and the failure line first on standard error.
    const Outcome some = Cli({"export", "--format", "sessionbuddy", "--sessions",
                              m_sessions.string(), "-o", file.string()});
    EXPECT_EQ(some.exitCode, 1);
    EXPECT_EQ(some.out, "2 of 3 exported successfully\n");
    EXPECT_EQ(some.err.rfind(failure, 0), 0u) << some.err;
    // The error must run beyond the failure prefix and its newline, so a reason is given.
    EXPECT_GT(some.err.size(), failure.size() + 1) << "no reason given";
    EXPECT_EQ(ExportedNames(ExportFormat::SessionBuddy, ReadFile(file)), goodNames);

    // The older file is restored and the folder snapshotted, so each failure case below can be
    // checked to leave the folder exactly as it was.
    WriteFile(file, "an older export\n");
    const auto before = FolderContents(folder);
    const struct
    {
        std::vector<std::string> args;
        std::string problem;
    } failures[] = {
        {{"--only", std::to_string(damagedRow + 1), "-o", file.string()},
         "vandrel-cli: \"" + file.string() + "\" was not written: no session could be read\n"},
        {{"-o", (folder / "missing" / "sessions.json").string()},
         "vandrel-cli: \"" + (folder / "missing" / "sessions.json").string()
             + "\" was not written: it cannot be created: No such file or directory\n"},
        {{"-o", folder.string()},
         "vandrel-cli: \"" + folder.string() + "\" was not written: it is a folder\n"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"export", "--format", "sessionbuddy", "--sessions",
                                         m_sessions.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome outcome = Cli(args);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find(c.problem), std::string::npos) << outcome.err;
        // Each failure's summary starts with "0 ", no session exported.
        EXPECT_EQ(outcome.out.substr(0, 2), "0 ") << outcome.out;
        EXPECT_EQ(FolderContents(folder), before);
    }
}

// An empty folder (an unset shell variable in a script) is bad usage, never
// the user's real stores, which here exist and would take the sessions.
TEST_F(CliTest, AnEmptyFolderIsBadUsageNotTheDefaultStore)
{
    // The demo home gives real default stores, so a command that wrongly fell back to them would
    // change files this test compares.
    const Outcome demo =
        RunProgram({VANDREL_PYTHON, VANDREL_DEMO_HOME_SCRIPT, m_home.string()}, {}, m_temp.Path());
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    const auto homeBefore = FolderContents(m_home);
    const std::string database = ReadFile(m_database);
    // An empty value for --sessions or --buddy, in each command that takes one, must be refused as
    // bad usage.
    const std::vector<std::string> cases[] = {
        {"list", "--sessions", ""},
        {"import", "--sessions", "", "--buddy", m_buddy.string()},
        {"import", "--sessions", m_sessions.string(), "--buddy", ""},
        {"export", "--format", "bookmarks", "--sessions", ""},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome outcome = Cli(args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("empty folder"), std::string::npos) << outcome.err;
    }
    // The whole home is compared, so writing into a default store anywhere in it would be noticed.
    EXPECT_EQ(FolderContents(m_home), homeBefore);
    EXPECT_EQ(ReadFile(m_database), database);
}

// The row of alpha.session as Session Buddy must read it, written out in
// full rather than computed by the code under test.
TEST_F(CliTest, ImportWritesTheRowOfAKnownFile)
{
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    // The catalogue's order decides whether alpha is row 1 or 2, so the number given to --only is
    // chosen from it.
    const std::string alpha = FileName(catalogue[0]) == "alpha.session" ? "1" : "2";
    const Outcome outcome = Cli({"import", "--only", alpha, "--sessions", m_sessions.string(),
                                 "--buddy", m_buddy.string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The full raw row is compared against a hand-written one, not one built by the library.
    const Rows rows = SavedSessionRows(m_database, 2);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> expected = KnownSessionRow();
    // KnownSessionRow lacks the first column, which for the first row after the seed row holds
    // "2".
    expected.insert(expected.begin(), "2");
    EXPECT_EQ(rows[0], expected);
}

// A failed session's line says why; the dry run promises exactly what the
// import then does, also when the table has another shape.
TEST_F(CliTest, DryRunAndImportAgreeAndGiveTheReason)
{
    // Dropping one column gives the table a layout the importer does not accept, so every session
    // fails with the same reason.
    ExecuteSql(m_database, "ALTER TABLE SavedSessions DROP COLUMN filteredTabCount");
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    const std::string reason = ": the SavedSessions table has another shape\n";
    const std::string database = ReadFile(m_database);

    const Outcome dryRun = Cli(
        {"import", "--dry-run", "--sessions", m_sessions.string(), "--buddy", m_buddy.string()});
    EXPECT_EQ(dryRun.exitCode, 1);
    // The dry run checks the table's shape too, so it predicts 0 of 2 and the same reasons that
    // the import then prints.
    EXPECT_EQ(dryRun.out, "0 of 2 would be imported (dry run: the database was not changed)\n");
    EXPECT_EQ(dryRun.err,
              "Would fail to import session " + Describe(0, catalogue[0]) + reason
                  + "Would fail to import session " + Describe(1, catalogue[1]) + reason);
    EXPECT_EQ(ReadFile(m_database), database);

    const Outcome import =
        Cli({"import", "--sessions", m_sessions.string(), "--buddy", m_buddy.string()});
    EXPECT_EQ(import.exitCode, 1);
    EXPECT_EQ(import.out, ImportSummaryMessage(0, 2).utf8_string() + "\n");
    EXPECT_EQ(import.err,
              "Failed to import session " + Describe(0, catalogue[0]) + reason
                  + "Failed to import session " + Describe(1, catalogue[1]) + reason);
    EXPECT_EQ(ReadFile(m_database), database);
}

// A database that another program holds locked is there, but cannot be used:
// said so, with exit status 1, rather than "not found".
TEST_F(CliTest, ALockedDatabaseIsNotReportedAsMissing)
{
    // The lock is held for the whole test by an open exclusive transaction, so the CLI finds the
    // file but cannot use it.
    LockHolder lock(m_database, "BEGIN EXCLUSIVE");
    const Outcome outcome =
        Cli({"import", "--sessions", m_sessions.string(), "--buddy", m_buddy.string()});
    // Exit 1, a failure of use, unlike the 2 of a store not found.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "vandrel-cli: Session Buddy store cannot be used: \"" + m_database.string()
                  + "\": the database is locked by another program (is Chrome running?)\n");
}

// list's tab-separated lines stay three fields whatever a name holds.
TEST_F(CliTest, ListPutsSpacesForTabsAndLineBreaksInNames)
{
    const fs::path folder = m_temp / "odd";
    // A tab and a carriage return in a session name, and a tab and a line break in file names, all
    // of which could split list's tab-separated lines.
    WriteSessionFile(folder / "tab\there.session", MakeSession("Tab\there\rand there", {}));
    WriteSessionFile(folder / "line\nbreak.session", MakeSession("Line", {}));

    const Outcome outcome = Cli({"list", "--sessions", folder.string()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.err, "");
    std::vector<std::string> lines;
    std::istringstream out(outcome.out);
    // The text after the first tab, dropping the number; the lines are sorted because the order of
    // these two files is not part of the check.
    for (std::string line; std::getline(out, line);)
        lines.push_back(line.substr(line.find('\t') + 1));
    std::sort(lines.begin(), lines.end());
    // Each tab, carriage return and line break appears as a space, so every line keeps exactly
    // three fields.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Line\tline break.session",
                                        "Tab here and there\ttab here.session"}));
}

// Output that cannot be written is a failure, for every command.
TEST_F(CliTest, AWriteErrorOnStandardOutputExitsOne)
{
    // One case per command that prints to standard output, help included.
    const std::vector<std::string> commands[] = {
        {"json", (m_sessions / "alpha.session").string()},
        {"urls", (m_sessions / "alpha.session").string()},
        {"list", "--sessions", m_sessions.string()},
        {"export", "--format", "bookmarks", "--sessions", m_sessions.string()},
        {"--help"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> command = args;
        command.insert(command.begin(), VANDREL_CLI);
        // /dev/full fails every write, so each command must notice that its output was not
        // written.
        const Outcome outcome = RunProgram(command, {"LC_ALL=C.UTF-8", "HOME=" + m_home.string()},
                                           m_temp.Path(), "/dev/full");
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find("cannot write to standard output"), std::string::npos)
            << outcome.err;
    }
}

// A second import finds both sessions already there and adds nothing, as its
// dry run foretells; --allow-duplicates adds them again.
TEST_F(CliTest, ImportLeavesOutSessionsAlreadyThereUnlessDuplicatesAreAllowed)
{
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    const std::vector<std::string> import = {"import", "--sessions", m_sessions.string(), "--buddy",
                                             m_buddy.string()};
    // Builds the import command with one extra option added.
    const auto with = [&import](const std::string& option) {
        std::vector<std::string> args = import;
        args.push_back(option);
        return args;
    };
    // The first import adds both sessions; its rows are kept to compare with the later runs.
    const Outcome first = Cli(import);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::vector<SavedRow> rows = ImportedRows(m_database);
    ASSERT_EQ(rows.size(), 2u);

    // The dry run must predict that both are already there, exit 0 and still count them in "2 of
    // 2".
    const Outcome dryRun = Cli(with("--dry-run"));
    EXPECT_EQ(dryRun.exitCode, 0);
    EXPECT_EQ(
        dryRun.out,
        "Already in Session Buddy, would not be added again: session " + Describe(0, catalogue[0])
            + "\nAlready in Session Buddy, would not be added again: session "
            + Describe(1, catalogue[1])
            + "\n2 of 2 would be imported (dry run: the database was not changed)\n"
              "2 of them are already in Session Buddy (--allow-duplicates adds them again)\n");
    // The real import reports the same two as not added again, counts them as done, and leaves the
    // rows unchanged.
    const Outcome again = Cli(import);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(
        again.out,
        "Already in Session Buddy, not added again: session " + Describe(0, catalogue[0])
            + "\nAlready in Session Buddy, not added again: session " + Describe(1, catalogue[1])
            + "\n2 of 2 imported successfully\n"
              "2 of them were already in Session Buddy (--allow-duplicates adds them again)\n");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(ImportedRows(m_database), rows);

    const Outcome duplicated = Cli(with("--allow-duplicates"));
    EXPECT_EQ(duplicated.exitCode, 0);
    EXPECT_EQ(duplicated.out, "2 of 2 imported successfully\n");
    // With --allow-duplicates both sessions are added a second time, so the rows are the first two
    // followed by the same two again.
    std::vector<SavedRow> twice = rows;
    twice.insert(twice.end(), rows.begin(), rows.end());
    EXPECT_EQ(ImportedRows(m_database), twice);
}

// Session Buddy's database given to --sessions lists its rows, shows the
// first, and imported into itself adds nothing.
TEST_F(CliTest, SessionBuddysDatabaseListsItsRowsAndImportsIntoItselfWithoutDuplicates)
{
    ASSERT_EQ(
        Cli({"import", "--sessions", m_sessions.string(), "--buddy", m_buddy.string()}).exitCode,
        0);
    const std::vector<SavedRow> rows = ImportedRows(m_database);

    const Outcome list = Cli({"list", "--sessions", m_database.string()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // The database given as a store lists its three rows, the seed row first; the last field is
    // "1" for each.
    EXPECT_EQ(list.out, "1\tSession Buddy\t1\n2\tAlpha\t1\n3\tBeta – Café ☕\t1\n");
    const Outcome urls = Cli({"urls", m_database.string()});
    // urls on the database file shows only its first row, the seed session.
    EXPECT_EQ(urls.out, "https://sessionbuddy.com/\n");

    const Outcome again =
        Cli({"import", "--sessions", m_database.string(), "--buddy", m_buddy.string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // Importing the database into itself counts all 3 rows as imported, all already there, and
    // adds none.
    EXPECT_NE(again.out.find("3 of 3 imported successfully\n3 of them were already in Session "
                             "Buddy (--allow-duplicates adds them again)\n"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(ImportedRows(m_database), rows);
}

// The progress line goes to standard error only when that is a terminal (here
// the pseudo-terminal of script(1), standard output sent to a file): each
// session's line written over the one before, the last cleared at the end.
TEST_F(CliTest, ProgressLineOnlyOnATerminal)
{
    const std::vector<std::string> import = {"import",  "--sessions",     m_sessions.string(),
                                             "--buddy", m_buddy.string(), "--allow-duplicates"};
    // With standard error sent to a file, the same import prints no progress line.
    const Outcome piped = Cli(import);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");

    // A shell command line for script(1): each argument in single quotes, and standard output sent
    // to a file, so only standard error reaches the pseudo-terminal.
    std::string command = "'" VANDREL_CLI "'";
    for (const std::string& arg : import)
        command += " '" + arg + "'";
    command += " > '" + (m_temp / "terminal-stdout").string() + "'";
    // --return makes script exit with the command's status; the typescript goes to /dev/null, and
    // what the terminal shows arrives on script's own standard output.
    const Outcome terminal =
        RunProgram({"/usr/bin/script", "--quiet", "--return", "--command", command, "/dev/null"},
                   {"LC_ALL=C.UTF-8", "HOME=" + m_home.string()}, m_temp.Path());
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    const std::string first = "Importing 1 of 2: Alpha";
    // The count is in characters, not bytes: "Importing 2 of 2: " is 18 and "Beta – Café ☕" is 13,
    // so the clearing line is 31 spaces although the UTF-8 text is longer in bytes.
    const std::string second = "Importing 2 of 2: Beta – Café ☕"; // 31 characters
    // Each line starts with a carriage return so it overwrites the one before; the last is
    // overwritten by spaces and the cursor returned.
    EXPECT_EQ(terminal.out, "\r" + first + "\r" + second + "\r" + std::string(31, ' ') + "\r");
    EXPECT_EQ(ReadFile(m_temp / "terminal-stdout"), "2 of 2 imported successfully\n");
    // The seed row plus two from the piped import and two from the terminal one, all added since
    // duplicates are allowed: 5.
    EXPECT_EQ(CountSavedSessions(m_database), 5);
}

// File names are bytes and names are UTF-8: in the C locale of a cron job as
// in a UTF-8 one, a name outside ASCII and a file name that is not UTF-8 are
// listed, shown (bytes that are not UTF-8 as U+FFFD, in UTF-8 since the C
// locale cannot show them) and imported byte for byte.
TEST_F(CliTest, ListsAndImportsEveryFileNameInEveryLocale)
{
    const fs::path folder = m_temp / "names";
    // A file and session name in UTF-8, a file and name with a byte that is not UTF-8, and a plain
    // ASCII one.
    const fs::path cafe = folder / "caf\xc3\xa9.session";
    WriteSessionFile(cafe, MakeSession("Caf\xc3\xa9", {{"https://c.example/?q=\xc3\xa9"}}));
    WriteSessionFile(folder / "bad\xff.session", MakeSession("Bad \xff", {{"https://b.example/"}}));
    WriteSessionFile(folder / "plain.session", MakeSession("Plain", {{"https://p.example/"}}));

    // The same checks run in the plain C locale and in C.UTF-8; the output must be identical.
    for (const std::string locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        const Outcome list = Cli({"list", "--sessions", folder.string()}, locale);
        EXPECT_EQ(list.exitCode, 0);
        // The 0xFF byte is shown as U+FFFD in both the name and the file name, while é passes as
        // UTF-8, even in the C locale.
        EXPECT_EQ(list.out,
                  "1\tBad \xef\xbf\xbd\tbad\xef\xbf\xbd.session\n"
                  "2\tCaf\xc3\xa9\tcaf\xc3\xa9.session\n"
                  "3\tPlain\tplain.session\n");
        EXPECT_EQ(list.err, "");

        const Outcome urls = Cli({"urls", cafe.string()}, locale);
        EXPECT_EQ(urls.exitCode, 0);
        EXPECT_EQ(urls.out, "https://c.example/?q=\xc3\xa9\n");

        fs::remove(m_database);
        CreateSessionBuddyDatabase(m_database);
        const Outcome import =
            Cli({"import", "--sessions", folder.string(), "--buddy", m_buddy.string()}, locale);
        EXPECT_EQ(import.exitCode, 0);
        EXPECT_EQ(import.out, "3 of 3 imported successfully\n");
        EXPECT_EQ(import.err, "");
        std::vector<std::string> names;
        for (const SavedRow& row : ImportedRows(m_database))
            names.push_back(row.name);
        // The database receives the names byte for byte: the 0xFF byte is stored as it is, not
        // replaced.
        EXPECT_EQ(names, (std::vector<std::string>{"Bad \xff", "Caf\xc3\xa9", "Plain"}));
    }
}

// Folders whose names are not UTF-8, in the C locale of a cron job: the
// sessions folder and the Session Buddy folder are both the bytes the shell
// passed, and a folder not found is named with U+FFFD for the odd byte.
TEST_F(CliTest, FoldersWhoseNamesAreNotUtf8WorkInTheCLocale)
{
    // Both folder names end in a byte that is not UTF-8, so the program must pass them to the file
    // system as the raw bytes given.
    const fs::path sessions = m_temp / "s\xff";
    const fs::path buddy = m_temp / "b\xff";
    WriteSessionFile(sessions / "alpha.session", KnownSession());
    CreateSessionBuddyDatabase(buddy / "1");

    const Outcome list = Cli({"list", "--sessions", sessions.string()}, "C");
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, "1\tAlpha\talpha.session\n");
    EXPECT_EQ(list.err, "");

    const Outcome import =
        Cli({"import", "--sessions", sessions.string(), "--buddy", buddy.string()}, "C");
    EXPECT_EQ(import.exitCode, 0);
    EXPECT_EQ(import.out, "1 of 1 imported successfully\n");
    EXPECT_EQ(import.err, "");
    std::vector<std::string> expected = KnownSessionRow();
    expected.insert(expected.begin(), "2");
    // The row written into the odd-named database equals the known row, with "2" as its first
    // column.
    EXPECT_EQ(SavedSessionRows(buddy / "1", 2), Rows{expected});

    const Outcome missing =
        Cli({"import", "--sessions", sessions.string(), "--buddy", (m_temp / "gone\xff").string()},
            "C");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("Session Buddy store not found"), std::string::npos);
    // The missing folder's name is shown with U+FFFD for the odd byte, right before the closing
    // quote.
    EXPECT_NE(missing.err.find("gone\xef\xbf\xbd\""), std::string::npos) << missing.err;
}

// --only takes the file names that list shows, which stay right when a file
// appears between list and import, and numbers, mixed; a session is taken
// once however often it is named.
TEST_F(CliTest, OnlyTakesFileNamesAsListedAndNumbers)
{
    const SessionCatalogue catalogue = Catalogue(m_sessions);
    ASSERT_EQ(FileName(catalogue[1]), "beta.session");
    // The shared end of a dry run summary, so each case only differs in the listed lines and
    // count.
    const std::string dryRunEnd = " would be imported (dry run: the database was not changed)\n";
    const struct
    {
        std::string only;
        std::string out;
    } picks[] = {
        {"beta.session",
         "Would import session " + Describe(1, catalogue[1]) + "\n1 of 1" + dryRunEnd},
        {"beta.session,1,2",
         "Would import session " + Describe(0, catalogue[0]) + "\nWould import session "
             + Describe(1, catalogue[1]) + "\n2 of 2" + dryRunEnd},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.only);
        const Outcome outcome = Cli({"import", "--dry-run", "--only", pick.only, "--sessions",
                                     m_sessions.string(), "--buddy", m_buddy.string()});
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.out, pick.out);
        EXPECT_EQ(outcome.err, "");
    }

    const Outcome exported =
        Cli({"export", "--format", "bookmarks", "--only", "alpha.session", "--sessions",
             m_sessions.string(), "-o", (m_temp / "one.html").string()});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "1 of 1 exported successfully\n");

    // A name not in the folder, a path with the folder's own name in front, and a file not listed
    // as a session are all bad usage.
    for (const std::string unknown : {"gamma.session", "sessions/beta.session", "notes.txt"}) {
        SCOPED_TRACE(unknown);
        const Outcome outcome = Cli({"import", "--only", unknown, "--sessions", m_sessions.string(),
                                     "--buddy", m_buddy.string()});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "vandrel-cli: --only: there is no session file \"" + unknown
                      + "\" in the list (see vandrel-cli list)\n");
    }
    // Only the seed row remains, so none of the --only errors imported anything.
    EXPECT_EQ(CountSavedSessions(m_database), 1);
}

// A profile's name and folder stay one field each: a tab in a name and a line
// break in the home folder cannot forge a field or a line, such as a false
// "*" default line.
TEST_F(CliTest, ListProfilesKeepsEachProfileOneLine)
{
    // A home folder whose name holds a line break, an asterisk and a tab, which would forge a line
    // and fields if printed as they are.
    const fs::path home = m_temp / "line\n*\tfake";
    const fs::path firefox = home / ".mozilla" / "firefox";
    // Two profiles, the first marked default, each name holding a tab.
    WriteFile(firefox / "profiles.ini",
              "[Profile0]\nName=Work\tplay\nIsRelative=1\nPath=work\n"
              "Default=1\n\n[Profile1]\nName=Home\tlaptop\nIsRelative=1\n"
              "Path=other\n");
    WriteSessionFile(firefox / "work" / "sessions" / "a.session", KnownSession());
    fs::create_directories(firefox / "other" / "sessions");

    // The list of profiles is read from this unusual home, not from the fixture home.
    const Outcome outcome = RunProgram({VANDREL_CLI, "list", "--profiles"},
                                       {"LC_ALL=C.UTF-8", "HOME=" + home.string()}, m_temp.Path());
    // The tab and line break in the folder name appear as spaces.
    const std::string shownFirefox = (m_temp / "line * fake" / ".mozilla" / "firefox").string();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The first field is "*" for the default profile and empty otherwise; the second matches the
    // session files written: one for work, none for other.
    EXPECT_EQ(outcome.out,
              "*\t1\tWork play\t" + shownFirefox + "/work/sessions\n\t0\tHome laptop\t"
                  + shownFirefox + "/other/sessions\n");
    EXPECT_EQ(outcome.err, "");
}

// A sessions folder set in prefs.js that is gone is named in a note beside the
// profile's own sessions folder, which is used instead.
TEST_F(CliTest, ListProfilesNotesAMissingMovedFolder)
{
    const fs::path firefox = m_home / ".mozilla" / "firefox";
    WriteFile(firefox / "profiles.ini", "[Profile0]\nName=Work\nIsRelative=1\nPath=work\n");
    WriteSessionFile(firefox / "work" / "sessions" / "a.session", KnownSession());
    // A sessions folder set in prefs.js points to a folder that does not exist.
    WriteFile(firefox / "work" / "prefs.js",
              "user_pref(\"extensions.{1280606b-2510-4fe0-97ef-9b5a22eafe30}.sessions_dir\", "
              "\"/nowhere/Sessions\");\n");

    const Outcome outcome =
        RunProgram({VANDREL_CLI, "list", "--profiles"},
                   {"LC_ALL=C.UTF-8", "HOME=" + m_home.string()}, m_temp.Path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The profile's own sessions folder is shown, with a fourth field naming the missing
    // configured folder.
    EXPECT_EQ(outcome.out,
              "*\t1\tWork\t" + (firefox / "work" / "sessions").string()
                  + "\tthe sessions folder set in prefs.js does not exist: "
                    "/nowhere/Sessions\n");
}

// The name given to -o is shown as one line, without the terminal's control
// characters, when the file cannot be written.
TEST_F(CliTest, AnUnwritableOutputIsNamedOnOneLine)
{
    // A path with a line break and an escape sequence in a folder name that does not exist.
    const fs::path target = m_temp / "no\nsuch\x1b[2J" / "out.html";
    const Outcome outcome = Cli({"export", "--format", "bookmarks", "--sessions",
                                 m_sessions.string(), "-o", target.string()});
    EXPECT_EQ(outcome.exitCode, 1);
    // The line break appears as a space and the escape character is left out, while the rest of
    // the text, "[2J", stays.
    const std::string shown = (m_temp / "no such [2J" / "out.html").string();
    EXPECT_EQ(outcome.err.rfind("vandrel-cli: \"" + shown + "\" was not written: ", 0), 0u)
        << outcome.err;
    // Exactly one line on standard error, so the name cannot start a new line.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
    // A failed export must not create the missing folder.
    EXPECT_FALSE(fs::exists(target.parent_path()));
}

} // namespace

// Encrypted sessions are read with the key store of the profile holding the
// sessions folder, or the one --key-store names, and the primary password
// of --password-file; without them the session fails with the reason.
TEST_F(CliTest, ImportsEncryptedSessionsWithTheKeyStoreAndPasswordFile)
{
    const fs::path profile = m_temp / "profile";
    const fs::path elsewhere = m_temp / "loose";
    // A key store with a primary password in the profile folder, used below to encrypt the session
    // body.
    MakeKeyStore(profile, KeyDatabase::Key4, "right pass");
    const std::string body = EncryptWithKeyStore(
        profile, KeyDatabase::Key4, "right pass",
        EncodeUriComponent(
            R"({"windows":[{"tabs":[{"entries":[{"url":"https://e.example/a%20b",)"
            R"("title":"Café"}],"index":1,"attributes":{}}],"width":800,"height":600,"screenX":0,)"
            R"("screenY":0}]})"));
    // The same encrypted file in the profile's sessions folder and in a loose folder with no key
    // store above it.
    for (const fs::path& folder : {profile / "sessions", elsewhere})
        WriteFile(folder / "secret.session", SessionFileText("Secret", "1500000000000", body));
    const fs::path right = m_temp / "right.txt";
    const fs::path wrong = m_temp / "wrong.txt";
    // Only the first line counts, without its "\r\n": "right pass" works, while "right pas" is
    // wrong.
    WriteFile(right, "right pass\r\nsecond line\n");
    WriteFile(wrong, "right pas\n");
    // The session's description up to the opening parenthesis before its path, as the failure
    // lines print it.
    const std::string session = "session 1 \"Secret\" (";
    const struct
    {
        const char* what;
        fs::path sessions;
        std::vector<std::string> options;
        int exitCode;
        std::string error; // after the session's description
    } cases[] = {
        {"the profile holding the sessions folder",
         profile / "sessions",
         {"--password-file", right.string()},
         0,
         ""},
        {"--key-store",
         elsewhere,
         {"--key-store", profile.string(), "--password-file", right.string()},
         0,
         ""},
        {"a wrong password",
         elsewhere,
         {"--key-store", profile.string(), "--password-file", wrong.string()},
         1,
         "wrong primary password for the key store in " + profile.string()},
        {"no password file and no terminal",
         elsewhere,
         {"--key-store", profile.string()},
         1,
         "the key store in " + profile.string() + " has a primary password, and none was given"},
        {"no key store",
         elsewhere,
         {"--password-file", right.string()},
         1,
         "no key store in " + m_temp.Path().string() + " (neither key4.db nor key3.db)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_database);
        CreateSessionBuddyDatabase(m_database);
        std::vector<std::string> args = {"import", "--sessions", c.sessions.string(), "--buddy",
                                         m_buddy.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome outcome = Cli(args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        const std::vector<SavedRow> rows = ImportedRows(m_database);
        // A successful case must import the one row with the decrypted name, its URL still encoded
        // and one tab.
        if (c.error.empty()) {
            EXPECT_EQ(outcome.err, "");
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].name, "Secret");
            EXPECT_NE(rows[0].windows.find(R"("url":"https://e.example/a%20b")"), std::string::npos)
                << rows[0].windows;
            EXPECT_EQ(rows[0].tabCount, 1);
        } else {
            EXPECT_EQ(outcome.err,
                      "Failed to import " + session + (c.sessions / "secret.session").string()
                          + "): " + c.error + "\n");
            // A failed decryption leaves the database without new rows.
            EXPECT_TRUE(rows.empty());
        }
    }
    // urls reads it alike.
    const Outcome urls = Cli({"urls", (profile / "sessions" / "secret.session").string(),
                              "--password-file", right.string()});
    // urls finds the key store from the file's own folder and reads the same URL.
    EXPECT_EQ(urls.exitCode, 0) << urls.err;
    EXPECT_EQ(urls.out, "https://e.example/a%20b\n");
}

// A password file that cannot be read is named, and the session fails.
TEST_F(CliTest, AMissingPasswordFileIsNamed)
{
    const fs::path profile = m_temp / "profile";
    MakeKeyStore(profile, KeyDatabase::Key4, "pw");
    WriteFile(profile / "sessions" / "s.session",
              SessionFileText("S", "1",
                              EncryptWithKeyStore(profile, KeyDatabase::Key4, "pw",
                                                  EncodeUriComponent(R"({"windows":[]})"))));
    const fs::path missing = m_temp / "missing.txt";
    const Outcome outcome = Cli({"json", (profile / "sessions" / "s.session").string(),
                                 "--password-file", missing.string()});
    // Both lines are expected: the unusable password file and then the session's failure for lack
    // of a password.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("vandrel-cli: the password file \"" + missing.string()
                               + "\" cannot be used: cannot open the file"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(
        outcome.err.find("no primary password was given for the key store in " + profile.string()),
        std::string::npos)
        << outcome.err;
}

// A Chromium profile, or its Sessions folder, is a store of its own: its
// session files listed newest first, named by browser, content and time,
// each shown by number or listed name; a single file is read by its path.
TEST_F(CliTest, AChromiumProfileListsAndShowsItsSessionFiles)
{
    const UtcTimeZone zone;
    const fs::path userData = m_home / ".config" / "google-chrome";
    WriteChromiumUserData(userData);
    const fs::path profile = userData / "Default";
    // Sessions are listed newest first, each named by browser, content, file name and time, with
    // its path under the profile as listed name.
    const std::string expected =
        "1\tChrome \u2013 current session (Session_13380003600000000, 2024-12-30 "
        "03:40)\tSessions/Session_13380003600000000\n"
        "2\tChrome \u2013 previous session (Session_13380000000000000, 2024-12-30 "
        "02:40)\tSessions/Session_13380000000000000\n"
        "3\tChrome \u2013 older session (Session_13379996400000000, 2024-12-30 "
        "01:40)\tSessions/Session_13379996400000000\n"
        "4\tChrome \u2013 closed tabs and windows (Tabs_13380003600000000, 2024-12-30 "
        "03:40)\tSessions/Tabs_13380003600000000\n";
    // The profile folder and its Sessions folder both list the same sessions, with --profile and
    // with --sessions alike.
    for (const fs::path& chosen : {profile, profile / "Sessions"}) {
        SCOPED_TRACE(chosen);
        const Outcome list = Cli({"list", "--profile", chosen.string()});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        EXPECT_EQ(list.out, expected);
        EXPECT_EQ(Cli({"list", "--sessions", chosen.string()}).out, expected);
    }

    const struct
    {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"urls", "--profile", profile.string(), "2"}, "https://previous.example/\n"},
        {{"urls", "--profile", profile.string(), "Sessions/Session_13380003600000000"},
         "https://current.example/\n"},
        {{"urls", "--profile", profile.string(), "4"}, ""},
        {{"urls", "--closed", "--profile", profile.string(), "4"},
         "[Closed tabs]\nhttps://closed.example/\n"},
        {{"urls", (profile / "Sessions" / "Session_13379996400000000").string()},
         "https://older.example/\n"},
    };
    for (const auto& show : cases) {
        SCOPED_TRACE(testing::PrintToString(show.args));
        const Outcome outcome = Cli(show.args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, show.out);
    }
    const Outcome json =
        Cli({"json", (profile / "Sessions" / "Session_13380000000000000").string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out).at(0).at("tabs").at(0).at("url"),
              "https://previous.example/");
}

// list --profiles: the Firefox lines as they were, then a line for each
// Chromium profile with the browser's name in the first field.
TEST_F(CliTest, ListProfilesShowsChromiumProfilesAfterFirefoxs)
{
    const fs::path firefox = m_home / ".mozilla" / "firefox";
    WriteFile(firefox / "profiles.ini", "[Profile0]\nName=Work\nIsRelative=1\nPath=work\n");
    WriteSessionFile(firefox / "work" / "sessions" / "a.session", KnownSession());
    const fs::path config = m_home / ".config";
    WriteChromiumUserData(config / "google-chrome");
    // A user-data folder with a Sessions folder of its own and no profile folder, whose one
    // profile is named after the folder.
    WriteFile(config / "opera" / "Sessions" / "Session_13380000000000000", "");

    const Outcome outcome = Cli({"list", "--profiles"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The default Firefox profile's line comes first with "*", then a line per Chromium profile
    // whose first field is the browser's name and second the number of session files.
    EXPECT_EQ(outcome.out,
              "*\t1\tWork\t" + (firefox / "work" / "sessions").string() + "\n"
                  + "Chrome\t4\tPerson 1\t" + (config / "google-chrome" / "Default").string()
                  + "\nChrome\t1\tWork \u00e9\t" + (config / "google-chrome" / "Profile 1").string()
                  + "\nOpera\t1\topera\t" + (config / "opera").string() + "\n");
    EXPECT_EQ(outcome.err, "");
}
