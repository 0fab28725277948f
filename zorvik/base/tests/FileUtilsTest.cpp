/*
 * Pins down how the file, folder and INI helpers behave on a real file system, mostly at their
 * edges: missing targets, existing targets and wrong kinds of entry. The tests that write do so in
 * a temporary folder owned by the fixture, and GoogleTest builds a new fixture for each of them,
 * so no test sees another's files. Within a test the steps build on each other, so their order
 * matters.
 */
#include "zorvik/base/FileUtils.h"
#include "zorvik/base/IniUtils.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace Zorvik;
namespace fs = std::filesystem;

namespace {

class FileUtils : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // at once. An existing file is replaced; a missing parent folder is not made.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    Marlune::Test::TempFolder folder_{"zorvik-files"};
    // Must stay declared after folder_: members are initialised in that order and this one reads
    // the folder's path.
    std::string dir_ = folder_.Path();
};

TEST(PathText, SlashHelpers) {
    EXPECT_EQ(IncludeTrailingSlash("/a/b"), "/a/b/");
    EXPECT_EQ(IncludeTrailingSlash("/a/b/"), "/a/b/");
    // The root gets a second slash, although "/a/b/" above stays as it is.
    EXPECT_EQ(IncludeTrailingSlash("/"), "//");
    EXPECT_EQ(IncludeTrailingSlash(""), "/");
    EXPECT_EQ(ExtractFileDir("/a/b/file.log"), "/a/b");
    EXPECT_EQ(ExtractFileDir("file.log"), "");
    EXPECT_TRUE(IsValidPath("/tmp"));
    EXPECT_FALSE(IsValidPath("/"));
    EXPECT_FALSE(IsValidPath("relative/dir"));
    EXPECT_EQ(GetExePath().back(), '/');
}

TEST_F(FileUtils, FilesComeAndGo) {
    EXPECT_FALSE(FileExists(Path("a.txt")));
    EXPECT_FALSE(FileExists(dir_));  // a folder is not a file
    Write("a.txt", "12345");
    EXPECT_TRUE(FileExists(Path("a.txt")));
    EXPECT_EQ(GetFileSizeByName(Path("a.txt")), 5);
    // A pattern is accepted too; a.txt is its one match at this point.
    EXPECT_EQ(GetFileSizeByName(Path("*.txt")), 5);
    EXPECT_EQ(GetFileSizeByName(Path("*.none")), 0);

    // An existing file is emptied, not refused: its size goes from 5 to 0.
    EXPECT_TRUE(CreateEmptyFile(Path("a.txt")));
    EXPECT_EQ(GetFileSizeByName(Path("a.txt")), 0);
    EXPECT_FALSE(CreateEmptyFile(Path("missing/x.txt")));

    Write("b.txt", "b");
    // The refusal must leave a.txt in place, as the next rename needs it.
    EXPECT_FALSE(RenameFile(Path("a.txt"), Path("b.txt")));  // target exists
    EXPECT_TRUE(RenameFile(Path("a.txt"), Path("c.txt")));
    EXPECT_FALSE(FileExists(Path("a.txt")));

    // The target comes first and the source second. Missing target folders are made, unlike in
    // CreateEmptyFile above.
    EXPECT_TRUE(CopyFileTo(Path("deep/er/copy.txt"), Path("b.txt")));
    Write("b.txt", "bb");
    EXPECT_TRUE(CopyFileTo(Path("deep/er/copy.txt"), Path("b.txt")));  // replaces
    // The source grew from 1 byte to 2 between the copies, so 2 proves the replacement.
    EXPECT_EQ(GetFileSizeByName(Path("deep/er/copy.txt")), 2);
    EXPECT_FALSE(CopyFileTo(Path("x.txt"), Path("none.txt")));

    EXPECT_TRUE(DeleteFileIfExists(Path("b.txt")));
    EXPECT_FALSE(DeleteFileIfExists(Path("b.txt")));
}

TEST_F(FileUtils, ForceDirectoriesMakesEveryLevel) {
    EXPECT_TRUE(ForceDirectories(Path("x/y/z")));
    EXPECT_TRUE(fs::is_directory(Path("x/y/z")));
    EXPECT_TRUE(ForceDirectories(Path("x/y/z/")));  // already there
    Write("file", "");
    // A plain file stands where a parent folder is needed.
    EXPECT_FALSE(ForceDirectories(Path("file/sub")));
}

TEST_F(FileUtils, DeleteDirectoryTakesFilesButDoesNotDescend) {
    ForceDirectories(Path("day"));
    Write("day/a.log", "a");
    Write("day/b.log", "b");
    DeleteDirectory(Path("day"));
    EXPECT_FALSE(fs::exists(Path("day")));

    ForceDirectories(Path("nested/inner"));
    Write("nested/a.log", "a");
    DeleteDirectory(Path("nested"));
    EXPECT_FALSE(fs::exists(Path("nested/a.log")));
    EXPECT_TRUE(fs::exists(Path("nested/inner")));  // a sub-folder keeps it
}

TEST_F(FileUtils, DirectoryListing) {
    Write("one", "");
    ForceDirectories(Path("two"));
    EXPECT_EQ(OpenDirectory(Path("none")), nullptr);
    DirectoryHandle* h = OpenDirectory(dir_);
    ASSERT_NE(h, nullptr);
    // A set, because directory entries come in no fixed order.
    std::set<std::string> names;
    std::string name;
    while (ReadDirectory(h, name)) names.insert(name);
    // Reading on past the end keeps giving false.
    EXPECT_FALSE(ReadDirectory(h, name));
    CloseDirectory(h);
    // The "." and ".." entries are reported too, so a caller walking a tree must skip them.
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "one", "two"}));
}

TEST_F(FileUtils, ReadIniStringReadsWholeValues) {
    // Long enough to show a value cut off by a small fixed buffer, such as one of 256 bytes.
    std::string longValue(400, 'v');
    Write("c.ini", "[BaseInfo]\nRunMode = \"1\" \nLong=" + longValue + "\n");
    // The spaces around "=", the quotes and the trailing space are not part of the value.
    EXPECT_EQ(ReadIniString("RunMode", "0", "BaseInfo", Path("c.ini")), "1");
    EXPECT_EQ(ReadIniString("Long", "", "BaseInfo", Path("c.ini")), longValue);
    EXPECT_EQ(ReadIniString("Missing", "def", "BaseInfo", Path("c.ini")), "def");
    // The key exists, but under another section, so the default is returned.
    EXPECT_EQ(ReadIniString("RunMode", "def", "Other", Path("c.ini")), "def");
    EXPECT_EQ(ReadIniString("RunMode", "def", "BaseInfo", Path("none.ini")), "def");
}

}  // namespace
