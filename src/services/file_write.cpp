// Saving whole files so that nothing is ever lost.
//
// A save of one file, or of several files that belong together, runs in three
// stages:
//   1. Each new content is written into a file without a name (O_TMPFILE) in
//      its target's folder, given the old file's owner, attributes and mode,
//      and flushed to the device. A save killed here leaves nothing behind.
//   2. The save locks its commit record, a file beside its first target named
//      after that target. Each new file gets a name drawn from its target, and
//      the record, naming every target, is written and flushed.
//   3. Each new file is renamed over its target. When the save has several
//      files, each old file first gets a second name, so that it can be put
//      back should a later one fail. Then the old files go, and the record last.
// Every name a save gives is ".qvsave." followed by a key drawn from the
// target's name: ".qvsave.<key>" is the record, ".qvsave.<key>.new" the new
// file, ".qvsave.<key>.old" the old one.
//
// A save or a load that finds the record of a save that did not end settles
// it first: forward when every new file already stands in place (only the old
// files are left to remove), otherwise back to the old files. Saves of the
// same files take turns on the record's lock, so they never mix.
//
// Where the file system knows no unnamed files, the new content is written
// into a named file, ".qvsave.<key>." and six random characters, locked as
// long as the save lives; what a killed save left there is removed by the next
// save or settling of the same file. Where the file system has no hard links,
// the old file's second name is given by renaming it, and for an instant the
// target has no file.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

constexpr std::string_view kPrefix = ".qvsave.";
constexpr std::string_view kNewSuffix = ".new";
constexpr std::string_view kOldSuffix = ".old";
constexpr std::size_t kRandomLength = 6;  // of a named file's random ending
constexpr std::string_view kAccessList = "system.posix_acl_access";

// The record: its direction, then each target as "+" (it existed) or "-", its
// folder, NUL, its name, NUL; then the end mark. The direction turns from
// forward to back before the first step of putting the old files back.
constexpr char kForward = 'F';
constexpr char kBack = 'B';
constexpr std::string_view kEndMark = "end\n";

// As many links as the system itself follows in a path.
constexpr int kLinksFollowed = 40;

struct CommitFault {
    std::size_t index;
    int error;
};
struct TestHooks {
    std::optional<CommitFault> commitFault;
    bool namedFiles = false;
    bool noHardLinks = false;
    int killAfter = 0;  // the change after which the process ends; 0: none
    int changes = 0;
};
TestHooks &Hooks()
{
    static TestHooks hooks;
    return hooks;
}

// Marks one change to the file system: tests may end the process after it.
void Changed()
{
    TestHooks &hooks = Hooks();
    if (hooks.killAfter > 0 && ++hooks.changes == hooks.killAfter) ::raise(SIGKILL);
}

FileStatus Failure(int error) { return FileStatus::Failure(std::strerror(error)); }

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// 64-bit FNV-1a of the target's name, in 16 hexadecimal digits: every name a
// save gives stays short, also for a target whose name is at the limit.
std::string Key(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char byte : name) hash = (hash ^ byte) * 1099511628211u;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// A target of a save as its record names it.
struct Slot {
    std::string folder;  // absolute
    std::string name;    // in that folder
    bool existed = false;

    std::string Target() const { return folder + "/" + name; }
    // A name that a save of the target gives: the record without `suffix`.
    std::string Own(std::string_view suffix = {}) const
    {
        return folder + "/" + std::string(kPrefix) + Key(name) + std::string(suffix);
    }
};

bool Exists(const std::string &path, struct stat *info = nullptr)
{
    struct stat ignored {};
    return ::lstat(path.c_str(), info ? info : &ignored) == 0;
}

// Each step of settling changes one name; a step that fails stops it, and the
// next settling goes on from there.
bool Step(int result)
{
    if (result != 0) return false;
    Changed();
    return true;
}
bool Unlink(const std::string &path) { return Step(::unlink(path.c_str())) || errno == ENOENT; }
bool Rename(const std::string &from, const std::string &to)
{
    return Step(::rename(from.c_str(), to.c_str()));
}

// Brings one target back to its old file, whatever step its commit reached.
bool PutBack(const Slot &slot)
{
    const std::string target = slot.Target(), fresh = slot.Own(kNewSuffix),
                      kept = slot.Own(kOldSuffix);
    struct stat targetInfo {};
    struct stat keptInfo {};
    if (!Exists(fresh)) {
        // Committed: the new file stands in the target's place.
        if (!slot.existed) return Unlink(target);
        return !Exists(kept) || Rename(kept, target);  // no old file left: done before
    }
    if (Exists(kept, &keptInfo)) {
        if (!Exists(target, &targetInfo)) {
            if (!Rename(kept, target)) return false;  // parked by a rename
        } else if (SameFile(targetInfo, keptInfo)) {
            if (!Unlink(kept)) return false;  // a second name of the old file
        } else {
            errno = EEXIST;  // not of this save's making: left as it is
            return false;
        }
    }
    return Unlink(fresh);
}

// Brings the targets of a commit to one save: forward when the record says so
// and every new file stands in place, else back to the old files. Nothing that
// may hold an old file's content goes before that file is back.
FileStatus SettleTargets(int record, char direction, const std::vector<Slot> &slots)
{
    const bool allInPlace = std::none_of(
        slots.begin(), slots.end(), [](const Slot &slot) { return Exists(slot.Own(kNewSuffix)); });
    if (direction == kForward && allInPlace) {
        for (const Slot &slot : slots)
            if (!Unlink(slot.Own(kOldSuffix))) return Failure(errno);
        return FileStatus::Success();
    }
    if (direction != kBack) {
        if (::pwrite(record, &kBack, 1, 0) != 1 || ::fsync(record) != 0) return Failure(errno);
        Changed();
    }
    for (const Slot &slot : slots)
        if (!PutBack(slot)) return Failure(errno);
    return FileStatus::Success();
}

std::string EncodeRecord(const std::vector<Slot> &slots)
{
    std::string record(1, kForward);
    for (const Slot &slot : slots) {
        record += slot.existed ? '+' : '-';
        record += slot.folder + '\0' + slot.name + '\0';
    }
    return record + std::string(kEndMark);
}

// False for a record that was never written whole: then no commit began.
bool DecodeRecord(std::string_view record, char &direction, std::vector<Slot> &slots)
{
    if (record.size() < 1 + kEndMark.size() || !record.ends_with(kEndMark)) return false;
    direction = record[0];
    record = record.substr(1, record.size() - 1 - kEndMark.size());
    while (!record.empty()) {
        const std::size_t folderEnd = record.find('\0');
        const std::size_t nameEnd = record.find('\0', folderEnd + 1);
        if (nameEnd == std::string_view::npos || (record[0] != '+' && record[0] != '-'))
            return false;
        slots.push_back({std::string(record.substr(1, folderEnd - 1)),
                         std::string(record.substr(folderEnd + 1, nameEnd - folderEnd - 1)),
                         record[0] == '+'});
        record.remove_prefix(nameEnd + 1);
    }
    return direction == kForward || direction == kBack;
}

// Removes what killed saves of this target left on a file system without
// unnamed files: the named new files that no save holds a lock on, of the
// user's own.
void RemoveKilledFiles(const Slot &slot)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(::opendir(slot.folder.c_str()), ::closedir);
    if (!entries) return;
    const std::string prefix = std::string(kPrefix) + Key(slot.name) + ".";
    while (const dirent *entry = ::readdir(entries.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kRandomLength || !name.starts_with(prefix)) continue;
        const std::string path = slot.folder + "/" + entry->d_name;
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        Descriptor file(::open(path.c_str(), O_RDONLY | flags));
        if (!file.IsOpen()) file.Reset(::open(path.c_str(), O_WRONLY | flags));
        struct stat opened {};
        struct stat named {};
        if (file.IsOpen() && ::fstat(file.Get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_uid == ::geteuid() && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 &&
            Exists(path, &named) && SameFile(opened, named))
            Unlink(path);
    }
}

// The commit record of the save whose first target is `first`, locked while
// the object holds it.
class CommitRecord {
public:
    // Waits for the lock. Without `create`, a record that is not there leaves
    // the object without one, which is no failure.
    FileStatus Lock(const Slot &first, bool create)
    {
        m_path = first.Own();
        while (true) {
            const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
            m_file.Reset(::open(m_path.c_str(), flags | (create ? O_CREAT | O_EXCL : 0), 0600));
            if (m_file.IsOpen()) {
                if (create) Changed();
            } else if (errno == EEXIST) {
                m_file.Reset(::open(m_path.c_str(), flags));
                if (!m_file.IsOpen() && errno == ENOENT) continue;  // just removed
            }
            if (!m_file.IsOpen()) {
                if (!create && errno == ENOENT) return FileStatus::Success();
                struct stat named {};
                if (errno == EACCES && Exists(m_path, &named) && named.st_uid != ::geteuid())
                    return AnotherUsersSave();
                return Failure(errno);
            }
            while (::flock(m_file.Get(), LOCK_EX) != 0)
                if (errno != EINTR) return Failure(errno);
            // The save that held the lock may have removed the record.
            struct stat opened {};
            struct stat named {};
            if (::fstat(m_file.Get(), &opened) != 0) return Failure(errno);
            if (!Exists(m_path, &named) || !SameFile(opened, named)) continue;
            if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
                m_file.Reset();
                return AnotherUsersSave();
            }
            return FileStatus::Success();
        }
    }

    bool IsHeld() const { return m_file.IsOpen(); }

    // Settles a save that did not end, and removes the new files of a save of
    // `slots` killed before its record was written.
    FileStatus SettleEarlier(const std::vector<Slot> &slots)
    {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::pread(m_file.Get(), buffer, sizeof buffer,
                                         static_cast<off_t>(text.size()))) != 0;) {
            if (got < 0) return Failure(errno);
            text.append(buffer, static_cast<std::size_t>(got));
        }
        char direction = 0;
        std::vector<Slot> recorded;
        if (DecodeRecord(text, direction, recorded)) {
            if (FileStatus settled = SettleTargets(m_file.Get(), direction, recorded); !settled)
                return settled;
        } else {
            for (const Slot &slot : slots)
                if (!Unlink(slot.Own(kNewSuffix))) return Failure(errno);
        }
        for (const Slot &slot : slots) RemoveKilledFiles(slot);
        return ::ftruncate(m_file.Get(), 0) == 0 ? FileStatus::Success() : Failure(errno);
    }

    // Writes the record of `slots` and flushes it; Settle settles them.
    FileStatus Write(const std::vector<Slot> &slots)
    {
        m_slots = slots;
        const std::string text = EncodeRecord(slots);
        if (::pwrite(m_file.Get(), text.data(), text.size(), 0) !=
                static_cast<ssize_t>(text.size()) ||
            ::fsync(m_file.Get()) != 0)
            return Failure(errno);
        Changed();
        return FileStatus::Success();
    }

    FileStatus Settle() { return SettleTargets(m_file.Get(), kForward, m_slots); }

    // Removes the record and gives up the lock.
    void Remove()
    {
        Unlink(m_path);
        m_file.Reset();
    }

private:
    static FileStatus AnotherUsersSave()
    {
        return FileStatus::Failure(
            "Another user's save of this file did not end; that user's next load or save of it "
            "finishes it");
    }

    std::string m_path;
    Descriptor m_file;
    std::vector<Slot> m_slots;
};

// The file that a save replaces or creates. A name that is a link stands for
// the file the link names, also when that file does not exist yet, so the
// link stays a link; a link loop is a failure.
struct SaveTarget {
    std::string folder;  // the folder that holds the file
    std::string name;    // its name in that folder
    bool exists = false;
    struct stat info {};  // the old file, when it exists
};

FileStatus ResolveTarget(std::string path, SaveTarget &target)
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
    return FileStatus::Success();
}

FileStatus FindSaveTarget(const std::string &path, SaveTarget &target)
{
    if (const FileStatus resolved = ResolveTarget(path, target); !resolved) return resolved;
    if (!target.exists) return FileStatus::Success();
    if (S_ISDIR(target.info.st_mode)) return Failure(EISDIR);
    // A FIFO, a device or a socket is never replaced by a regular file.
    if (!S_ISREG(target.info.st_mode)) return FileStatus::Failure("Not a regular file");
    // The folder's permission would let a rename replace a file that the user
    // may not write: ask for the file's own.
    const std::string file = target.folder + "/" + target.name;
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return Failure(errno);
    return FileStatus::Success();
}

// The target as a record names it, its folder made absolute.
FileStatus SlotOf(const SaveTarget &target, Slot &slot)
{
    const std::unique_ptr<char, void (*)(void *)> folder(
        ::realpath(target.folder.c_str(), nullptr), std::free);
    if (!folder) return Failure(errno);
    slot = {std::string(std::string_view(folder.get()) == "/" ? "" : folder.get()), target.name,
            target.exists};
    return FileStatus::Success();
}

// One file of a save: its new content written beside the target, then named
// and put in the target's place.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile()
    {
        // A named new file that never got its commit name.
        if (!m_named.empty()) ::unlink(m_named.c_str());
    }

    // Writes `text` and `lineEnd` into a new file in the target's folder and
    // flushes it to the device.
    FileStatus Write(const std::string &name, std::string_view text, std::string_view lineEnd)
    {
        if (const FileStatus found = FindSaveTarget(name, m_target); !found) return found;
        if (const FileStatus slot = SlotOf(m_target, m_slot); !slot) return slot;
        m_folder.Reset(::open(m_target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_folder.IsOpen() && errno == EACCES)
            m_folder.Reset(::open(m_target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!m_folder.IsOpen()) return Failure(errno);

        if (const FileStatus created = Create(); !created) return created;
        KeepOwnerAttributesAndMode();
        if (!WriteAll(text) || !WriteAll(lineEnd) || ::fsync(m_file.Get()) != 0)
            return Failure(errno);
        return FileStatus::Success();
    }

    const Slot &GetSlot() const { return m_slot; }

    // Gives the new file the name drawn from its target, and takes the target
    // as it stands now, under the record's lock: a save that ended meanwhile
    // may have made it.
    FileStatus Name()
    {
        m_slot.existed = Exists(m_slot.Target(), &m_target.info);
        const std::string fresh = m_slot.Own(kNewSuffix);
        if (!m_named.empty()) {
            if (::rename(m_named.c_str(), fresh.c_str()) != 0) return Failure(errno);
            m_named.clear();
        } else {
            const std::string self = "/proc/self/fd/" + std::to_string(m_file.Get());
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) !=
                    0 &&
                (errno != ENOENT ||  // no /proc: the privileged way
                 ::linkat(m_file.Get(), "", AT_FDCWD, fresh.c_str(), AT_EMPTY_PATH) != 0))
                return Failure(errno);
        }
        Changed();
        return FileStatus::Success();
    }

    // Puts the new file in the target's place; with `keepOld`, the old file
    // keeps a second name until the save ends.
    FileStatus Commit(bool keepOld)
    {
        const std::string target = m_slot.Target(), fresh = m_slot.Own(kNewSuffix);
        if (!m_slot.existed) {
            if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
                    0 &&
                (errno != EINVAL || ::rename(fresh.c_str(), target.c_str()) != 0))
                return Failure(errno);
            Changed();
            return FileStatus::Success();
        }
        if (keepOld) {
            // A hard link keeps the target in place. Not to another user's
            // file: in a sticky folder the link could not be removed again.
            const std::string kept = m_slot.Own(kOldSuffix);
            const uid_t user = ::geteuid();
            const bool linkable =
                !Hooks().noHardLinks && (m_target.info.st_uid == user || user == 0);
            if (!linkable || ::link(target.c_str(), kept.c_str()) != 0) {
                if (linkable && errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS &&
                    errno != EMLINK)
                    return Failure(errno);
                if (::rename(target.c_str(), kept.c_str()) != 0) return Failure(errno);
            }
            Changed();
        }
        if (::rename(fresh.c_str(), target.c_str()) != 0) return Failure(errno);
        Changed();
        return FileStatus::Success();
    }

    // Flushes the folder, so that the new names survive a power loss.
    FileStatus Flush()
    {
        if (::fsync(m_folder.Get()) != 0 && errno != EINVAL && errno != EBADF)
            return Failure(errno);
        return FileStatus::Success();
    }

private:
    // A file without a name in the target's folder; where the file system has
    // none, a named one that only the user may open, locked as long as it
    // lives.
    FileStatus Create()
    {
        if (!Hooks().namedFiles) {
            m_file.Reset(::openat(m_folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (m_file.IsOpen()) return FileStatus::Success();
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Failure(errno);
        }
        static constexpr char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        static std::mt19937 random{std::random_device{}()};
        while (true) {
            std::string name = m_slot.Own(".");
            for (std::size_t i = 0; i < kRandomLength; ++i)
                name += kLetters[random() % (sizeof kLetters - 1)];
            m_file.Reset(::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
            if (!m_file.IsOpen()) {
                if (errno == EEXIST) continue;
                return Failure(errno);
            }
            m_named = std::move(name);
            Changed();
            if (::flock(m_file.Get(), LOCK_EX) != 0) return Failure(errno);
            // A removal of what killed saves left may have caught it before
            // the lock; then it is made again.
            struct stat opened {};
            struct stat named {};
            if (::fstat(m_file.Get(), &opened) == 0 && Exists(m_named, &named) &&
                SameFile(opened, named)) {
                if (!m_slot.existed) {
                    const mode_t mask = ::umask(0);
                    ::umask(mask);
                    (void)::fchmod(m_file.Get(), 0666 & ~mask);
                }
                return FileStatus::Success();
            }
            m_named.clear();
        }
    }

    // The new file keeps the old one's owner and group where the system
    // allows (a user may give a file only one of the user's own groups), its
    // extended attributes and access list as far as the user may set them, and
    // its permissions.
    void KeepOwnerAttributesAndMode()
    {
        if (!m_target.exists) return;
        const struct stat &old = m_target.info;
        const int file = m_file.Get();
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(file, old.st_uid, old.st_gid) != 0)
            (void)::fchown(file, static_cast<uid_t>(-1), old.st_gid);

        const std::string path = m_slot.Target();
        std::string names(
            static_cast<std::size_t>(std::max<ssize_t>(::llistxattr(path.c_str(), nullptr, 0), 0)),
            '\0');
        names.resize(static_cast<std::size_t>(
            std::max<ssize_t>(::llistxattr(path.c_str(), names.data(), names.size()), 0)));
        bool accessList = false;
        for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
            const char *name = names.c_str() + at;
            accessList |= name == kAccessList;
            std::string value(static_cast<std::size_t>(std::max<ssize_t>(
                                  ::lgetxattr(path.c_str(), name, nullptr, 0), 0)),
                              '\0');
            const ssize_t size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
            if (size >= 0) (void)::fsetxattr(file, name, value.data(), std::size_t(size), 0);
        }
        // Not the access list that the folder gives new files, when the old
        // file had none.
        if (!accessList) (void)::fremovexattr(file, kAccessList.data());
        (void)::fchmod(file, old.st_mode & 07777);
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
    Slot m_slot;
    Descriptor m_folder;
    Descriptor m_file;
    std::string m_named;  // the new file's random name, until it gets its commit name
};

}  // namespace

FileStatus WriteWholeFile(const std::string &name, std::string_view text)
{
    return WriteWholeFiles({{name, text}}, nullptr);
}

FileStatus WriteWholeFiles(const std::vector<FileContent> &files, std::string *failedName)
{
    static constexpr std::string_view kLineEnd = "\r\n";
    const std::optional<CommitFault> fault = std::exchange(Hooks().commitFault, std::nullopt);
    const auto fail = [&](std::size_t i, FileStatus status) {
        if (failedName) *failedName = files[i].name;
        return status;
    };

    std::vector<std::unique_ptr<PendingFile>> pending;
    std::vector<Slot> slots;
    for (std::size_t i = 0; i < files.size(); ++i) {
        pending.push_back(std::make_unique<PendingFile>());
        if (FileStatus written = pending[i]->Write(files[i].name, files[i].text, kLineEnd);
            !written)
            return fail(i, written);
        slots.push_back(pending[i]->GetSlot());
    }

    CommitRecord record;
    if (FileStatus locked = record.Lock(slots[0], true); !locked) return fail(0, locked);
    if (FileStatus settled = record.SettleEarlier(slots); !settled) return fail(0, settled);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (FileStatus named = pending[i]->Name(); !named) {
            for (std::size_t done = 0; done < i; ++done) Unlink(slots[done].Own(kNewSuffix));
            record.Remove();
            return fail(i, named);
        }
        slots[i] = pending[i]->GetSlot();
    }
    // From here on a failure puts the old files back; when that fails too,
    // the record stays for the next load or save of these files.
    const auto putBack = [&](std::size_t i, FileStatus status) {
        if (record.Settle()) record.Remove();
        return fail(i, status);
    };
    if (FileStatus written = record.Write(slots); !written) return putBack(0, written);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (FileStatus flushed = pending[i]->Flush(); !flushed) return putBack(i, flushed);

    // Only when there are several files may one have to be put back.
    const bool keepOld = files.size() > 1;
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileStatus committed =
            fault && fault->index == i ? Failure(fault->error) : pending[i]->Commit(keepOld);
        if (!committed) return putBack(i, committed);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (FileStatus flushed = pending[i]->Flush(); !flushed) return fail(i, flushed);
    if (FileStatus finished = record.Settle(); !finished) return fail(0, finished);
    record.Remove();
    return FileStatus::Success();
}

FileStatus FinishInterruptedSave(const std::vector<std::string> &names)
{
    std::vector<Slot> slots;
    for (const std::string &name : names) {
        SaveTarget target;
        Slot slot;
        // A name that cannot be resolved has no save to finish; its read
        // tells what is wrong.
        if (!ResolveTarget(name, target) || !SlotOf(target, slot)) return FileStatus::Success();
        slots.push_back(std::move(slot));
    }
    if (slots.empty()) return FileStatus::Success();
    CommitRecord record;
    if (FileStatus locked = record.Lock(slots[0], false); !locked) return locked;
    if (!record.IsHeld()) {
        // Killed before it had a record: at most its named new files are left.
        for (const Slot &slot : slots) RemoveKilledFiles(slot);
        return FileStatus::Success();
    }
    if (FileStatus settled = record.SettleEarlier(slots); !settled) return settled;
    record.Remove();
    return FileStatus::Success();
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void FailCommitForTesting(std::size_t index, int error)
{
    Hooks().commitFault = CommitFault{index, error};
}

void UseNamedTemporaryFilesForTesting(bool named) { Hooks().namedFiles = named; }

void UseNoHardLinksForTesting(bool noHardLinks) { Hooks().noHardLinks = noHardLinks; }

void KillAfterChangeForTesting(int change)
{
    Hooks().killAfter = change;
    Hooks().changes = 0;
}

}  // namespace qv
