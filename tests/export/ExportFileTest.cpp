#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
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
