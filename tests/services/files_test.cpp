#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "services/files.h"
#include "test_support.h"

namespace qv {
namespace {

using test::FileSizeLimit;
using test::ProgramFolderFixture;
using test::ReadBytes;
using test::WriteBytes;

TEST(ProgramFolder, EndsInExactlyOneSeparator)
{
    SetProgramFolderForTesting("/data/tool");
    EXPECT_EQ(GetProgramFolder(), "/data/tool/");
    SetProgramFolderForTesting("/");
    EXPECT_EQ(GetProgramFolder(), "/");
    SetProgramFolderForTesting({});
}

TEST(ProgramFolder, IsTheRunningProgramsFolder)
{
    const std::string folder = GetProgramFolder();
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(folder, exe.parent_path().string() + "/");
}

TEST(ReadWholeFile, EveryByteComesBackInOrder)
{
    ProgramFolderFixture folder;
    WriteBytes(folder.Path("all"), test::AllBytes());
    WriteBytes(folder.Path("empty"), "");
    std::string text = "old";
    ASSERT_TRUE(ReadWholeFile(folder.Path("all"), text));
    EXPECT_EQ(text, test::AllBytes());
    ASSERT_TRUE(ReadWholeFile(folder.Path("empty"), text));
    EXPECT_EQ(text, "");
}

TEST(ReadWholeFile, FailuresKeepTheTextAndGiveTheReason)
{
    ProgramFolderFixture folder;
    test::MakeFolder(folder.Path("sub"));
    WriteBytes(folder.Path("plain"), "x");
    const struct {
        const char *what;
        std::string name;
    } cases[] = {
        {"missing", folder.Path("missing.kba")},
        {"a folder", folder.Path("sub")},
        {"under a regular file", folder.Path("plain/inner.kba")},
        {"a name too long", folder.Path(std::string(300, 'n'))},
        {"a FIFO, which would wait for a writer", folder.Path("pipe")},
        {"a device that never ends", "/dev/zero"},
    };
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    for (const auto &c : cases) {
        std::string text = "kept";
        const FileStatus status = ReadWholeFile(c.name, text);
        EXPECT_FALSE(status) << c.what;
        EXPECT_FALSE(status.reason.empty()) << c.what;
        EXPECT_EQ(text, "kept") << c.what;
    }
}

TEST(ReadWholeFile, TellsAMissingFileFromOneThatCannotBeRead)
{
    ProgramFolderFixture folder;
    test::MakeFolder(folder.Path("sub"));
    WriteBytes(folder.Path("plain"), "x");
    std::filesystem::create_symlink(folder.Path("nowhere"), folder.Path("broken"));
    const struct {
        std::string name;
        bool missing;
    } cases[] = {{folder.Path("missing"), true},
                 {folder.Path("plain/inner"), true},
                 {folder.Path(std::string(300, 'n')), true},
                 {folder.Path("sub"), false},
                 {folder.Path("broken"), false}};
    for (const auto &c : cases) {
        std::string text;
        const FileStatus status = ReadWholeFile(c.name, text);
        EXPECT_FALSE(status) << c.name;
        EXPECT_EQ(status.missing, c.missing) << c.name;
    }
}

TEST(WriteWholeFile, WritesTheTextAndOneLineBreak)
{
    ProgramFolderFixture folder;
    const struct {
        const char *what;
        std::string text;
        std::string file;
    } cases[] = {
        {"empty", "", "\r\n"},
        {"ends in a line break", "a\r\n", "a\r\n\r\n"},
        {"every byte", test::AllBytes(), test::AllBytes() + "\r\n"},
        {"lone CR and LF kept", "a\rb\nc", "a\rb\nc\r\n"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteWholeFile(folder.Path("out"), c.text)) << c.what;
        EXPECT_EQ(ReadBytes(folder.Path("out")), c.file) << c.what;
    }
}

TEST(WriteWholeFile, ReplacesALongerFileWhole)
{
    ProgramFolderFixture folder;
    WriteBytes(folder.Path("out"), std::string(1000, 'x'));
    ASSERT_TRUE(WriteWholeFile(folder.Path("out"), "short"));
    EXPECT_EQ(ReadBytes(folder.Path("out")), "short\r\n");
    EXPECT_EQ(test::ListFolder(folder.Folder()), "out");
}

TEST(WriteWholeFile, KeepsTheFilesModeAndReplacesTheFileALinkNames)
{
    ProgramFolderFixture folder;
    WriteBytes(folder.Path("real"), "old");
    ::chmod(folder.Path("real").c_str(), 0640);
    std::filesystem::create_symlink(folder.Path("real"), folder.Path("link"));
    ASSERT_TRUE(WriteWholeFile(folder.Path("link"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link")));
    EXPECT_EQ(ReadBytes(folder.Path("real")), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(folder.Path("real").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(WriteWholeFile, ANameAtTheFileSystemsLimitCanBeWritten)
{
    ProgramFolderFixture folder;
    const std::string name = folder.Path(std::string(251, 'n') + ".mem");
    WriteBytes(name, "old");
    ASSERT_TRUE(WriteWholeFile(name, "new"));
    EXPECT_EQ(ReadBytes(name), "new\r\n");
    EXPECT_EQ(test::ListFolder(folder.Folder()), std::string(251, 'n') + ".mem");
}

TEST(WriteWholeFile, FailuresLeaveOldFilesWholeAndNoTemporaryFile)
{
    ProgramFolderFixture folder;
    test::MakeFolder(folder.Path("sub"));
    WriteBytes(folder.Path("plain"), "plain");
    const struct {
        const char *what;
        std::string name;
    } cases[] = {
        {"a folder in place of the file", folder.Path("sub")},
        {"a path under a regular file", folder.Path("plain/inner")},
        {"a folder that does not exist", folder.Path("nowhere/out")},
        {"a name the file system refuses", folder.Path(std::string(300, 'n'))},
    };
    for (const auto &c : cases) {
        const FileStatus status = WriteWholeFile(c.name, "new");
        EXPECT_FALSE(status) << c.what;
        EXPECT_FALSE(status.reason.empty()) << c.what;
    }
    EXPECT_EQ(ReadBytes(folder.Path("plain")), "plain");
    EXPECT_EQ(test::ListFolder(folder.Folder()), "plain sub");
    EXPECT_EQ(test::ListFolder(folder.Path("sub")), "");
}

TEST(WriteWholeFile, AWriteThatFailsMidwayKeepsTheOldFile)
{
    ProgramFolderFixture folder;
    WriteBytes(folder.Path("big"), "old content");
    FileStatus status;
    {
        FileSizeLimit limit(4096);
        status = WriteWholeFile(folder.Path("big"), std::string(100000, 'y'));
    }
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.reason.empty());
    EXPECT_EQ(ReadBytes(folder.Path("big")), "old content");
    EXPECT_EQ(test::ListFolder(folder.Folder()), "big");
}

TEST(WriteWholeFile, RefusesToReplaceAFifo)
{
    ProgramFolderFixture folder;
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(WriteWholeFile(folder.Path("pipe"), "x"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.Path("pipe")));
}

TEST(WriteWholeFiles, NoFileIsReplacedWhenOneCannotBeWritten)
{
    ProgramFolderFixture folder;
    WriteBytes(folder.Path("first"), "first old");
    test::MakeFolder(folder.Path("second"));
    std::string failed;
    const FileStatus status = WriteWholeFiles(
        {{folder.Path("first"), "first new"}, {folder.Path("second"), "second new"}}, &failed);
    EXPECT_FALSE(status);
    EXPECT_EQ(failed, folder.Path("second"));
    EXPECT_EQ(ReadBytes(folder.Path("first")), "first old");
    EXPECT_EQ(test::ListFolder(folder.Folder()), "first second");

    ASSERT_TRUE(WriteWholeFiles({{folder.Path("a"), "1"}, {folder.Path("b"), "2"}}, &failed));
    EXPECT_EQ(ReadBytes(folder.Path("a")), "1\r\n");
    EXPECT_EQ(ReadBytes(folder.Path("b")), "2\r\n");
}

TEST(ListFiles, ListsMatchingFilesOnly)
{
    ProgramFolderFixture folder;
    for (const char *name : {"Ann.mem.bak", "Notes.MEMO", ".mem", "Sam.mem", "Annmem", "Ann.me",
                             "mem.txt", "a[1].mem"})
        WriteBytes(folder.Path(name), "");
    test::MakeFolder(folder.Path("Old.mem"));
    std::vector<std::string> names = ListFiles(folder.Folder(), "*.mem*");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".mem", "Ann.mem.bak", "Notes.MEMO", "Sam.mem",
                                               "a[1].mem"}));
    EXPECT_TRUE(ListFiles(folder.Path("missing/"), "*").empty());
}

TEST(FileExists, OnlyExistingFilesTakenLiterally)
{
    ProgramFolderFixture folder;
    test::MakeFolder(folder.Path("Locations"));
    WriteBytes(folder.Path("Locations/beach.jpg"), "x");
    EXPECT_TRUE(FileExists(folder.Path("Locations/beach.jpg")));
    EXPECT_FALSE(FileExists(folder.Path("Locations/")));
    EXPECT_FALSE(FileExists(folder.Path("Locations")));
    EXPECT_FALSE(FileExists(folder.Path("Locations/*.jpg")));
    EXPECT_FALSE(FileExists(folder.Path("Locations/beach.jpg/")));
    EXPECT_FALSE(FileExists(folder.Path("missing/beach.jpg")));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace qv
