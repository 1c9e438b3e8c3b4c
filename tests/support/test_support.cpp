/*
 * Provides test helpers for Qt window and file tests, most of which throw std::runtime_error
 * naming the action, the path and the errno reason when they fail. A fixture makes a fresh
 * temporary folder and sets it as the program folder, then undoes both on destruction. Byte-level
 * file and folder helpers and small text builders produce exact inputs. An RAII guard lowers the
 * file-size limit. A fork helper returns a child's output, exit state and signal, so tests can
 * watch a save killed partway through or run code as an unprivileged user.
 */
#include "test_support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/files.h"

namespace qv::test {

namespace {

// Throws what `action` could not do on `path`, with the reason errno gives.
[[noreturn]] void Fail(const char *action, const std::string &path)
{
    // errno must still hold the failing call's code, so callers call this right after the failure.
    throw std::runtime_error(std::string("cannot ") + action + " " + path + ": " +
                             std::strerror(errno));
}

}  // namespace

ProgramFolderFixture::ProgramFolderFixture()
{
    // mkdtemp rewrites the six X characters in place, so it gets the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Fail("make the temporary folder", pattern);
    // The trailing separator lets Path join a name by plain concatenation.
    m_folder = pattern + kFolderSeparator;
    SetProgramFolderForTesting(m_folder);
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    SetProgramFolderForTesting({});
    std::error_code ec;
    // Owner rights are restored first, so a folder a test made unreadable or unwritable can still
    // be removed; the error_code forms keep the destructor from throwing.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_folder, ec);
}

std::string ProgramFolderFixture::Path(std::string_view name) const
{
    return m_folder + std::string(name);
}

void WriteBytes(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // Checking after the flush catches a failed open as well as a short write.
    if (!out.good()) Fail("write", path);
}

std::string ReadBytes(const std::string &path)
{
    // Root reads any file; an ordinary user lets itself read its own for a
    // moment.
    namespace fs = std::filesystem;
    // Only a permission refusal triggers the loan of the read bit; a missing file keeps this false
    // and fails at the check below.
    const bool unreadable = ::access(path.c_str(), R_OK) != 0 && errno == EACCES;
    if (unreadable) fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
    std::ifstream in(path, std::ios::binary);
    // Taking the bit back right after opening leaves the already open stream readable.
    if (unreadable) fs::permissions(path, fs::perms::owner_read, fs::perm_options::remove);
    if (!in.good()) Fail("read", path);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // bad rather than good is checked because reading to the end sets eofbit.
    if (in.bad()) Fail("read", path);
    return bytes;
}

bool PathExists(const std::string &path)
{
    std::error_code ec;
    // symlink_status counts a dangling link as existing; any error makes the answer false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

void MakeFolder(const std::string &path) { std::filesystem::create_directories(path); }

std::string ListFolder(const std::string &path)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    // Names come out sorted and space-joined, e.g. b and a give "a b"; an empty folder gives "".
    for (const auto &name : names) joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

std::string AllBytes()
{
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
    return bytes;
}

std::string Repeat(std::string_view unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

std::string Facts(std::initializer_list<std::string> facts)
{
    std::string text;
    for (const std::string &fact : facts) text += fact + "\r\n\r\n";
    return text;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0) Fail("read", "the file-size limit");
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        // errno is saved because restoring the handler may overwrite it before Fail reads it.
        const int error = errno;
        std::signal(SIGXFSZ, m_oldHandler);
        errno = error;
        Fail("lower", "the file-size limit");
    }
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_oldHandler);
}

ChildOutcome RunInChildProcess(const std::function<std::string()> &body)
{
    ChildOutcome outcome;
    int channel[2];
    if (::pipe(channel) != 0) Fail("make", "a pipe to the child process");
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        Fail("start", "a child process");
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        try {
            // Exit codes tell the cases apart: 4 when body throws, 3 when the pipe write fails, 0
            // on success.
            result = body();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "the child process stopped: %s\n", error.what());
            ::_exit(4);
        } catch (...) {
            ::_exit(4);
        }
        for (std::size_t done = 0; done < result.size();) {
            const ssize_t wrote = ::write(channel[1], result.data() + done, result.size() - done);
            if (wrote <= 0) ::_exit(3);
            done += static_cast<std::size_t>(wrote);
        }
        ::_exit(0);  // no destructor of the test runs twice
    }
    ::close(channel[1]);
    char buffer[4096];
    ssize_t got;
    // read sees end of file only once every write end is closed, which is why the parent closes
    // its own copy first.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        outcome.output.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    // If waitpid fails, only the collected output is filled in.
    if (::waitpid(child, &status, 0) != child) return outcome;
    // A nonzero exit code counts as not normal, just like death by a signal.
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

bool KilledAfterChange(int change, const std::function<void()> &save)
{
    const ChildOutcome outcome = RunInChildProcess([&] {
        KillAfterChangeForTesting(change);
        save();
        return std::string("came to its end");
    });
    // SIGKILL means the hook set to kill after that change fired before the save finished.
    if (outcome.signal == SIGKILL) return true;
    if (!outcome.exitedNormally) throw std::runtime_error("the saving child process failed");
    return false;
}

bool RunsAsRoot() { return ::geteuid() == 0; }

std::optional<std::string> RunAsUnprivilegedUser(const std::function<std::string()> &body)
{
    ChildOutcome outcome = RunInChildProcess([&] {
        // Groups are dropped before the user id, because after setuid a non-root process could no
        // longer change them; a failure exits with code 2.
        if (RunsAsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
                             ::setuid(kUnprivilegedUser) != 0))
            ::_exit(2);
        return body();
    });
    // nullopt covers a failed privilege drop, a throwing body and a killed child alike.
    if (!outcome.exitedNormally) return std::nullopt;
    return std::move(outcome.output);
}

void GiveToUnprivilegedUser(const std::string &path, mode_t mode)
{
    // chown runs only as root, since an ordinary user already owns the files it made.
    if (RunsAsRoot() && ::chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
        Fail("give to the unprivileged user", path);
    if (::chmod(path.c_str(), mode) != 0) Fail("change the mode of", path);
}

}  // namespace qv::test
