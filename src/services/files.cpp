#include "services/files.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/large_text.h"
#include "services/text.h"

namespace qv {

namespace {

std::string &ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}

std::string RunningProgramFolder()
{
    if (QCoreApplication::instance())
        return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string ErrnoReason(int error) { return std::strerror(error); }

// Closes a POSIX descriptor on every path out of ReadWholeFile.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

std::string FolderOf(const std::string &name)
{
    const std::size_t separator = name.rfind(kFolderSeparator);
    if (separator == std::string::npos) return ".";
    return name.substr(0, separator);
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file being written under a temporary name beside its target, which takes
// the target's place only when it is complete.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile() { Discard(); }

    FileStatus Write(const std::string &name, std::string_view text, std::string_view lineEnd)
    {
        // A link is followed, so the file it points to is replaced, not the link.
        m_target = name;
        if (char *resolved = ::realpath(name.c_str(), nullptr)) {
            m_target = resolved;
            std::free(resolved);
        }
        mode_t mode = NewFileMode();
        struct stat info {};
        if (::stat(m_target.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) return FileStatus::Failure(ErrnoReason(EISDIR));
            // A FIFO, a device or a socket is never replaced by a regular file.
            if (!S_ISREG(info.st_mode)) return FileStatus::Failure("Not a regular file");
            mode = info.st_mode & 07777;
        }
        // The temporary name does not grow with the target's name, so a name
        // near the file system's limit can still be saved.
        std::string temp = FolderOf(m_target) + kFolderSeparator + ".qvsave.XXXXXX";
        m_fd = ::mkstemp(temp.data());
        if (m_fd < 0) return FileStatus::Failure(ErrnoReason(errno));
        m_temp = std::move(temp);
        if (::fchmod(m_fd, mode) != 0 || !WriteAll(text) || !WriteAll(lineEnd))
            return FileStatus::Failure(ErrnoReason(errno));
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0) return FileStatus::Failure(ErrnoReason(errno));
        return FileStatus::Success();
    }

    FileStatus Commit()
    {
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return FileStatus::Failure(ErrnoReason(errno));
        m_temp.clear();
        return FileStatus::Success();
    }

    void Discard()
    {
        if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
        m_temp.clear();
    }

private:
    bool WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t done = ::write(m_fd, bytes.data(), bytes.size());
            if (done < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(done));
        }
        return true;
    }

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
};

}  // namespace

std::string GetProgramFolder()
{
    std::string folder = ProgramFolderOverride();
    if (folder.empty()) folder = RunningProgramFolder();
    const std::string endsInOther = std::string("*[!") + kFolderSeparator + "]";
    if (MatchPattern(folder, endsInOther, CompareMode::CaseSensitive))
        folder += kFolderSeparator;
    return folder;
}

void SetProgramFolderForTesting(const std::string &folder) { ProgramFolderOverride() = folder; }

FileStatus ReadWholeFile(const std::string &name, std::string &text)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; only
    // regular files are read (a FIFO or a device may never end).
    Descriptor file{::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        FileStatus status = FileStatus::Failure(ErrnoReason(errno));
        struct stat link {};
        status.missing = ::lstat(name.c_str(), &link) != 0 &&
                         (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG);
        return status;
    }

    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return FileStatus::Failure(ErrnoReason(errno));
    if (S_ISDIR(info.st_mode)) return FileStatus::Failure(ErrnoReason(EISDIR));
    if (!S_ISREG(info.st_mode)) return FileStatus::Failure("Not a regular file");

    // Read straight into a buffer of the file's size, then go on reading in
    // case the file grew or has no size of its own.
    std::string content;
    std::size_t used = 0;
    if (info.st_size > 0) {
        ReserveText(content, static_cast<std::size_t>(info.st_size));
        content.resize(static_cast<std::size_t>(info.st_size));
    }
    char more[65536];
    while (true) {
        const bool full = used == content.size();
        char *into = full ? more : content.data() + used;
        const ssize_t got = ::read(file.fd, into, full ? sizeof more : content.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return FileStatus::Failure(ErrnoReason(errno));
        }
        if (got == 0) break;
        if (full) content.append(more, static_cast<std::size_t>(got));
        used += static_cast<std::size_t>(got);
    }
    content.resize(used);
    text = std::move(content);
    return FileStatus::Success();
}

FileStatus WriteWholeFile(const std::string &name, std::string_view text)
{
    return WriteWholeFiles({{name, text}}, nullptr);
}

FileStatus WriteWholeFiles(const std::vector<FileContent> &files, std::string *failedName)
{
    static constexpr std::string_view kLineEnd = "\r\n";
    // Every file is written whole before the first one replaces its old file.
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (const FileContent &content : files) {
        pending.push_back(std::make_unique<PendingFile>());
        const FileStatus status = pending.back()->Write(content.name, content.text, kLineEnd);
        if (!status) {
            if (failedName) *failedName = content.name;
            return status;
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const FileStatus status = pending[i]->Commit();
        if (!status) {
            if (failedName) *failedName = files[i].name;
            return status;
        }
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
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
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
    if (name.empty() || name.back() == kFolderSeparator) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

}  // namespace qv
