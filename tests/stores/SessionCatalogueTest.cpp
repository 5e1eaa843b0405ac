/*
 * Checks how session files are recognised and catalogued. ReadSessionNameFromFile accepts a file
 * only when its first line is "[SessionManager v2]" or "[SessionManager]" and its second line
 * starts "name=", and returns that name. ListSessionFiles fills a SessionCatalogue from a folder
 * and the add-on's known subfolders, in natural, case-insensitive order of name and then file
 * name. The fixture re-snapshots the temporary tree after every layout write, and TearDown fails
 * any test in which reading logged or changed the disk. Layout written by other means must
 * therefore be followed by RememberDisk.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DiscoveryTestSupport.h"
#include "TestSupport.h"
#include "session/SessionHeader.h"
#include "stores/SessionCatalogue.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::ScopedLocale;
using vandrel::test::SessionFileText;
using vandrel::test::TempDir;
using vandrel::test::WriteFile;

namespace {

// Reduces each entry to its path and shown name, the two fields the order and content checks
// compare.
std::vector<std::pair<std::string, wxString>> Entries(const SessionCatalogue& catalogue)
{
    std::vector<std::pair<std::string, wxString>> entries;
    for (const SessionSource& entry : catalogue)
        entries.emplace_back(entry.path, entry.displayName);
    return entries;
}

// The entries expected for folder, in the order given: (file name, name
// shown, in UTF-8).
std::vector<std::pair<std::string, wxString>>
Expected(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files)
{
    // Joins with "/" and the folder's text as given, the same way the catalogue is expected to
    // build its paths.
    std::vector<std::pair<std::string, wxString>> entries;
    for (const auto& [fileName, name] : files)
        entries.emplace_back(folder.string() + "/" + fileName, wxString::FromUTF8(name));
    return entries;
}

// The file names of folder in the order in which the file system lists them.
std::vector<std::string> ListingOrder(const fs::path& folder)
{
    // Used only to show that the file system lists files in a different order than the one
    // expected, so a correct result cannot come from the listing itself.
    std::vector<std::string> fileNames;
    for (const auto& entry : fs::directory_iterator(folder))
        fileNames.push_back(entry.path().filename().string());
    return fileNames;
}

// A catalogue already holding an entry for a missing file. A call on it shows whether the
// catalogue is replaced, kept as it was, or emptied.
SessionCatalogue StaleCatalogue()
{
    SessionSource earlier;
    earlier.path = "/gone/earlier.session";
    earlier.displayName = "Earlier";
    earlier.listedName = "earlier.session";
    return {earlier};
}

// Every catalogue test checks that reading neither logs nor changes the disk
// after the test has laid out its files.
class SessionCatalogueTest : public testing::Test
{
protected:
    // The first snapshot covers the empty root, for tests that lay out nothing.
    void SetUp() override { RememberDisk(); }
    void TearDown() override
    {
        EXPECT_EQ(m_log.Count(), 0) << "the catalogue logged";
        EXPECT_EQ(FolderSnapshot(m_root.Path()), m_before) << "the catalogue changed the disk";
    }
    // Re-snapshots after each write, so only disk changes made after the last write are blamed on
    // the code under test.
    fs::path Write(const std::string& relative, const std::string& bytes)
    {
        WriteFile(m_root / relative, bytes);
        RememberDisk();
        return m_root / relative;
    }
    void RememberDisk() { m_before = FolderSnapshot(m_root.Path()); }
    const fs::path& Root() const { return m_root.Path(); }

private:
    TempDir m_root;
    LogCapture m_log;
    std::map<std::string, long long> m_before;
};

TEST_F(SessionCatalogueTest, HeaderDecidesWhetherAFileIsASession)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool accepted;
        std::string name;
    };
    const Case cases[] = {
        {"line feeds", SessionFileText("Work", "1700000000000", kEmptySessionBody), true, "Work"},
        {"carriage return and line feed",
         SessionFileText("Work", "1700000000000", kEmptySessionBody, "\r\n"), true, "Work"},
        {"carriage returns of an old Mac",
         SessionFileText("Work", "1700000000000", kEmptySessionBody, "\r"), true, "Work"},
        {"a carriage return in a name of a file of line feeds", "[SessionManager v2]\nname=a\rb\n",
         true, "a\rb"},
        {"empty name", "[SessionManager v2]\nname=\n", true, ""},
        {"name kept byte for byte", "[SessionManager v2]\nname= Reise\t\xc3\xbc=\xff \n", true,
         " Reise\t\xc3\xbc=\xff "},
        {"name line without a line feed", "[SessionManager v2]\nname=Last", true, "Last"},
        {"broken body", SessionFileText("Broken", "x", "{\"windows\":[{"), true, "Broken"},
        {"trailing blank on line 1", "[SessionManager v2] \nname=X\n", false, ""},
        {"byte-order mark", "\xef\xbb\xbf[SessionManager v2]\nname=X\n", false, ""},
        {"older format", "[SessionManager]\nname=X\ntimestamp=1\n", true, "X"},
        {"older format, CR LF", "[SessionManager]\r\nname=X\r\n\r\n[Window1]\r\n", true, "X"},
        {"older format, CR", "[SessionManager]\rname=X\rtimestamp=1\r({})", true, "X"},
        {"unknown version", "[SessionManager v3]\nname=X\n", false, ""},
        {"line 2 not name=", "[SessionManager v2]\nName=X\n", false, ""},
        {"line 1 only", "[SessionManager v2]\n", false, ""},
        {"empty file", "", false, ""},
        {"one line longer than any header", std::string(3 << 20, 'x'), false, ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Write("file" + std::to_string(++index), c.bytes);
        // Only checked for accepted files, since nothing is said about the name when a file is
        // rejected.
        std::string name = "unchanged";
        EXPECT_EQ(ReadSessionNameFromFile(file.string(), name), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(name, c.name);
        }
    }
}

TEST_F(SessionCatalogueTest, RejectsWhatIsNoRegularFile)
{
    fs::create_directory(Root() / "folder");
    const fs::path fifo = Root() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Hold the other end open with a valid header waiting in it: opening and
    // reading it would neither block nor fail, so only refusing it helps.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string header = "[SessionManager v2]\nname=Pipe\n";
    ASSERT_EQ(write(writer, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    // The FIFO and the folder are made after SetUp's snapshot, so the disk is remembered again
    // before reading.
    RememberDisk();

    std::string name;
    EXPECT_FALSE(ReadSessionNameFromFile((Root() / "missing").string(), name));
    EXPECT_FALSE(ReadSessionNameFromFile((Root() / "folder").string(), name));
    EXPECT_FALSE(ReadSessionNameFromFile(fifo.string(), name));
    close(writer);
}

// Returns the rchar counter from Linux's /proc/self/io, the bytes this process has passed through
// read calls, or -1 when the file cannot be read. Each key is read together with its value, and
// the loop stops at the first "rchar:".
long long BytesReadByThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

TEST_F(SessionCatalogueTest, ReadsNoFurtherThanTheHeader)
{
    const fs::path file =
        Write("big.session", SessionFileText("Big", "1", "[" + std::string(2 << 20, ' ') + "]"));
    // Reading /proc/self/io itself adds a few bytes to rchar, which the 256 KiB margin absorbs.
    const long long before = BytesReadByThisProcess();
    if (before < 0)
        GTEST_SKIP() << "/proc/self/io is not readable";
    std::string name;
    EXPECT_TRUE(ReadSessionNameFromFile(file.string(), name));
    // The body is over 2 MiB, so staying under 256 KiB shows that reading stops near the header.
    EXPECT_LT(BytesReadByThisProcess() - before, 256 * 1024);
}

// Only visible regular files ending in .session, directly in the folder, are listed. The notes
// file, the hidden file, the lowercase "deleted" subfolder (not one of the add-on's) and the
// folder named corrupt.session stay out. The stale entry is replaced, the empty name sorts first,
// and the twins are ordered by file name.
TEST_F(SessionCatalogueTest, ListsVisibleSessionFilesDirectlyInTheFolder)
{
    // In the catalogue's order: by name, then by file name.
    const std::vector<std::pair<std::string, std::string>> sessions = {
        {"unnamed.session", ""},         {"broken.session", "Broken body"},
        {"old.session", "Older format"}, {"twin-a.session", "Twin"},
        {"twin-b.session", "Twin"},      {"windows.session", "Windows line ends"},
        {"work.session", "Work"},
    };
    // old.session is written separately below, in the older header format; broken.session gets an
    // unparsable body and windows.session gets CR LF line ends.
    for (const auto& [fileName, name] : sessions)
        if (fileName != "old.session")
            Write("sessions/" + fileName,
                  SessionFileText(name, "1700000000000",
                                  fileName == "broken.session" ? "({" : kEmptySessionBody,
                                  fileName == "windows.session" ? "\r\n" : "\n"));
    Write("sessions/notes.txt", "shopping list\n");
    Write("sessions/old.session",
          "[SessionManager]\nname=Older format\ntimestamp=1\n({windows:[]})\n");
    Write("sessions/.hidden.session", SessionFileText("Hidden", "1", kEmptySessionBody));
    Write("sessions/deleted/gone.session", SessionFileText("Deleted", "1", kEmptySessionBody));
    Write("sessions/corrupt.session/inner.session",
          SessionFileText("Inner", "1", kEmptySessionBody));

    const fs::path folder = Root() / "sessions";
    SessionCatalogue catalogue = StaleCatalogue();
    EXPECT_TRUE(ListSessionFiles(folder.string(), catalogue));
    EXPECT_EQ(Entries(catalogue), Expected(folder, sessions));
}

// The folder's own sessions first, then each subfolder of the add-on's in a
// fixed order (English names first, then those of its translations), each in
// the catalogue's order; another subfolder is not read.
TEST_F(SessionCatalogueTest, ListsTheAddOnsSubfoldersAfterTheFolder)
{
    // "Trash" is not one of the add-on's subfolders, so its session must not appear; each
    // translated subfolder name shares the English label.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"b.session", "Beta"},
        {"a.session", "Alpha"},
        {"Old_Format_Sessions/old.session", "Old original"},
        {"Deleted Sessions/Work.session", "Work"},
        {"Deleted Sessions/s10.session", "Session 10"},
        {"Deleted Sessions/s2.session", "Session 2"},
        {"Corrupt_Sessions/bad.session", "Older corrupt"},
        {"Corrupt Sessions (Safe to delete)/bad.session", "Corrupt"},
        {"Older Format Sessions Backup (Safe to delete)/older.session", "Older original"},
        {"Trash/t.session", "Elsewhere"},
        {"Gelöschte Sitzungen/g.session", "Gelöscht"},
        {"Beschädigte Sitzung (kann gelöscht werden)/k.session", "Kaputt"},
        {"Sitzungssicherung in älterem Format (kann gelöscht werden)/a.session", "Alt"},
    };
    for (const auto& [fileName, name] : files)
        Write("sessions/" + fileName, SessionFileText(name, "1", kEmptySessionBody));

    const fs::path folder = Root() / "sessions";
    SessionCatalogue catalogue;
    EXPECT_TRUE(ListSessionFiles(folder.string(), catalogue));
    std::vector<std::vector<std::string>> listed;
    for (const SessionSource& entry : catalogue) {
        // listedName includes the subfolder, so each entry's path must be the folder plus "/" plus
        // that listed name.
        EXPECT_EQ(entry.path, folder.string() + "/" + entry.listedName.string());
        listed.push_back({entry.listedName.string(), std::string(entry.displayName.utf8_str()),
                          std::string(entry.subfolderLabel.utf8_str())});
    }
    const std::vector<std::vector<std::string>> expected = {
        {"a.session", "Alpha", ""},
        {"b.session", "Beta", ""},
        {"Deleted Sessions/s2.session", "Session 2", "Deleted"},
        {"Deleted Sessions/s10.session", "Session 10", "Deleted"},
        {"Deleted Sessions/Work.session", "Work", "Deleted"},
        {"Gelöschte Sitzungen/g.session", "Gelöscht", "Deleted"},
        {"Corrupt Sessions (Safe to delete)/bad.session", "Corrupt", "Corrupt"},
        {"Corrupt_Sessions/bad.session", "Older corrupt", "Corrupt"},
        {"Beschädigte Sitzung (kann gelöscht werden)/k.session", "Kaputt", "Corrupt"},
        {"Older Format Sessions Backup (Safe to delete)/older.session", "Older original",
         "Old format"},
        {"Old_Format_Sessions/old.session", "Old original", "Old format"},
        {"Sitzungssicherung in älterem Format (kann gelöscht werden)/a.session", "Alt",
         "Old format"},
    };
    EXPECT_EQ(listed, expected);

    // A folder with sessions only in a subfolder is still a store.
    Write("only-deleted/Deleted Sessions/w.session", SessionFileText("W", "1", kEmptySessionBody));
    EXPECT_TRUE(ListSessionFiles((Root() / "only-deleted").string(), catalogue));
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].subfolderLabel, "Deleted");
}

// Numbers compare by value and letters ignore case: "Session 2" comes before "Session 10", and
// "Trip 9" before "trip 09 b" before "Trip 10". In the third case, Copy 011, Copy 11 and copy 011
// tie on value 11 and are then ordered by their exact bytes ('0' before '1', 'C' before 'c'). An
// empty name sorts first and digits sort before letters.
TEST_F(SessionCatalogueTest, ListsInNaturalCaseInsensitiveOrderOfNamesThenFileNames)
{
    // Each case in the expected order of (file name, name). The file names run
    // against the names, and each case is laid out once in its own order and
    // once reversed, so that no file system's listing order gives the result.
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {{"z.session", "Session 1"},
         {"y.session", "session 2"},
         {"x.session", "Session 10"},
         {"w.session", "Session 10b"},
         {"v.session", "SESSION 100"}},
        {{"c.session", "Trip 9"}, {"b.session", "trip 09 b"}, {"a.session", "Trip 10"}},
        // Names equal but for case: the file names decide, naturally and
        // without regard to case or leading zeros, then by their exact text.
        {{"Copy 2.session", "Work"},
         {"copy 10.session", "work"},
         {"Copy 011.session", "WORK"},
         {"Copy 11.session", "Work"},
         {"copy 011.session", "Work"}},
        {{"d.session", ""}, {"c.session", "9 lives"}, {"b.session", "10"}, {"a.session", "a"}},
    };
    // Must become true at least once; otherwise every listing already matched the expected order
    // and the test would prove nothing.
    bool someListingDiffers = false;
    int index = 0;
    for (const auto& files : cases) {
        for (const bool reversed : {false, true}) {
            const std::string folderName = "case" + std::to_string(++index);
            SCOPED_TRACE(folderName);
            std::vector<std::pair<std::string, std::string>> layout(files);
            if (reversed)
                std::reverse(layout.begin(), layout.end());
            for (const auto& [fileName, name] : layout)
                Write(folderName + "/" + fileName, SessionFileText(name, "1", kEmptySessionBody));
            const fs::path folder = Root() / folderName;
            std::vector<std::string> expectedFileNames;
            for (const auto& file : files)
                expectedFileNames.push_back(file.first);
            someListingDiffers = someListingDiffers || ListingOrder(folder) != expectedFileNames;

            SessionCatalogue catalogue;
            EXPECT_TRUE(ListSessionFiles(folder.string(), catalogue));
            EXPECT_EQ(Entries(catalogue), Expected(folder, files));
        }
    }
    EXPECT_TRUE(someListingDiffers) << "the file system listed every case in the expected order";
}

// A folder of many sessions is read on several threads: every session is
// listed once, in the same order as a small folder gives, and the files that
// are no sessions stay out.
TEST_F(SessionCatalogueTest, ListsAFolderOfManySessionsWhole)
{
    constexpr int kSessions = 1500;
    std::vector<std::pair<std::string, std::string>> sessions;
    for (int i = 0; i < kSessions; ++i) {
        // Every third name is shared by two files, so that file names decide.
        const std::string name = "Trip " + std::to_string(i - i % 3 + (i % 3 == 2 ? 1 : 0));
        sessions.emplace_back("f" + std::to_string(kSessions - i) + ".session", name);
    }
    for (const auto& [fileName, name] : sessions)
        WriteFile(Root() / "many" / fileName, SessionFileText(name, "1", kEmptySessionBody));
    for (int i = 0; i < 300; ++i)
        WriteFile(Root() / "many" / ("notes-" + std::to_string(i) + ".txt"), "shopping list\n");
    // Written with WriteFile instead of Write to avoid taking a snapshot after each of the 1800
    // files, so the disk is remembered once here.
    RememberDisk();
    // Builds the expected order numerically. Every name shares the "Trip " prefix and every file
    // name the "f" prefix, so comparing the first number in each matches natural order. Each name
    // holds exactly one number, and stoi stops at ".session".
    std::stable_sort(sessions.begin(), sessions.end(), [](const auto& left, const auto& right) {
        const auto number = [](const std::string& text) {
            return std::stoi(text.substr(text.find_first_of("0123456789")));
        };
        if (number(left.second) != number(right.second))
            return number(left.second) < number(right.second);
        return number(left.first) < number(right.first);
    });

    const fs::path folder = Root() / "many";
    SessionCatalogue catalogue;
    EXPECT_TRUE(ListSessionFiles(folder.string(), catalogue));
    EXPECT_EQ(Entries(catalogue), Expected(folder, sessions));
}

// The trailing slash is kept, so the entry's path contains "//" instead of a normalised join.
TEST_F(SessionCatalogueTest, KeepsTheFolderTextAsGiven)
{
    Write("sessions/work.session", SessionFileText("Work", "1", kEmptySessionBody));
    SessionCatalogue catalogue;
    EXPECT_TRUE(ListSessionFiles((Root() / "sessions").string() + "/", catalogue));
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].path, (Root() / "sessions").string() + "//work.session");
}

// A missing path, a regular file, an empty string and a path cut by a NUL all return false and
// leave the stale entry in place.
TEST_F(SessionCatalogueTest, FolderThatCannotBeOpenedLeavesTheCatalogueAlone)
{
    Write("plain-file", SessionFileText("Work", "1", kEmptySessionBody));
    const std::string folders[] = {(Root() / "missing").string(), (Root() / "plain-file").string(),
                                   "", Root().string() + std::string(1, '\0') + "x"};
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        SessionCatalogue catalogue = StaleCatalogue();
        EXPECT_FALSE(ListSessionFiles(folder, catalogue));
        EXPECT_EQ(Entries(catalogue), Entries(StaleCatalogue()));
    }
}

// Unlike a folder that cannot be opened, a readable folder with no visible sessions returns false
// and clears the catalogue.
TEST_F(SessionCatalogueTest, FolderWithoutSessionsEmptiesTheCatalogue)
{
    fs::create_directory(Root() / "empty");
    Write("others/notes.txt", "shopping list\n");
    Write("others/.hidden.session", SessionFileText("Hidden", "1", kEmptySessionBody));
    RememberDisk();
    for (const char* folder : {"empty", "others"}) {
        SCOPED_TRACE(folder);
        SessionCatalogue catalogue = StaleCatalogue();
        EXPECT_FALSE(ListSessionFiles((Root() / folder).string(), catalogue));
        EXPECT_TRUE(catalogue.empty());
    }
}

// File names are bytes: each is listed and opened as the listing gave it,
// whatever the locale and whether or not it is UTF-8; names are shown decoded
// as UTF-8, bytes that are not UTF-8 as U+FFFD.
TEST_F(SessionCatalogueTest, ListsEveryFileNameWhateverTheLocale)
{
    // In the catalogue's order: (file name, name in the file, name shown).
    const struct
    {
        std::string fileName;
        std::string name;
        std::string shown;
    } sessions[] = {
        {"bad \xff\xfe.session", "Bad \xff name \xe6\x97", "Bad \xef\xbf\xbd name \xef\xbf\xbd"},
        {"caf\xc3\xa9.session", "Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"K\xfc"
         "che.session",
         "K\xc3\xbc"
         "che \xe6\x97\xa5\xe6\x9c\xac",
         "K\xc3\xbc"
         "che \xe6\x97\xa5\xe6\x9c\xac"},
        {"plain.session",
         "Stra\xc3\x9f"
         "e",
         "Stra\xc3\x9f"
         "e"},
    };
    // The folder name itself holds a byte that is not valid UTF-8, so the folder too must be used
    // as raw bytes.
    const std::string folderName = "Sitzungen \xc3\xbc \xff";
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& session : sessions) {
        Write(folderName + "/" + session.fileName,
              SessionFileText(session.name, "1", kEmptySessionBody));
        // The expected entries follow the sessions' order, which is already sorted by the name
        // shown.
        expected.emplace_back(session.fileName, session.shown);
    }
    const fs::path folder = Root() / folderName;

    // The same listing must come out under both locales, so neither listing nor decoding may
    // depend on the process locale.
    for (const char* localeName : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(localeName);
        const ScopedLocale locale(localeName);
        // Stops that locale's run when it cannot be set, rather than checking under the wrong
        // locale.
        ASSERT_TRUE(locale.IsSet());
        SessionCatalogue catalogue;
        EXPECT_TRUE(ListSessionFiles(folder.string(), catalogue));
        EXPECT_EQ(Entries(catalogue), Expected(folder, expected));
    }
}

} // namespace
