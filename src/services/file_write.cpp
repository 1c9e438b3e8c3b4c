// Saving whole files so that nothing is ever lost.
//
// A save writes the new content into a file without a name (O_TMPFILE) in the
// target's folder, flushes it to the device, gives it a temporary name and
// swaps it with the old file in one step (renameat2 with RENAME_EXCHANGE). The
// old content, now under the temporary name, is removed last and the folder is
// flushed. So:
//   - a save that fails, or is killed, before the swap leaves the old file
//     whole and, its file having no name, nothing behind;
//   - several files saved together are all written and flushed before the
//     first swap, and a failed swap puts back the files already swapped;
//   - only the owner of a temporary name holds a lock on it, so the next save
//     into the folder can remove what a killed save left in the instants
//     between naming and swapping, and never a file another save still uses.
// Where the file system knows no unnamed files, the temporary file is named
// (and locked) from the start; where it cannot swap, the new file is renamed
// over the old one, which then cannot be put back.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "services/descriptor.h"
#include "services/files.h"

namespace qv {

namespace {

// Temporary names: the prefix and six random letters or digits, so that a
// name near the file system's limit can still be saved.
constexpr std::string_view kTemporaryPrefix = ".qvsave.";
constexpr std::size_t kTemporaryNameLength = kTemporaryPrefix.size() + 6;

// As many links as the system itself follows in a path.
constexpr int kLinksFollowed = 40;

struct CommitFault {
    std::size_t index;
    int error;
};
std::optional<CommitFault> &InjectedCommitFault()
{
    static std::optional<CommitFault> fault;
    return fault;
}
bool &NamedTemporaryFiles()
{
    static bool named = false;
    return named;
}

FileStatus Failure(int error) { return FileStatus::Failure(std::strerror(error)); }

std::string TemporaryName()
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::string name(kTemporaryPrefix);
    while (name.size() < kTemporaryNameLength) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

bool IsTemporaryName(std::string_view name)
{
    return name.size() == kTemporaryNameLength && name.starts_with(kTemporaryPrefix);
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file that a save replaces or creates. A name that is a link stands for
// the file the link names, also when that file does not exist yet, so the
// link stays a link; a link loop is a failure.
struct SaveTarget {
    std::string folder;  // the folder that holds the file
    std::string name;    // its name in that folder
    bool exists = false;
    struct stat info {};  // the old file, when it exists
};

FileStatus FindSaveTarget(std::string path, SaveTarget &target)
{
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &target.info) != 0) {
            if (errno != ENOENT) return Failure(errno);
            break;  // nothing there yet: the save creates it
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            break;
        }
        if (links == kLinksFollowed) return Failure(ELOOP);
        std::string linked(static_cast<std::size_t>(target.info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), linked.data(), linked.size());
        if (length < 0) return Failure(errno);
        linked.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        path = linked.starts_with('/') || slash == std::string::npos
                   ? linked
                   : path.substr(0, slash + 1) + linked;
    }
    const std::size_t slash = path.rfind('/');
    target.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    target.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!target.exists) return FileStatus::Success();

    if (S_ISDIR(target.info.st_mode)) return Failure(EISDIR);
    // A FIFO, a device or a socket is never replaced by a regular file.
    if (!S_ISREG(target.info.st_mode)) return FileStatus::Failure("Not a regular file");
    // The folder's permission would let a rename replace a file that the user
    // may not write: ask for the file's own.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Failure(errno);
    return FileStatus::Success();
}

// Removes the temporary files of saves that were killed: those that no
// process holds a lock on.
void RemoveStaleTemporaryFiles(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(::fdopendir(listing), ::closedir);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent *entry = ::readdir(entries.get())) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        Descriptor file(::openat(folder, entry->d_name, O_RDONLY | flags));
        if (!file.IsOpen()) file.Reset(::openat(folder, entry->d_name, O_WRONLY | flags));
        struct stat opened {};
        struct stat named {};
        if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(opened, named))
            ::unlinkat(folder, entry->d_name, 0);
    }
}

// One file of a save, from its new content written beside the target to the
// old content removed.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile()
    {
        // New content that never took the target's place.
        if (!m_temporary.empty()) ::unlinkat(m_folder.Get(), m_temporary.c_str(), 0);
    }

    // Writes `text` and `lineEnd` into a new file in the target's folder and
    // flushes it to the device.
    FileStatus Write(const std::string &name, std::string_view text, std::string_view lineEnd)
    {
        if (const FileStatus found = FindSaveTarget(name, m_target); !found) return found;
        m_folder.Reset(::open(m_target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_folder.IsOpen() && errno == EACCES)
            m_folder.Reset(::open(m_target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!m_folder.IsOpen()) return Failure(errno);
        RemoveStaleTemporaryFiles(m_folder.Get());

        if (const FileStatus created = Create(); !created) return created;
        if (m_target.exists) KeepOwnerAndMode();
        if (!WriteAll(text) || !WriteAll(lineEnd) || ::fsync(m_file.Get()) != 0)
            return Failure(errno);
        return FileStatus::Success();
    }

    // Gives the new file its temporary name in the folder.
    FileStatus Name()
    {
        if (!m_temporary.empty()) return FileStatus::Success();
        const std::string self = "/proc/self/fd/" + std::to_string(m_file.Get());
        while (true) {
            std::string name = TemporaryName();
            if (::linkat(AT_FDCWD, self.c_str(), m_folder.Get(), name.c_str(),
                         AT_SYMLINK_FOLLOW) == 0 ||
                (errno == ENOENT &&  // no /proc: the privileged way
                 ::linkat(m_file.Get(), "", m_folder.Get(), name.c_str(), AT_EMPTY_PATH) == 0)) {
                m_temporary = std::move(name);
                return FileStatus::Success();
            }
            if (errno != EEXIST) return Failure(errno);
        }
    }

    // Puts the new file in the target's place. The old one stays under the
    // temporary name until Finish, so that Undo can put it back.
    FileStatus Commit()
    {
        const int folder = m_folder.Get();
        const char *temporary = m_temporary.c_str();
        const char *target = m_target.name.c_str();
        if (m_target.exists) {
            if (::renameat2(folder, temporary, folder, target, RENAME_EXCHANGE) == 0) {
                m_committed = Committed::Exchanged;
                return FileStatus::Success();
            }
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failure(errno);
            // The file system cannot swap two files: replaced for good.
            if (::renameat(folder, temporary, folder, target) != 0) return Failure(errno);
            m_committed = Committed::Replaced;
        } else {
            if (::renameat2(folder, temporary, folder, target, RENAME_NOREPLACE) != 0 &&
                (errno != EINVAL || ::renameat(folder, temporary, folder, target) != 0))
                return Failure(errno);
            m_committed = Committed::Created;
        }
        m_temporary.clear();
        return FileStatus::Success();
    }

    // Puts the old file back, or takes away the file that the commit created.
    void Undo()
    {
        const int folder = m_folder.Get();
        if (m_committed == Committed::Exchanged)
            ::renameat2(folder, m_temporary.c_str(), folder, m_target.name.c_str(),
                        RENAME_EXCHANGE);
        else if (m_committed == Committed::Created)
            ::unlinkat(folder, m_target.name.c_str(), 0);
        m_committed = Committed::No;
    }

    // Removes the old content and flushes the folder, so that the new name
    // survives a power loss.
    FileStatus Finish()
    {
        if (m_committed == Committed::Exchanged) {
            ::unlinkat(m_folder.Get(), m_temporary.c_str(), 0);
            m_temporary.clear();
        }
        if (::fsync(m_folder.Get()) != 0 && errno != EINVAL && errno != EBADF)
            return Failure(errno);
        return FileStatus::Success();
    }

private:
    enum class Committed { No, Exchanged, Replaced, Created };

    // An unnamed file in the target's folder, locked as long as it lives.
    FileStatus Create()
    {
        if (!NamedTemporaryFiles()) {
            m_file.Reset(::openat(m_folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (m_file.IsOpen()) return Lock();
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Failure(errno);
        }
        // No unnamed files here: a named one, locked at once. A stale-file
        // removal of another save may catch it before the lock; then it is
        // made again.
        while (true) {
            std::string name = TemporaryName();
            m_file.Reset(::openat(m_folder.Get(), name.c_str(),
                                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
            if (!m_file.IsOpen()) {
                if (errno == EEXIST) continue;
                return Failure(errno);
            }
            if (const FileStatus locked = Lock(); !locked) {
                ::unlinkat(m_folder.Get(), name.c_str(), 0);
                return locked;
            }
            struct stat opened {};
            struct stat named {};
            if (::fstat(m_file.Get(), &opened) == 0 &&
                ::fstatat(m_folder.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(opened, named)) {
                m_temporary = std::move(name);
                return FileStatus::Success();
            }
        }
    }

    FileStatus Lock()
    {
        if (::flock(m_file.Get(), LOCK_EX) != 0) return Failure(errno);
        return FileStatus::Success();
    }

    // The new file keeps the old one's owner and group where the system
    // allows (a user may give a file only one of the user's own groups), and
    // its permissions.
    void KeepOwnerAndMode()
    {
        const struct stat &old = m_target.info;
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(m_file.Get(), old.st_uid, old.st_gid) != 0)
            (void)::fchown(m_file.Get(), static_cast<uid_t>(-1), old.st_gid);
        (void)::fchmod(m_file.Get(), old.st_mode & 07777);
    }

    bool WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t done = ::write(m_file.Get(), bytes.data(), bytes.size());
            if (done < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(done));
        }
        return true;
    }

    SaveTarget m_target;
    Descriptor m_folder;
    Descriptor m_file;
    // The new file's temporary name until the commit; after a swap, the old
    // file's until Finish.
    std::string m_temporary;
    Committed m_committed = Committed::No;
};

}  // namespace

FileStatus WriteWholeFile(const std::string &name, std::string_view text)
{
    return WriteWholeFiles({{name, text}}, nullptr);
}

FileStatus WriteWholeFiles(const std::vector<FileContent> &files, std::string *failedName)
{
    static constexpr std::string_view kLineEnd = "\r\n";
    const std::optional<CommitFault> fault = std::exchange(InjectedCommitFault(), std::nullopt);
    const auto fail = [&](std::size_t i, FileStatus status) {
        if (failedName) *failedName = files[i].name;
        return status;
    };

    std::vector<std::unique_ptr<PendingFile>> pending;
    for (std::size_t i = 0; i < files.size(); ++i) {
        pending.push_back(std::make_unique<PendingFile>());
        if (FileStatus written = pending[i]->Write(files[i].name, files[i].text, kLineEnd);
            !written)
            return fail(i, written);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (FileStatus named = pending[i]->Name(); !named) return fail(i, named);
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileStatus committed = fault && fault->index == i
                                   ? FileStatus::Failure(std::strerror(fault->error))
                                   : pending[i]->Commit();
        if (!committed) {
            for (std::size_t done = i; done > 0;) pending[--done]->Undo();
            return fail(i, committed);
        }
    }
    FileStatus finished = FileStatus::Success();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (FileStatus status = pending[i]->Finish(); !status && finished)
            finished = fail(i, status);
    return finished;
}

void FailCommitForTesting(std::size_t index, int error)
{
    InjectedCommitFault() = CommitFault{index, error};
}

void UseNamedTemporaryFilesForTesting(bool named) { NamedTemporaryFiles() = named; }

}  // namespace qv
