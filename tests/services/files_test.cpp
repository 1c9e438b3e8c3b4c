#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/descriptor.h"
#include "services/files.h"
#include "services/memory.h"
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

TEST(ReadWholeFile, RefusesAFileTooLargeToHoldBeforeReadingIt)
{
    ProgramFolderFixture folder;
    const std::string name = folder.Path("huge.kba");
    WriteBytes(name, "");
    ASSERT_EQ(::truncate(name.c_str(), off_t{1} << 40), 0);  // sparse: takes no disk
    std::string text = "kept";
    const FileStatus status = ReadWholeFile(name, text);
    EXPECT_FALSE(status);
    EXPECT_TRUE(status.reason.starts_with("File too large (1,099,511,627,776 bytes)"))
        << status.reason;
    EXPECT_EQ(text, "kept");
}

TEST(CheckTextFits, WeighsTheBytesAndTheLinesAgainstTheFreeMemory)
{
    constexpr std::uint64_t MB = 1u << 20;
    const struct {
        const char *what;
        std::uint64_t fileSize, shownBytes, lineBreaks, available;
        const char *reason;  // empty when the text fits
    } cases[] = {
        {"empty text", 0, 0, 0, MB, ""},
        {"long lines", 100 * MB, 100 * MB, 10, 1024 * MB, ""},
        {"too many bytes", 200 * MB, 200 * MB, 0, 1024 * MB,
         "File too large (209,715,200 bytes): showing it needs about 1,401 MB of memory, and "
         "1,024 MB are free"},
        {"too many lines, the file's own size given", MB, 10 * MB, 5 * MB, 1024 * MB,
         "File too large (1,048,576 bytes): showing it needs about 1,071 MB of memory, and "
         "1,024 MB are free"},
        {"more characters than a text area holds", std::uint64_t{3} << 30, std::uint64_t{3} << 30,
         0, ~std::uint64_t{0},
         "File too large (3,221,225,472 bytes): a text area holds at most 2,147,483,646 "
         "characters"},
    };
    for (const auto &c : cases) {
        const FileStatus status =
            CheckTextFits(c.fileSize, c.shownBytes, c.lineBreaks, c.available);
        EXPECT_EQ(status.ok, *c.reason == '\0') << c.what;
        EXPECT_EQ(status.reason, c.reason) << c.what;
    }
    EXPECT_GT(AvailableMemory(), 0u);
}

TEST(CountLineBreaks, CountsPairsAndLoneBreaksOnce)
{
    const struct {
        std::string_view text;
        std::uint64_t breaks;
    } cases[] = {{"", 0},
                 {"abc", 0},
                 {"\r\n", 1},
                 {"\r", 1},
                 {"\n", 1},
                 {"\r\r\n", 2},
                 {"a\r\nb\nc\rd\n\r", 5}};
    for (const auto &c : cases) EXPECT_EQ(CountLineBreaks(c.text), c.breaks) << c.text;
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

TEST(WriteWholeFile, AReplacedFileKeepsItsModeOwnerAndGroup)
{
    ProgramFolderFixture folder;
    const std::string name = folder.Path("facts.kba");
    WriteBytes(name, "old");
    // Run as root, the file is another user's: the save keeps that owner.
    test::GiveToUnprivilegedUser(name, 0604);
    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    ASSERT_TRUE(WriteWholeFile(name, "new"));
    EXPECT_EQ(ReadBytes(name), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(info.st_uid, before.st_uid);
    EXPECT_EQ(info.st_gid, before.st_gid);
    if (!test::RunsAsRoot()) GTEST_SKIP() << "not run without root: keeping another user's owner";
    EXPECT_EQ(info.st_uid, test::kUnprivilegedUser);
}

// Root may write any file: the user here is an unprivileged one, in a folder
// of the user's own, so that only the check of the file's own permission can
// stop a rename over it.
TEST(WriteWholeFile, NeverReplacesAFileTheUserMayNotWrite)
{
    const struct {
        const char *what;
        bool usersOwn;
        mode_t mode;
        const char *outcome;
    } cases[] = {
        {"a read-only file", true, 0444, "Permission denied"},
        {"a file the user may not even read", true, 0000, "Permission denied"},
        {"another user's file", false, 0644, "Permission denied"},
        {"the user's own writable file", true, 0640, "saved"},
    };
    std::string notRun;
    for (const auto &c : cases) {
        // Only root can give a file to another user.
        if (!c.usersOwn && !test::RunsAsRoot()) {
            notRun += std::string(notRun.empty() ? "" : ", ") + c.what;
            continue;
        }
        ProgramFolderFixture folder;
        test::GiveToUnprivilegedUser(folder.Folder(), 0755);
        const std::string name = folder.Path("facts.kba");
        WriteBytes(name, "old");
        if (c.usersOwn)
            test::GiveToUnprivilegedUser(name, c.mode);
        else
            ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(name.c_str(), &before), 0);

        const std::optional<std::string> outcome = test::RunAsUnprivilegedUser([&] {
            const FileStatus status = WriteWholeFile(name, "new");
            return status ? std::string("saved") : status.reason;
        });
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_EQ(*outcome, c.outcome) << c.what;
        EXPECT_EQ(ReadBytes(name), *outcome == "saved" ? "new\r\n" : "old") << c.what;
        EXPECT_EQ(test::ListFolder(folder.Folder()), "facts.kba") << c.what;
        struct stat after {};
        ASSERT_EQ(::stat(name.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
    }
    if (!notRun.empty()) GTEST_SKIP() << "not run without root: " << notRun;
}

// A save through a link writes into the file that the link names, and the
// link stays; a link loop is reported and nothing changes.
TEST(WriteWholeFile, ALinkSavesIntoTheFileItNames)
{
    const struct {
        const char *what;
        std::vector<std::pair<const char *, const char *>> links;  // name, what it names
        const char *saved;   // the file that gets the text, or nullptr for a failure
        const char *reason;  // on failure
    } cases[] = {
        {"a link to a file", {{"link", "real"}}, "real", ""},
        {"a link to a link", {{"link", "middle"}, {"middle", "real"}}, "real", ""},
        {"a link into a folder", {{"link", "sub/inner"}}, "sub/inner", ""},
        {"a link to a file not there yet", {{"link", "made"}}, "made", ""},
        {"a link loop",
         {{"link", "loop"}, {"loop", "link"}},
         nullptr,
         "Too many levels of symbolic links"},
    };
    for (const auto &c : cases) {
        ProgramFolderFixture folder;
        WriteBytes(folder.Path("real"), "old");
        test::MakeFolder(folder.Path("sub"));
        WriteBytes(folder.Path("sub/inner"), "old");
        for (const auto &[link, named] : c.links)
            std::filesystem::create_symlink(named, folder.Path(link));
        const std::string before = test::ListFolder(folder.Folder());

        const FileStatus status = WriteWholeFile(folder.Path("link"), "new");
        EXPECT_EQ(status.ok, c.saved != nullptr) << c.what;
        EXPECT_EQ(status.reason, c.reason) << c.what;
        if (c.saved) {
            EXPECT_EQ(ReadBytes(folder.Path(c.saved)), "new\r\n") << c.what;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link"))) << c.what;
        const std::string expected =
            c.saved && std::string_view(c.saved) == "made" ? "link made real sub" : before;
        EXPECT_EQ(test::ListFolder(folder.Folder()), expected) << c.what;
    }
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

// The second file fails to take its old file's place: the first, already in
// place, is put back as it was (or taken away again when it is new).
TEST(WriteWholeFiles, AFailedCommitPutsBackTheFilesAlreadyCommitted)
{
    for (const bool firstExisted : {true, false}) {
        ProgramFolderFixture folder;
        if (firstExisted) WriteBytes(folder.Path("Ann.qas"), "questions old");
        WriteBytes(folder.Path("Ann.mem"), "memory old");
        FailCommitForTesting(1, EBUSY);
        std::string failed;
        const FileStatus status = WriteWholeFiles(
            {{folder.Path("Ann.qas"), "questions new"}, {folder.Path("Ann.mem"), "memory new"}},
            &failed);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.reason, "Device or resource busy");
        EXPECT_EQ(failed, folder.Path("Ann.mem"));
        EXPECT_EQ(test::ListFolder(folder.Folder()), firstExisted ? "Ann.mem Ann.qas" : "Ann.mem");
        if (firstExisted) {
            EXPECT_EQ(ReadBytes(folder.Path("Ann.qas")), "questions old");
        }
        EXPECT_EQ(ReadBytes(folder.Path("Ann.mem")), "memory old");
    }
}

// Saves of 200 MB killed at random moments while they write. The file is
// always the old one or the new one, whole; and once the next save into the
// folder is done, nothing else is left, also where temporary files have names
// from the start and killed saves leave them behind.
TEST(WriteWholeFile, KilledSavesLeaveNothingAfterTheNextSave)
{
    const std::string big(200u << 20, 'x');
    std::mt19937 random(5);
    for (const bool named : {false, true}) {
        ProgramFolderFixture folder;
        const std::string name = folder.Path("big.kba");
        WriteBytes(name, "old");
        UseNamedTemporaryFilesForTesting(named);
        int killedWhileSaving = 0;
        bool leftBehind = false;  // a killed save left a file that the next one removes
        for (int kill = 0; kill < 12; ++kill) {
            const pid_t child = ::fork();
            if (child == 0) ::_exit(WriteWholeFile(name, big) ? 0 : 1);
            ::usleep(static_cast<useconds_t>(random() % 150000));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) ++killedWhileSaving;
            const auto size = std::filesystem::file_size(name);
            EXPECT_TRUE(size == 3 || size == big.size() + 2) << size;
            leftBehind |= test::ListFolder(folder.Folder()) != "big.kba";
        }
        EXPECT_GT(killedWhileSaving, 6);
        EXPECT_EQ(leftBehind, named);

        ASSERT_TRUE(WriteWholeFile(name, "final"));
        UseNamedTemporaryFilesForTesting(false);
        EXPECT_EQ(test::ListFolder(folder.Folder()), "big.kba") << "named: " << named;
        EXPECT_EQ(ReadBytes(name), "final\r\n");
    }
}

// The removal of what killed saves left behind spares a temporary file that a
// running save holds, and every file whose name is not quite a temporary one.
TEST(WriteWholeFile, SparesTheTemporaryFileOfARunningSave)
{
    ProgramFolderFixture folder;
    for (const char *name :
         {".qvsave.Held01", ".qvsave.Stale1", ".qvsave.Short", "x.qvsave.Other1"})
        WriteBytes(folder.Path(name), "left");
    const Descriptor held(::open(folder.Path(".qvsave.Held01").c_str(), O_RDONLY));
    ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
    ASSERT_TRUE(WriteWholeFile(folder.Path("a.kba"), "x"));
    EXPECT_EQ(test::ListFolder(folder.Folder()),
              ".qvsave.Held01 .qvsave.Short a.kba x.qvsave.Other1");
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
