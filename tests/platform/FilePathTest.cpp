// The one path type's rules on this system: a name's bytes go in and come
// out unchanged, whatever the locale, and are shown by the display rule.

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FilePath.h"
#include "platform/InputFile.h"
#include "text/TextConversion.h"

using namespace vandrel;
using namespace vandrel::test;

namespace {

TEST(FilePath, AnArgumentAndTheSqliteNameKeepTheBytesInEveryLocale)
{
    const std::string names[] = {"/tmp/b\xff", "caf\xc3\xa9/1", "caf\xe9", "\xef\xbf\xbd", "-"};
    for (const char* locale : {"C", "C.UTF-8"}) {
        const ScopedLocale scoped(locale);
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(locale) + " " + name);
            const FilePath path = PathFromArgument(name);
            EXPECT_EQ(path.native(), name);
            EXPECT_EQ(NarrowPath(path), name);
        }
    }
}

TEST(FilePath, IsShownDecodedWithEachIllFormedSequenceAsOneReplacementCharacter)
{
    EXPECT_EQ(DisplayPath(PathFromArgument("/tmp/b\xff")), wxString(L"/tmp/b\ufffd"));
    EXPECT_EQ(DisplayPath(PathFromArgument("caf\xc3\xa9/\xe6\x97\xa5")),
              wxString(L"caf\u00e9/\u65e5"));
    EXPECT_EQ(DisplayPath(PathFromArgument("a\xe6\x97z")), wxString(L"a\ufffdz"));
}

// A name that is not UTF-8 opens; a folder, a pipe and a missing file do not,
// each with its reason.
TEST(InputFile, OpensOnlyARegularFileByItsExactName)
{
    const TempDir temp;
    const FilePath file = temp / "b\xff.session";
    WriteFile(file, "bytes\n");
    {
        InputFile input;
        ASSERT_EQ(input.Open(file), InputFile::Opening::Opened) << input.SystemWords();
        EXPECT_EQ(input.Size(), 6u);
        char bytes[16] = {};
        EXPECT_EQ(input.Read(bytes, sizeof bytes), 6u);
        EXPECT_EQ(std::string(bytes, 6), "bytes\n");
        EXPECT_EQ(input.Read(bytes, sizeof bytes), 0u);
    }
    const FilePath pipe = temp / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct
    {
        FilePath path;
        InputFile::Opening opening;
        std::string systemWords;
    } refused[] = {
        {temp.Path(), InputFile::Opening::NotRegularFile, ""},
        {pipe, InputFile::Opening::NotRegularFile, ""},
        {temp / "missing", InputFile::Opening::CannotOpen, "No such file or directory"},
        {FilePath(std::string("a\0b", 3)), InputFile::Opening::NameHasZeroByte, ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        InputFile input;
        EXPECT_EQ(input.Open(c.path), c.opening);
        EXPECT_EQ(input.SystemWords(), c.systemWords);
    }
}

} // namespace
