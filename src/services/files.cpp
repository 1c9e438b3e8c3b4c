/*
 * Reads whole files, finds the program folder, lists matching files in a folder and takes the
 * folder off a name. GetProgramFolder uses the test override when one is set, otherwise asks Qt or
 * the kernel, and always adds a trailing separator. ReadWholeFile reads only regular files and
 * checks CheckFileFits before it allocates anything, then again whenever the file turns out longer
 * than its stated size. ListFiles and FileExists accept only regular files.
 */
#include "services/files.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/descriptor.h"
#include "services/large_text.h"
#include "services/memory.h"
#include "services/text.h"

namespace qv {

namespace {

std::string &ProgramFolderOverride()
{
    // Empty means no override; SetProgramFolderForTesting writes it and GetProgramFolder reads it.
    static std::string folder;
    return folder;
}

std::string RunningProgramFolder()
{
    // Qt knows the folder only once an application object exists; before that the link to the
    // running executable is read, and "." stands in when that fails.
    if (QCoreApplication::instance())
        return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string ErrnoReason(int error) { return std::strerror(error); }

}  // namespace

std::string GetProgramFolder()
{
    std::string folder = ProgramFolderOverride();
    if (folder.empty()) folder = RunningProgramFolder();
    // The pattern matches a folder whose last character is not a separator, so "/opt/qv" becomes
    // "/opt/qv/" while "/opt/qv/" is left as it is.
    const std::string endsInOther = std::string("*[!") + kFolderSeparator + "]";
    if (MatchPattern(folder, endsInOther, CompareMode::CaseSensitive)) folder += kFolderSeparator;
    return folder;
}

void SetProgramFolderForTesting(const std::string &folder) { ProgramFolderOverride() = folder; }

FileStatus ReadWholeFile(const std::string &name, std::string &text)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; only
    // regular files are read (a FIFO or a device may never end).
    const Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen()) {
        // The reason is taken before lstat can overwrite errno.
        FileStatus status = FileStatus::Failure(ErrnoReason(errno));
        struct stat link {};
        // Only a name with no entry at all counts as missing: a broken link or a permission error
        // makes lstat succeed or fail otherwise, leaving missing false.
        status.missing = ::lstat(name.c_str(), &link) != 0 &&
                         (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG);
        return status;
    }

    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) return FileStatus::Failure(ErrnoReason(errno));
    if (S_ISDIR(info.st_mode)) return FileStatus::Failure(ErrnoReason(EISDIR));
    if (!S_ISREG(info.st_mode)) return FileStatus::Failure("Not a regular file");
    // Nothing is allocated for a text that the machine could not hold.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // A file too big for memory fails here, before any buffer is reserved.
    if (FileStatus fits = CheckFileFits(size); !fits) return fits;

    // Read straight into a buffer of the file's size, then go on reading in
    // case the file grew or has no size of its own.
    try {
        std::string content;
        std::size_t used = 0;
        if (size > 0) {
            ReserveText(content, static_cast<std::size_t>(size));
            content.resize(static_cast<std::size_t>(size));
        }
        // Once the sized buffer is full, reads go into this 64 KiB block and are appended. This
        // lets a regular file that reports size 0 or grows during the read be read to its end.
        char more[65536];
        while (true) {
            // For example, with a stated size of 10 and 12 real bytes, the first read fills used
            // to 10. The next read lands 2 bytes in more, which are checked as 12 bytes and
            // appended.
            const bool full = used == content.size();
            char *into = full ? more : content.data() + used;
            const ssize_t got =
                ::read(file.Get(), into, full ? sizeof more : content.size() - used);
            if (got < 0) {
                if (errno == EINTR) continue;
                return FileStatus::Failure(ErrnoReason(errno));
            }
            if (got == 0) break;
            if (full) {
                if (FileStatus fits = CheckFileFits(used + static_cast<std::size_t>(got)); !fits)
                    return fits;
                content.append(more, static_cast<std::size_t>(got));
            }
            used += static_cast<std::size_t>(got);
        }
        // This drops the unfilled tail when the file shrank after fstat.
        content.resize(used);
        // Assigned only here, so every failure path leaves text as it was.
        text = std::move(content);
    } catch (const std::bad_alloc &) {
        return FileStatus::Failure(ErrnoReason(ENOMEM));
    }
    return FileStatus::Success();
}

std::vector<std::string> ListFiles(const std::string &folder, std::string_view pattern)
{
    // In a file-name pattern only "*" is special, so a "[" stands for itself.
    const std::string escaped = ReplaceAll(pattern, "[", "[[]", CompareMode::CaseSensitive);
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // Iteration stops at the first error, so an unreadable folder gives whatever was gathered,
    // usually nothing.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read is skipped.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (MatchPattern(name, escaped, CompareMode::CaseInsensitive))
            names.push_back(std::move(name));
    }
    return names;
}

std::string NameWithoutFolder(std::string_view fullName)
{
    const long lastSeparator =
        FindLastText(fullName, std::string(1, kFolderSeparator), CompareMode::CaseSensitive);
    return Substring(fullName, lastSeparator + 1, static_cast<long>(fullName.size()));
}

bool FileExists(const std::string &name)
{
    // A name ending in a separator is refused outright, even when the name before the separator is
    // a file.
    if (name.empty() || name.back() == kFolderSeparator) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

}  // namespace qv
