/*
 * Tests the file service from outside: the program folder, reading whole files within their
 * limits, the memory check before text is shown, line-break counting, and saving one or several
 * files so that a failure or a kill leaves the old contents whole. Each test makes its own scratch
 * folder through ProgramFolderFixture. Results are checked by reading bytes back and by listing
 * the folder, so a save must leave no stray files behind. Testing hooks switch saves between
 * unnamed and named temporary files, with or without hard links, or make one commit fail. Cases
 * that need root to hand files to an unprivileged user are skipped without it, after the rest have
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// The folder is always given back with one trailing slash: "/data/tool" gains one, while "/" is
// already a folder and stays as it is.
TEST(ProgramFolder, EndsInExactlyOneSeparator)
{
    SetProgramFolderForTesting("/data/tool");
    EXPECT_EQ(GetProgramFolder(), "/data/tool/");
    SetProgramFolderForTesting("/");
    EXPECT_EQ(GetProgramFolder(), "/");
    // An empty value is set at the end because the next test reads the folder without setting one
    // and expects the running program's own folder.
    SetProgramFolderForTesting({});
}

TEST(ProgramFolder, IsTheRunningProgramsFolder)
{
    const std::string folder = GetProgramFolder();
    // On Linux, /proc/self/exe links to the running test binary, so its parent path plus a slash
    // is the folder the service must find by itself.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(folder, exe.parent_path().string() + "/");
}

TEST(ReadWholeFile, EveryByteComesBackInOrder)
{
    ProgramFolderFixture folder;
    WriteBytes(folder.Path("all"), test::AllBytes());
    WriteBytes(folder.Path("empty"), "");
    // The text starts as "old" so that both reads must replace it entirely rather than append,
    // including the read of the empty file.
    std::string text = "old";
    ASSERT_TRUE(ReadWholeFile(folder.Path("all"), text));
    EXPECT_EQ(text, test::AllBytes());
    ASSERT_TRUE(ReadWholeFile(folder.Path("empty"), text));
    EXPECT_EQ(text, "");
}

// Each failing name covers a different error: a missing name, a folder, a path through a regular
// file, a name longer than the file system allows, a FIFO that would block the read, and a device
// with no end. In every case the caller's text must stay untouched and a reason must be given.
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
    // The FIFO is made after the case table is built but before the loop runs, so the "pipe" case
    // finds a real FIFO.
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
    // 1 << 40 is 1,099,511,627,776 bytes, the size the reason must quote with thousands
    // separators; the read has to refuse on the size alone, because reading that many bytes could
    // not be held in memory.
    ASSERT_EQ(::truncate(name.c_str(), off_t{1} << 40), 0);  // sparse: takes no disk
    std::string text = "kept";
    const FileStatus status = ReadWholeFile(name, text);
    EXPECT_FALSE(status);
    EXPECT_TRUE(status.reason.starts_with("File too large (1,099,511,627,776 bytes)"))
        << status.reason;
    EXPECT_EQ(text, "kept");
}

// CheckTextFits takes the file size, the bytes that will be shown, the count of line breaks and
// the free memory, and returns either ok with no reason or a reason quoting the file's own size.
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
        // An empty reason string marks a case that must pass, so ok and an empty reason are
        // required together.
        EXPECT_EQ(status.ok, *c.reason == '\0') << c.what;
        EXPECT_EQ(status.reason, c.reason) << c.what;
    }
    // Only checks that the real free-memory query gives a nonzero figure; its value depends on the
    // machine.
    EXPECT_GT(AvailableMemory(), 0u);
}

// A CR directly followed by LF counts as one break, and any other CR or LF counts alone. "\r\r\n"
// is a lone CR and then a pair, so 2; "a\r\nb\nc\rd\n\r" is a pair, an LF, a CR, then LF and CR in
// the wrong order counting separately, so 5.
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

// The missing flag separates names that lead to nothing from names that exist but cannot be read.
// A missing name, a path through a regular file and an overlong name count as missing; a folder
// and a link whose target is absent do not.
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

// Every save appends exactly one CRLF, even to empty text or text that already ends in one, and
// leaves lone CRs and LFs inside the text as they are.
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
    // The listing shows only "out", so replacing a longer file leaves no temporary file beside it
    // and no tail of the old 1000 bytes.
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
    // Only the permission bits are compared, so 0604 must survive the save even though the
    // replacement is a new file put in place of the old one.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(info.st_uid, before.st_uid);
    EXPECT_EQ(info.st_gid, before.st_gid);
    // The owner and group checks above pass trivially when the test does not run as root, since
    // the file could not be given away; only under root does the owner check below show that
    // another user's owner was kept.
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
    // Collects the cases that need root and could not run, so the skip at the end names them after
    // the other cases have run.
    std::string notRun;
    for (const auto &c : cases) {
        // Only root can give a file to another user.
        if (!c.usersOwn && !test::RunsAsRoot()) {
            notRun += std::string(notRun.empty() ? "" : ", ") + c.what;
            continue;
        }
        ProgramFolderFixture folder;
        // The unprivileged user owns the folder, so the folder's permissions would allow a rename
        // over the file; a refusal can therefore come only from the file's own permissions.
        test::GiveToUnprivilegedUser(folder.Folder(), 0755);
        const std::string name = folder.Path("facts.kba");
        WriteBytes(name, "old");
        if (c.usersOwn)
            test::GiveToUnprivilegedUser(name, c.mode);
        else
            ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(name.c_str(), &before), 0);

        // The save runs as the unprivileged user and returns "saved" or the failure reason; an
        // empty optional means the run as that user failed, which the assert below reports.
        const std::optional<std::string> outcome = test::RunAsUnprivilegedUser([&] {
            const FileStatus status = WriteWholeFile(name, "new");
            return status ? std::string("saved") : status.reason;
        });
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_EQ(*outcome, c.outcome) << c.what;
        // A refused save must leave the old three bytes; an allowed one writes the new text with
        // its CRLF. In both cases the folder holds only the file and its owner and mode are
        // unchanged.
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
        // Each pair is a link's name and the path it points to, made relative to the folder by
        // create_symlink.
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

        // Every case saves through the name "link"; the checks below require that it is still a
        // link afterwards, so the save writes the target rather than putting a regular file in the
        // link's place.
        const FileStatus status = WriteWholeFile(folder.Path("link"), "new");
        EXPECT_EQ(status.ok, c.saved != nullptr) << c.what;
        EXPECT_EQ(status.reason, c.reason) << c.what;
        if (c.saved) {
            EXPECT_EQ(ReadBytes(folder.Path(c.saved)), "new\r\n") << c.what;
        }
        EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link"))) << c.what;
        // Only the case whose target did not exist adds a file, "made", to the listing; every
        // other case must leave the folder exactly as it was before the save.
        const std::string expected =
            c.saved && std::string_view(c.saved) == "made" ? "link made real sub" : before;
        EXPECT_EQ(test::ListFolder(folder.Folder()), expected) << c.what;
    }
}

TEST(WriteWholeFile, ANameAtTheFileSystemsLimitCanBeWritten)
{
    ProgramFolderFixture folder;
    // 251 characters plus ".mem" make 255, the usual maximum length of one name on Linux file
    // systems, so the save must succeed without needing a longer name beside it.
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
    // The checks after the loop cover all four failures together: "plain" is unchanged, the folder
    // holds only what the test made, and "sub" is still empty, so no failed save left a temporary
    // file.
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
        // The limit lasts only for this block, so the reads and listing below run without it; the
        // 100000-byte text exceeds the 4096-byte limit and the write fails partway.
        FileSizeLimit limit(4096);
        status = WriteWholeFile(folder.Path("big"), std::string(100000, 'y'));
    }
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.reason.empty());
    // The old content must survive, so the partly written data never takes the old file's place.
    EXPECT_EQ(ReadBytes(folder.Path("big")), "old content");
    EXPECT_EQ(test::ListFolder(folder.Folder()), "big");
}

TEST(WriteWholeFile, RefusesToReplaceAFifo)
{
    ProgramFolderFixture folder;
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(WriteWholeFile(folder.Path("pipe"), "x"));
    // The FIFO must still be there as a FIFO after the refused save, not replaced by a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(folder.Path("pipe")));
}

TEST(WriteWholeFiles, NoFileIsReplacedWhenOneCannotBeWritten)
{
    ProgramFolderFixture folder;
    WriteBytes(folder.Path("first"), "first old");
    test::MakeFolder(folder.Path("second"));
    std::string failed;
    // "second" is a folder, so the pair cannot be saved; the out parameter names the file that
    // failed, and "first", which could have been written, must keep its old text.
    const FileStatus status = WriteWholeFiles(
        {{folder.Path("first"), "first new"}, {folder.Path("second"), "second new"}}, &failed);
    EXPECT_FALSE(status);
    EXPECT_EQ(failed, folder.Path("second"));
    EXPECT_EQ(ReadBytes(folder.Path("first")), "first old");
    EXPECT_EQ(test::ListFolder(folder.Folder()), "first second");

    // The same call then writes two new files together, each with the usual CRLF added.
    ASSERT_TRUE(WriteWholeFiles({{folder.Path("a"), "1"}, {folder.Path("b"), "2"}}, &failed));
    EXPECT_EQ(ReadBytes(folder.Path("a")), "1\r\n");
    EXPECT_EQ(ReadBytes(folder.Path("b")), "2\r\n");
}

// The second file fails to take its old file's place: the first, already in
// place, is put back as it was (or taken away again when it is new).
TEST(WriteWholeFiles, AFailedCommitPutsBackTheFilesAlreadyCommitted)
{
    // Runs once where the first file already existed and must get its old text back, and once
    // where it was new and must disappear again.
    for (const bool firstExisted : {true, false}) {
        ProgramFolderFixture folder;
        if (firstExisted) WriteBytes(folder.Path("Ann.qas"), "questions old");
        WriteBytes(folder.Path("Ann.mem"), "memory old");
        // Makes the commit of the second file fail with EBUSY, which the reason gives as "Device
        // or resource busy", after the first file has already taken its place.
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
    // The 200 MB text makes each save take long enough that a random delay of up to 150 ms usually
    // kills it partway; the fixed seed 5 makes the delays the same on every run.
    const std::string big(200u << 20, 'x');
    std::mt19937 random(5);
    for (const bool named : {false, true}) {
        ProgramFolderFixture folder;
        const std::string name = folder.Path("big.kba");
        WriteBytes(name, "old");
        // Without named temporary files a killed save should leave nothing; with them it leaves
        // files that only the next save removes, which leftBehind checks at the end.
        UseNamedTemporaryFilesForTesting(named);
        int killedWhileSaving = 0;
        bool leftBehind = false;  // a killed save left a file that the next one removes
        for (int kill = 0; kill < 12; ++kill) {
            const pid_t child = ::fork();
            // The child exits with status 0 or 1 from the save; a child that finished before the
            // kill is not counted as killed while saving.
            if (child == 0) ::_exit(WriteWholeFile(name, big) ? 0 : 1);
            ::usleep(static_cast<useconds_t>(random() % 150000));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) ++killedWhileSaving;
            const auto size = std::filesystem::file_size(name);
            // The file is either "old", 3 bytes, or the whole new text plus CRLF, never anything
            // in between.
            EXPECT_TRUE(size == 3 || size == big.size() + 2) << size;
            leftBehind |= test::ListFolder(folder.Folder()) != "big.kba";
        }
        // More than half of the 12 saves must have been killed while running, so the test really
        // exercises interrupted saves.
        EXPECT_GT(killedWhileSaving, 6);
        EXPECT_EQ(leftBehind, named);

        // The final save must remove whatever the killed saves left, so only big.kba remains, with
        // the final text.
        ASSERT_TRUE(WriteWholeFile(name, "final"));
        UseNamedTemporaryFilesForTesting(false);
        EXPECT_EQ(test::ListFolder(folder.Folder()), "big.kba") << "named: " << named;
        EXPECT_EQ(ReadBytes(name), "final\r\n");
    }
}

// What a file system may lack: unnamed files, hard links.
struct SaveMode {
    const char *what;
    bool namedFiles;
    bool noHardLinks;
};
// Four combinations, covering each of the two missing features on its own and both together.
constexpr SaveMode kSaveModes[] = {{"unnamed files, hard links", false, false},
                                   {"named files", true, false},
                                   {"no hard links", false, true},
                                   {"named files, no hard links", true, true}};

// Switches both hooks on construction and turns both off in the destructor, so the default save
// comes back when the object goes out of scope.
class SaveModeHooks {
public:
    explicit SaveModeHooks(const SaveMode &mode)
    {
        UseNamedTemporaryFilesForTesting(mode.namedFiles);
        UseNoHardLinksForTesting(mode.noHardLinks);
    }
    ~SaveModeHooks()
    {
        UseNamedTemporaryFilesForTesting(false);
        UseNoHardLinksForTesting(false);
    }
};

// A save of two files killed right after each change that it makes to file
// names, and the settling of it killed the same way: once settled, both files
// are old or both new, and nothing else is left.
TEST(WriteWholeFiles, AKillAtEveryChangeLeavesAllOldOrAllNewOnceSettled)
{
    for (const SaveMode &mode : kSaveModes) {
        for (const bool secondExisted : {true, false}) {
            const SaveModeHooks hooks(mode);
            int saveKills = 0;
            bool saveEnded = false;
            // k is the change after which the save is killed, counting up until the save finishes
            // without being killed at all.
            for (int k = 1; !saveEnded; ++k) {
                bool settleEnded = false;
                // j is the change after which the settling is killed; j of 0 kills no settling.
                // The loop ends once a settling finishes unkilled or the save itself was not
                // killed.
                for (int j = 0; !settleEnded && !saveEnded; ++j) {
                    ProgramFolderFixture folder;
                    const std::string a = folder.Path("Ann.qas"), b = folder.Path("Ann.mem");
                    WriteBytes(a, "a old");
                    if (secondExisted) WriteBytes(b, "b old");
                    // KilledAfterChange returns true when it killed the work after change k, so
                    // saveEnded is true only when the save ran to the end.
                    saveEnded = !test::KilledAfterChange(k, [&] {
                        WriteWholeFiles({{a, "a new"}, {b, "b new"}}, nullptr);
                    });
                    settleEnded = j > 0 && !test::KilledAfterChange(j, [&] {
                                      FinishInterruptedSave({a, b});
                                  });
                    // After any killed settling, a full settling must still succeed and bring both
                    // files to one consistent state.
                    ASSERT_TRUE(FinishInterruptedSave({a, b}));
                    const std::string first = ReadBytes(a);
                    const std::string second = test::PathExists(b) ? ReadBytes(b) : "none";
                    const bool allNew = first == "a new\r\n" && second == "b new\r\n";
                    const bool allOld =
                        first == "a old" && second == (secondExisted ? "b old" : "none");
                    const std::string row = std::string(mode.what) +
                                            ", save killed after change " + std::to_string(k) +
                                            ", settling after " + std::to_string(j);
                    EXPECT_TRUE(allNew || allOld) << row << ": " << first << " / " << second;
                    // The second file exists afterwards if it existed before or if the new state
                    // won; only an all-old state with no earlier second file leaves Ann.qas alone.
                    EXPECT_EQ(test::ListFolder(folder.Folder()),
                              secondExisted || allNew ? "Ann.mem Ann.qas" : "Ann.qas")
                        << row;
                    // A save that was never killed must have left both new files.
                    if (saveEnded) EXPECT_TRUE(allNew) << row;
                }
                // Counts only the values of k at which the save was killed, so the count is the
                // number of changes the save made.
                saveKills += !saveEnded;
            }
            // Two names, the record, two old files kept and two put in place,
            // two old files and the record removed; named files add two more.
            EXPECT_GE(saveKills, secondExisted ? 9 : 7) << mode.what;
        }
    }
}

// In a sticky folder, the user's first file and another user's second one,
// which the user may write but not replace: the save fails at the second and
// both old files stay, with nothing else.
TEST(WriteWholeFiles, APairWhoseSecondFileCannotBeReplacedLeavesBothOldFiles)
{
    // Giving the second file a different owner than the saving user needs root.
    if (!test::RunsAsRoot()) GTEST_SKIP() << "not run without root: another user's file";
    for (const SaveMode &mode : kSaveModes) {
        ProgramFolderFixture folder;
        // 01777 lets every user write in the folder but, with the sticky bit, remove or rename
        // only their own files, so the second file can be written but not replaced.
        ASSERT_EQ(::chmod(folder.Folder().c_str(), 01777), 0);
        const std::string first = folder.Path("S.qas"), second = folder.Path("S.mem");
        WriteBytes(first, "first old");
        WriteBytes(second, "second old");
        test::GiveToUnprivilegedUser(first, 0644);
        // Root owns the second file; 0666 lets the unprivileged user write it, but the sticky
        // folder still refuses replacing it, which gives "Operation not permitted".
        ASSERT_EQ(::chmod(second.c_str(), 0666), 0);
        const SaveModeHooks hooks(mode);
        const std::optional<std::string> outcome = test::RunAsUnprivilegedUser([&] {
            std::string failed;
            const FileStatus status =
                WriteWholeFiles({{first, "first new"}, {second, "second new"}}, &failed);
            return status ? std::string("saved") : failed + ": " + status.reason;
        });
        EXPECT_EQ(outcome, second + ": Operation not permitted") << mode.what;
        EXPECT_EQ(ReadBytes(first), "first old") << mode.what;
        EXPECT_EQ(ReadBytes(second), "second old") << mode.what;
        EXPECT_EQ(test::ListFolder(folder.Folder()), "S.mem S.qas") << mode.what;
    }
}

// A save killed, then the next save of the same file: it removes what the
// killed one left and nothing else. Not the user's own files named like a
// temporary one, nor a file under a lock, nor what a killed save of another
// file left, nor a named new file that a running save holds or that another
// user owns.
TEST(WriteWholeFile, TheNextSaveRemovesOnlyWhatAKilledSaveOfTheSameFileLeft)
{
    ProgramFolderFixture folder;
    // kSaveModes[1] is named files with hard links, so a killed save leaves named files for the
    // next save to find.
    const SaveModeHooks hooks(kSaveModes[1]);  // killed saves leave named files
    const std::string a = folder.Path("a.kba"), b = folder.Path("b.kba");
    WriteBytes(a, "a old");
    WriteBytes(b, "b old");
    // Killed once its named file (the first change) and its record (the
    // second) stand.
    ASSERT_TRUE(test::KilledAfterChange(2, [&] { WriteWholeFile(b, "b new"); }));
    // Records what b's killed save left, so a's leftovers can be told apart by name below.
    const std::string ofB = test::ListFolder(folder.Folder());
    ASSERT_TRUE(test::KilledAfterChange(2, [&] { WriteWholeFile(a, "a new"); }));
    std::string killedNewFile;  // of a.kba: ".qvsave.", 16 characters, ".", 6 more
    for (const auto &entry : std::filesystem::directory_iterator(folder.Folder())) {
        const std::string name = entry.path().filename().string();
        // A new name that is not part of b's listing and is 31 characters long, 8 + 16 + 1 + 6, is
        // a's named new file.
        if (ofB.find(name) == std::string::npos && name.size() == 31) killedNewFile = name;
    }
    ASSERT_FALSE(killedNewFile.empty()) << test::ListFolder(folder.Folder());
    // Dropping the last six characters leaves the 25-character part shared by a's leftovers:
    // ".qvsave.", 16 characters and a dot. Names made from it with six more characters look like
    // what a killed save of a.kba would leave.
    const std::string sameFile = killedNewFile.substr(0, killedNewFile.size() - 6);
    for (const std::string name : {std::string(".qvsave.backup"), std::string(".qvsave.Stale1"),
                                   sameFile + "Held01", sameFile + "Other1"})
        WriteBytes(folder.Path(name), "my notes");
    const bool root = test::RunsAsRoot();
    if (root) test::GiveToUnprivilegedUser(folder.Path(sameFile + "Other1"), 0600);
    const Descriptor held(::open(folder.Path(sameFile + "Held01").c_str(), O_RDONLY));
    // An exclusive flock on Held01 makes it look like a file a running save holds, so the next
    // save must leave it.
    ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
    std::string expected = test::ListFolder(folder.Folder());
    for (const std::string &left : {" " + killedNewFile, " " + sameFile.substr(0, 24)})
        expected.erase(expected.find(left), left.size());  // and the record
    // Without root, Other1 stays the user's own file and is removed like any leftover; its entry
    // in the listing is a space plus 25 + 6 characters, sameFile.size() + 7.
    if (!root) expected.erase(expected.find(" " + sameFile + "Other1"), sameFile.size() + 7);

    ASSERT_TRUE(WriteWholeFile(a, "a new"));
    EXPECT_EQ(ReadBytes(a), "a new\r\n");
    EXPECT_EQ(test::ListFolder(folder.Folder()), expected);
    if (!root) GTEST_SKIP() << "not run without root: another user's file";
}

// On a file system without unnamed files, the new file may be opened by its
// name from the instant it is made: only its user may open it then.
TEST(WriteWholeFile, ANamedNewFileIsTheUsersAloneFromTheStart)
{
    ProgramFolderFixture folder;
    const SaveModeHooks hooks(kSaveModes[1]);
    const std::string name = folder.Path("facts.kba");
    WriteBytes(name, "old");
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    // A umask of 0 during the save shows that the 0600 mode comes from the save itself, not from a
    // restrictive umask.
    const mode_t mask = ::umask(0);
    // Killed after its first change, the save leaves only its named new file, whose mode the loop
    // below checks.
    ASSERT_TRUE(test::KilledAfterChange(1, [&] { WriteWholeFile(name, "new"); }));
    ::umask(mask);
    int newFiles = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.Folder())) {
        if (entry.path().filename() == "facts.kba") continue;
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << entry.path();
        ++newFiles;
    }
    // Exactly one file other than facts.kba must exist, the killed save's new file; the save that
    // follows removes it.
    EXPECT_EQ(newFiles, 1);
    ASSERT_TRUE(WriteWholeFile(name, "new"));
    EXPECT_EQ(test::ListFolder(folder.Folder()), "facts.kba");
}

// The program ignores the signal of the file-size limit, as its main() does:
// a save beyond the limit fails with its reason, and the program goes on.
TEST(WriteWholeFile, AFileSizeLimitFailsTheSaveAndTheProgramGoesOn)
{
    ProgramFolderFixture folder;
    const std::string name = folder.Path("big.kba");
    WriteBytes(name, "old");
    const test::ChildOutcome outcome = test::RunInChildProcess([&] {
        // The child's signal starts at its default action, which kills a process that writes past
        // the limit, so a signal of 0 in the outcome shows that IgnoreFileSizeSignal took effect.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1 << 20;
        // If the limit cannot be set the child reports "no limit", which fails the output check
        // rather than passing silently.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        IgnoreFileSizeSignal();
        // 10 MB against a 1 MB limit makes the write fail; the expected reason "File too large" is
        // the system's text for EFBIG.
        const FileStatus status = WriteWholeFile(name, std::string(10 << 20, 'x'));
        return status ? std::string("saved") : status.reason;
    });
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.output, "File too large");
    EXPECT_EQ(ReadBytes(name), "old");
    // The parent sees the old three bytes and no leftovers after the child's failed save.
    EXPECT_EQ(test::ListFolder(folder.Folder()), "big.kba");
}

// An access list as the system stores it: version 2, then each entry's tag,
// permissions and user or group.
std::string AccessList(
    std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries)
{
    std::string value;
    const auto append = [&](auto number) {
        // Appends each number's bytes in the machine's own byte order: four for the version and
        // ids, two for tags and permissions.
        value.append(reinterpret_cast<const char *>(&number), sizeof number);
    };
    append(std::uint32_t{2});
    for (const auto &[tag, permissions, id] : entries) {
        append(tag);
        append(permissions);
        append(id);
    }
    return value;
}
// Tags for the owner, a named user, the owning group, the mask and all others; kNoId is passed as
// the id for every entry that names no particular user.
constexpr std::uint16_t kOwner = 0x01, kUser = 0x02, kGroup = 0x04, kMask = 0x10, kOthers = 0x20;
constexpr std::uint32_t kNoId = 0xffffffff;

std::optional<std::string> Attribute(const std::string &path, const char *name)
{
    // 256 bytes hold every value these tests set: a five-entry list is 4 + 5 × 8 = 44 bytes. A
    // longer value makes getxattr fail, which also gives nullopt.
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    return value;
}

// A 0640 file that the access list lets nobody write, with an extended
// attribute: after a save, all three are as they were, and nobody may still
// write it. A file without an access list in a folder whose files get one
// keeps having none.
TEST(WriteWholeFile, AReplacedFileKeepsItsAccessListAndExtendedAttributes)
{
    ProgramFolderFixture folder;
    // 0711 lets the unprivileged user reach the file through the folder without being able to list
    // it.
    ASSERT_EQ(::chmod(folder.Folder().c_str(), 0711), 0);
    const std::string name = folder.Path("facts.kba");
    WriteBytes(name, "old");
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    const std::string note = "my note";
    const std::string list = AccessList({{kOwner, 6, kNoId},
                                         {kUser, 6, test::kUnprivilegedUser},
                                         {kGroup, 4, kNoId},
                                         {kMask, 6, kNoId},
                                         {kOthers, 0, kNoId}});
    // File systems without extended attributes or access lists make the test skip rather than
    // fail, with the system's reason in the message.
    if (::setxattr(name.c_str(), "user.note", note.data(), note.size(), 0) != 0 ||
        ::setxattr(name.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << folder.Folder()
                     << " keeps no extended attributes or access lists: " << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);

    ASSERT_TRUE(WriteWholeFile(name, "new"));
    EXPECT_EQ(ReadBytes(name), "new\r\n");
    EXPECT_EQ(Attribute(name, "user.note"), note);
    EXPECT_EQ(Attribute(name, "system.posix_acl_access"), list);
    struct stat after {};
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    // Comparing the whole st_mode checks the file type and every permission bit, including the
    // group bits that an access list ties to its mask.
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (test::RunsAsRoot()) {
        // As the unprivileged user, opening for writing must succeed, as the list's entry for that
        // user grants; the descriptor closes when the temporary object is destroyed.
        const std::optional<std::string> opened = test::RunAsUnprivilegedUser([&] {
            return std::string(Descriptor(::open(name.c_str(), O_WRONLY)).IsOpen() ? "writes"
                                                                                   : "refused");
        });
        EXPECT_EQ(opened, "writes");
    }

    const std::string plain = folder.Path("plain.kba");
    WriteBytes(plain, "old");
    const std::string inherited = AccessList({{kOwner, 7, kNoId},
                                              {kUser, 7, test::kUnprivilegedUser},
                                              {kGroup, 5, kNoId},
                                              {kMask, 7, kNoId},
                                              {kOthers, 5, kNoId}});
    // A default list on the folder would be given to any file newly made there, so the save's new
    // file must not keep an inherited list that plain.kba never had.
    ASSERT_EQ(::setxattr(folder.Folder().c_str(), "system.posix_acl_default", inherited.data(),
                         inherited.size(), 0),
              0);
    ASSERT_TRUE(WriteWholeFile(plain, "new"));
    EXPECT_EQ(Attribute(plain, "system.posix_acl_access"), std::nullopt);
}

TEST(ListFiles, ListsMatchingFilesOnly)
{
    ProgramFolderFixture folder;
    // Matching ignores case, so "Notes.MEMO" is listed; a leading dot is not special, so ".mem" is
    // listed; "Annmem", "Ann.me" and "mem.txt" lack ".mem".
    for (const char *name : {"Ann.mem.bak", "Notes.MEMO", ".mem", "Sam.mem", "Annmem", "Ann.me",
                             "mem.txt", "a[1].mem"})
        WriteBytes(folder.Path(name), "");
    // Old.mem matches the pattern but is a folder, so only regular files are listed.
    test::MakeFolder(folder.Path("Old.mem"));
    std::vector<std::string> names = ListFiles(folder.Folder(), "*.mem*");
    // Sorted before comparing because the listing's order is not checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".mem", "Ann.mem.bak", "Notes.MEMO", "Sam.mem",
                                               "a[1].mem"}));
    // A folder that does not exist gives an empty list rather than an error.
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
    // Only a name of an existing regular file, taken literally, counts: a folder with or without
    // its slash, a wildcard, a file name with a trailing slash, a missing folder and an empty name
    // all give false.
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace qv
