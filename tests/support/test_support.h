#pragma once

// Helpers shared by the tests, the benchmarks and the fuzzers: a temporary
// program folder, raw file access, texts built without the code under test,
// the file-size limit and child processes. Nothing here needs GoogleTest: a
// helper that cannot do its work throws std::runtime_error with the reason,
// which GoogleTest reports as a failure of the test that called it.

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace qv::test {

// A fresh folder that GetProgramFolder points at while the object lives.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture &) = delete;
    ProgramFolderFixture &operator=(const ProgramFolderFixture &) = delete;

    // The folder, ending in the separator.
    const std::string &Folder() const { return m_folder; }
    // Folder() + name.
    std::string Path(std::string_view name) const;

private:
    std::string m_folder;
};

// Raw bytes in and out, without any of the code under test. A file that
// cannot be written or read throws; a file of the user's own is read also
// when its mode forbids it.
void WriteBytes(const std::string &path, std::string_view bytes);
std::string ReadBytes(const std::string &path);
bool PathExists(const std::string &path);
void MakeFolder(const std::string &path);
// The names in a folder, sorted.
std::string ListFolder(const std::string &path);

// Every byte value from 0 to 255 once, in order.
std::string AllBytes();

// `unit` written `times` times in a row.
std::string Repeat(std::string_view unit, int times);

// Each fact followed by CR LF CR LF, as they stand in a knowledge base.
std::string Facts(std::initializer_list<std::string> facts);

// Lowers the file-size limit for the lifetime of the object, with SIGXFSZ
// ignored, so that a write fails midway with EFBIG, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int);
};

// The unprivileged user and group that permission tests run as (nobody and
// nogroup) where the tests themselves run as root, for whom no permission
// fails. Run by an ordinary user, the tests act as that user instead.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

// True when the tests run as root: only then can a test act as a second user
// or give a file to another one.
bool RunsAsRoot();

// How a child process ended, and the text its body returned.
struct ChildOutcome {
    std::string output;
    bool exitedNormally = false;  // the body returned
    int signal = 0;               // the signal that ended the child, if one did
};
// Runs `body` in a child process. The child shares nothing with the test
// afterwards: what it changes in memory (windows, kept values) stays in it.
// An exception that leaves `body` ends the child as a failure (its message on
// the standard error), so the child never runs on into the tests that follow.
ChildOutcome RunInChildProcess(const std::function<std::string()> &body);

// Runs `save` in a child process that ends right after the `change`-th change
// that saves make to file names. True when it ended there, false when the save
// came to its end first.
bool KilledAfterChange(int change, const std::function<void()> &save);

// Runs `body` in a child process that has dropped to the unprivileged user
// (run by an ordinary user: as that user), and gives back the text it
// returned, or nothing when the child did not end normally.
std::optional<std::string> RunAsUnprivilegedUser(const std::function<std::string()> &body);

// Makes a file or folder belong to the unprivileged user (run by an ordinary
// user, it is that user's already), with `mode`; throws when the system
// refuses.
void GiveToUnprivilegedUser(const std::string &path, mode_t mode);

}  // namespace qv::test
