// The database cannot be written when OK is pressed: read-only by its
// permissions, or gone since the probe found it. The insert fails and
// nothing is created or changed.
#include <ostream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FaultSupport.h"
#include "TestSupport.h"
#include "import/ImportRun.h"
#include "stores/SessionBuddyDatabase.h"

using namespace vandrel;

namespace fs = std::filesystem;

namespace vandrel::test {
namespace {

std::vector<fs::path> Listing(const fs::path& folder)
{
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// A Session Buddy database folder and a session file to import into it.
class UnwritableDatabaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateSessionBuddyDatabase(m_database);
        WriteSessionFile(m_session, MakeSession("Kept out", {{"https://a.example/"}}));
        std::string problem;
        ASSERT_TRUE(HasSavedSessionsTable(m_database.string(), problem)) << problem;
        m_before = ReadFile(m_database);
    }

    RunResult Run(ImportMode mode) const
    {
        return RunSessions({FileSource(m_session.string(), "Kept out")}, RunReading(),
                         SavedSessionsDestination(m_database.string(), mode));
    }
    bool Import() const { return Run(ImportMode::Write).delivered == 1; }

    TempDir m_dir;
    const fs::path m_folder = m_dir / "databases";
    const fs::path m_database = m_folder / "1";
    const fs::path m_session = m_dir / "sessions" / "kept-out.session";
    std::string m_before;
};

struct PermissionCase
{
    const char* what;
    fs::perms database;
    fs::perms folder;
};

// Names the case in test listings.
void PrintTo(const PermissionCase& permissions, std::ostream* out)
{
    *out << permissions.what;
}

class ReadOnlyDatabaseTest : public UnwritableDatabaseTest,
                             public testing::WithParamInterface<PermissionCase>
{
};

TEST_P(ReadOnlyDatabaseTest, InsertFailsAndTheDatabaseStaysAsItWas)
{
    // Root ignores file permissions: the import then runs in a child process
    // as an unprivileged account that owns the database and its folder.
    if (const auto account = UnprivilegedAccount()) {
        fs::permissions(m_dir.Path(), fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(chown(m_folder.c_str(), account->uid, account->gid), 0);
        ASSERT_EQ(chown(m_database.c_str(), account->uid, account->gid), 0);
    }
    fs::permissions(m_database, GetParam().database);
    fs::permissions(m_folder, GetParam().folder);

    // The dry run first promises exactly what the import then does: nothing,
    // for the same reason.
    const std::optional<bool> refusedAlike = RunInChildProcess([this] {
        const RunResult dryRun = Run(ImportMode::DryRun);
        const RunResult import = Run(ImportMode::Write);
        return Describe(dryRun) == Describe(import)
            && Describe(import) == "0 of 1; 0: the database is read-only";
    });
    if (!refusedAlike)
        GTEST_SKIP() << "running as root and cannot switch to an unprivileged account, "
                        "so file permissions cannot be put to the test";

    EXPECT_TRUE(*refusedAlike);
    EXPECT_EQ(ReadFile(m_database), m_before);
    EXPECT_EQ(Listing(m_folder), std::vector<fs::path>{"1"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadOnlyDatabaseTest,
    testing::Values(PermissionCase{"ReadOnlyFile", fs::perms(0444), fs::perms(0755)},
                    // The file may be written but no journal can be made beside it.
                    PermissionCase{"ReadOnlyFolder", fs::perms(0644), fs::perms(0555)}),
    [](const testing::TestParamInfo<PermissionCase>& info) { return info.param.what; });

// The database's name is a link into another folder: SQLite makes its journal
// beside the real file, so that folder's permissions decide, and the dry run
// must look there, not at the link's folder.
TEST_F(UnwritableDatabaseTest, ALinkedDatabaseIsJudgedByTheFolderOfTheRealFile)
{
    const struct
    {
        const char* what;
        fs::perms realFolder;
        fs::perms linkFolder;
        const char* outcome;
    } cases[] = {
        {"real folder read-only", fs::perms(0555), fs::perms(0755),
         "0 of 1; 0: the database is read-only"},
        {"link folder read-only", fs::perms(0755), fs::perms(0555), "1 of 1"},
    };
    const fs::path linkFolder = m_dir / "links";
    const fs::path link = linkFolder / "1";
    fs::create_directories(linkFolder);
    fs::create_symlink(m_database, link);
    if (const auto account = UnprivilegedAccount()) {
        fs::permissions(m_dir.Path(), fs::perms::others_exec, fs::perm_options::add);
        for (const fs::path& path : {m_folder, m_database, linkFolder})
            ASSERT_EQ(chown(path.c_str(), account->uid, account->gid), 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(m_folder, c.realFolder);
        fs::permissions(linkFolder, c.linkFolder);
        // The child's results reach this process only as its exit status.
        const std::optional<bool> ran = RunInChildProcess([&] {
            const std::vector<SessionSource> items = {FileSource(m_session, "Kept out")};
            const std::string dryRun = Describe(
                RunSessions(items, RunReading(), SavedSessionsDestination(link.string(), ImportMode::DryRun)));
            const std::string import = Describe(
                RunSessions(items, RunReading(), SavedSessionsDestination(link.string(), ImportMode::Write)));
            return dryRun == import && import == c.outcome;
        });
        fs::permissions(m_folder, fs::perms(0755));
        fs::permissions(linkFolder, fs::perms(0755));
        if (!ran)
            GTEST_SKIP() << "running as root and cannot switch to an unprivileged account";
        EXPECT_TRUE(*ran) << "the dry run or the import did not end as " << c.outcome;
    }
}

TEST_F(UnwritableDatabaseTest, FolderRemovedAfterTheProbeIsNotCreatedAgain)
{
    fs::remove_all(m_folder);

    EXPECT_FALSE(Import());
    EXPECT_FALSE(fs::exists(m_folder));
}

TEST_F(UnwritableDatabaseTest, DatabaseRemovedAfterTheProbeIsNotCreatedAgain)
{
    fs::remove(m_database);

    EXPECT_FALSE(Import());
    EXPECT_TRUE(Listing(m_folder).empty());
}

} // namespace
} // namespace vandrel::test
