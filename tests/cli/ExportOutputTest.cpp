// Where vandrel-cli export puts its file when the name is another name of
// standard output, and what stays when a signal ends it mid-way.
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "ExportedNames.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace vandrel::test {
namespace {

class ExportOutputTest : public testing::Test
{
protected:
    ExportOutputTest()
    {
        WriteSessionFile(m_sessions / "alpha.session", KnownSession());
        std::vector<std::string> manyTabs;
        for (int tab = 0; tab < 300; ++tab)
            manyTabs.push_back("https://example.org/" + std::to_string(tab)
                               + std::string(100, 'p'));
        WriteSessionFile(m_sessions / "beta.session", MakeSession("Beta", {manyTabs}));
    }

    std::vector<std::string> Export(const std::string& output) const
    {
        return {VANDREL_CLI,         "export", "--format", "sessionbuddy", "--sessions",
                m_sessions.string(), "-o",     output};
    }

    TempDir m_temp;
    const fs::path m_sessions = m_temp / "sessions";
};

// Standard output redirected to a file and named as /dev/stdout (or through
// /proc): the export reaches that file, the summary goes to standard error,
// and the name stays what it was.
TEST_F(ExportOutputTest, AnotherNameOfStandardOutputIsWrittenAsStandardOutput)
{
    for (const std::string name : {"/dev/stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        const fs::path redirected = m_temp / "redirected.json";
        ChildProgram::Options options;
        options.output = redirected;
        ChildProgram program(Export(name), m_temp.Path(), options);

        EXPECT_EQ(program.Wait(), 0) << program.Errors();
        EXPECT_EQ(program.Errors(), "2 of 2 exported successfully\n");
        EXPECT_EQ(ExportedNames(ExportFormat::SessionBuddy, ReadFile(redirected)),
                  (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    }
}

// A file size limit below the export's size: SIGXFSZ ends the program
// mid-write; the older file stays as it was and nothing else is left.
TEST_F(ExportOutputTest, AnExportEndedBySigxfszLeavesTheOlderFileAndNothingElse)
{
    const fs::path folder = m_temp / "out";
    const fs::path target = folder / "sessions.json";
    WriteFile(target, "an older export\n");
    ChildProgram::Options options;
    options.fileSizeLimit = 8192;
    ChildProgram program(Export(target.string()), m_temp.Path(), options);

    EXPECT_EQ(program.Wait(), 128 + SIGXFSZ) << program.Errors();
    EXPECT_EQ(FolderContents(folder),
              (std::map<std::string, std::string>{{target.string(), "an older export\n"}}));
}

} // namespace
} // namespace vandrel::test
