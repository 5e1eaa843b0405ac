#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "export/ExportFile.h"

using namespace vandrel;

namespace fs = std::filesystem;
using vandrel::test::ReadFile;
using vandrel::test::TempDir;
using vandrel::test::WriteFile;

namespace {

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Big enough to pass through the buffer several times.
const std::string Text = std::string(200000, 'x') + "\nend\n";

TEST(ExportFile, WritesANewFileAndReplacesAnOlderOneWhole)
{
    const TempDir temp;
    const fs::path target = temp / "sessions.json";
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older file" : "new file");
        if (older) {
            WriteFile(target, "older");
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        }
        ExportFile file(target);
        EXPECT_FALSE(file.IsStandardOutput());
        ASSERT_TRUE(file.Open());
        file.Stream() << Text;
        if (older) {
            EXPECT_EQ(ReadFile(target), "older") << "untouched until complete";
        }
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(ReadFile(target), Text);
        EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{"sessions.json"});
        if (older) {
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

// Each way an export can fail leaves the older file as it was and nothing
// else in the folder.
TEST(ExportFile, AFailedExportLeavesTheOlderFileAndNoTemporaryFile)
{
    const struct
    {
        const char* name;
        bool commit;
        rlim_t fileSizeLimit; // 0: none
    } cases[] = {
        {"abandoned before Commit", false, 0},
        {"a write fails: file size limit", true, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir temp;
        const fs::path target = temp / "bookmarks.html";
        WriteFile(target, "older");
        {
            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
            if (c.fileSizeLimit != 0) {
                rlimit limited = saved;
                limited.rlim_cur = c.fileSizeLimit;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
            }
            ExportFile file(target);
            ASSERT_TRUE(file.Open());
            file.Stream() << Text;
            const bool committed = c.commit && file.Commit();
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, previousHandler);
            EXPECT_FALSE(committed);
        }
        EXPECT_EQ(ReadFile(target), "older");
        EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{"bookmarks.html"});
    }
}

TEST(ExportFile, ATargetThatCannotBeReplacedFailsAndLeavesNothing)
{
    const TempDir temp;
    fs::create_directory(temp / "folder");
    WriteFile(temp / "folder/inside", "kept");

    ExportFile intoMissingFolder(temp / "missing/sessions.json");
    EXPECT_FALSE(intoMissingFolder.Open());
    EXPECT_FALSE(intoMissingFolder.Commit());

    {
        ExportFile overFolder(temp / "folder");
        ASSERT_TRUE(overFolder.Open());
        overFolder.Stream() << Text;
        EXPECT_FALSE(overFolder.Commit());
    }
    EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{"folder"});
    EXPECT_EQ(ReadFile(temp / "folder/inside"), "kept");
}

// A link as the target: the file it leads to is written (made where a
// dangling link points), the link stays a link, and no new file is left in
// either folder.
TEST(ExportFile, ALinkIsWrittenThroughToTheFileItLeadsTo)
{
    const struct
    {
        const char* name;
        std::optional<std::string> older; // the real file's text before; none: no file
        bool twoLinks;
    } cases[] = {
        {"link to a file", "older", false},
        {"link to a link to a file", "older", true},
        {"dangling link", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir temp;
        fs::create_directories(temp / "real");
        fs::create_directories(temp / "links");
        const fs::path real = temp / "real/b.json";
        if (c.older)
            WriteFile(real, *c.older);
        const fs::path link = temp / "links/l.json";
        if (c.twoLinks) {
            fs::create_symlink("real/b.json", temp / "middle.json");
            fs::create_symlink("../middle.json", link);
        } else {
            fs::create_symlink("../real/b.json", link);
        }

        ExportFile file(link);
        ASSERT_TRUE(file.Open());
        file.Stream() << Text;
        ASSERT_TRUE(file.Commit());

        EXPECT_EQ(ReadFile(real), Text);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(FolderNames(temp / "real"), std::vector<std::string>{"b.json"});
        EXPECT_EQ(FolderNames(temp / "links"), std::vector<std::string>{"l.json"});
    }
}

// A pipe is written to as it is, never replaced by a file.
TEST(ExportFile, APipeIsWrittenToAsItIs)
{
    const TempDir temp;
    const fs::path pipe = temp / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFile(pipe); });
    bool committed = false;
    {
        ExportFile file(pipe);
        const bool opened = file.Open();
        file.Stream() << Text;
        committed = opened && file.Commit();
    }
    reader.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(received, Text);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{"pipe"});
}

// A name as long as a file name may be (255 bytes here) still leaves room
// for the new file's name.
TEST(ExportFile, ATargetWithTheLongestNameIsWritten)
{
    const TempDir temp;
    const std::string name = std::string(245, 'n') + ".json";
    for (const char* older : {"", "older"}) {
        SCOPED_TRACE(*older ? "over an older file" : "new file");
        if (*older)
            WriteFile(temp / name, older);
        ExportFile file(temp / name);
        ASSERT_TRUE(file.Open());
        file.Stream() << Text;
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(ReadFile(temp / name), Text);
        EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{name});
    }
}

// A replaced file keeps its permission bits and, when root replaces it, its
// owner and group.
TEST(ExportFile, AReplacedFileKeepsItsPermissionsAndOwner)
{
    const TempDir temp;
    const fs::path target = temp / "sessions.json";
    WriteFile(target, "older");
    const bool root = geteuid() == 0;
    // nobody and nogroup on Debian: an owner other than the one replacing it.
    const uid_t owner = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();
    ASSERT_EQ(chown(target.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);

    ExportFile file(target);
    ASSERT_TRUE(file.Open());
    file.Stream() << Text;
    ASSERT_TRUE(file.Commit());

    struct stat replaced;
    ASSERT_EQ(stat(target.c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    EXPECT_EQ(replaced.st_uid, owner);
    EXPECT_EQ(replaced.st_gid, group);
    EXPECT_EQ(ReadFile(target), Text);
}

// Exit codes of the child below when it could not get as far as the signal.
enum { kCannotHideProc = 77, kNotOpened = 78, kNoNamedFile = 79, kNotEnded = 80 };

// In a forked child: an export over target, part of its text written, then
// ended by signal, raised at itself or (with fileSizeLimit) by the kernel on
// a write past the limit. With hideProc the child first hides /proc in a
// mount namespace of its own, where files cannot be made unnamed, so that
// the new file has a name when the signal comes. Gives the wait status.
int ExportEndedBySignal(const fs::path& target, int signal, bool hideProc, rlim_t fileSizeLimit)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
    const rlimit noCoreFile = {0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    if (hideProc
        && (unshare(CLONE_NEWNS) != 0
            || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("none", "/proc", "tmpfs", 0, nullptr) != 0))
        _exit(kCannotHideProc);
    ExportFile file(target);
    if (!file.Open())
        _exit(kNotOpened);
    file.Stream() << Text.substr(0, 70000) << std::flush;
    if (hideProc && FolderNames(target.parent_path()).size() != 2)
        _exit(kNoNamedFile);
    if (fileSizeLimit != 0) {
        const rlimit limit = {fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        file.Stream() << Text << std::flush;
    } else {
        raise(signal);
    }
    _exit(kNotEnded);
}

TEST(ExportFile, ASignalMidWayLeavesTheOlderFileAndNothingElse)
{
    const struct
    {
        int signal;
        rlim_t fileSizeLimit; // 0: the signal is raised
    } signals[] = {{SIGINT, 0}, {SIGTERM, 0}, {SIGHUP, 0}, {SIGXFSZ, 100000}};
    for (const bool named : {false, true}) {
        for (const auto& s : signals) {
            SCOPED_TRACE(std::string(strsignal(s.signal)) + (named ? ", named file" : ""));
            const TempDir temp;
            const fs::path target = temp / "sessions.json";
            WriteFile(target, "older");

            const int status = ExportEndedBySignal(target, s.signal, named, s.fileSizeLimit);

            if (named && WIFEXITED(status) && WEXITSTATUS(status) == kCannotHideProc)
                GTEST_SKIP() << "cannot hide /proc in a mount namespace (needs root)";
            ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
            EXPECT_EQ(WTERMSIG(status), s.signal);
            EXPECT_EQ(ReadFile(target), "older");
            EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{"sessions.json"});
        }
    }
}

TEST(ExportFile, DashWritesToStandardOutput)
{
    ExportFile file("-");
    EXPECT_TRUE(file.IsStandardOutput());
    testing::internal::CaptureStdout();
    const bool opened = file.Open();
    file.Stream() << Text;
    const bool committed = file.Commit();
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(committed);
    EXPECT_EQ(written, Text);
}

} // namespace
