// Folder listing: every visible name byte for byte, and a listing the system
// breaks off told apart from the folder's end.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FolderListing.h"

using namespace vandrel;
using namespace vandrel::test;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Listed(const FilePath& folder, ListingEnd& end, std::string& reason)
{
    std::vector<std::string> names;
    end = ListFolder(
        folder, [&](FilePath::string_type&& name) { names.push_back(std::move(name)); }, reason);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ListFolder, GivesEveryVisibleNameAsItsBytes)
{
    const TempDir temp;
    for (const char* name : {"b\xff.session", "caf\xc3\xa9", ".hidden", "plain"})
        WriteFile(temp / name, "x");
    fs::create_directories(temp / "sub");

    ListingEnd end = ListingEnd::NotOpened;
    std::string reason;
    EXPECT_EQ(Listed(temp.Path(), end, reason),
              (std::vector<std::string>{"b\xff.session", "caf\xc3\xa9", "plain", "sub"}));
    EXPECT_EQ(end, ListingEnd::Complete);
    EXPECT_EQ(reason, "");
}

TEST(ListFolder, AFolderThatCannotBeOpenedListsNothing)
{
    const TempDir temp;
    WriteFile(temp / "file", "x");
    for (const FilePath& folder :
         {temp / "missing", temp / "file", FilePath(std::string("a\0b", 3))}) {
        SCOPED_TRACE(folder);
        ListingEnd end = ListingEnd::Complete;
        std::string reason;
        EXPECT_TRUE(Listed(folder, end, reason).empty());
        EXPECT_EQ(end, ListingEnd::NotOpened);
        EXPECT_NE(reason, "");
    }
}

// The descriptor that the listing reads the folder through, found among
// this process's open files.
int ListingDescriptor(const fs::path& folder)
{
    const fs::path canonical = fs::canonical(folder);
    for (const fs::directory_entry& open : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(open.path(), error) == canonical)
            return std::stoi(open.path().filename().string());
    }
    return -1;
}

// The system fails the listing's next read of the folder: its descriptor is
// closed under it after the first name (EBADF), a real failure of the read
// that must end the listing as cut short, not as the folder's end. (A folder
// removed part-way will not do: the C library reports that as the end.)
TEST(ListFolder, AReadThatFailsPartWayIsCutShortNotComplete)
{
    const TempDir temp;
    for (const char* name : {"a.session", "b.session", "c.session"})
        WriteFile(temp / name, "x");

    std::size_t taken = 0;
    bool closed = false;
    std::string reason;
    const ListingEnd end = ListFolder(
        temp.Path(),
        [&](FilePath::string_type&&) {
            if (taken++ == 0) {
                const int descriptor = ListingDescriptor(temp.Path());
                closed = descriptor >= 0 && close(descriptor) == 0;
            }
        },
        reason);
    ASSERT_TRUE(closed);
    EXPECT_EQ(end, ListingEnd::CutShort);
    EXPECT_EQ(reason, "Bad file descriptor");
    EXPECT_GE(taken, 1u);
}

} // namespace
