#include "services/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString NameToQString(const std::string &name) { return QFile::decodeName(name.c_str()); }

std::string ErrnoReason(int error) { return std::strerror(error); }

// Closes a POSIX descriptor on every path out of ReadWholeFile.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Something that exists under the name but is neither a regular file nor a
// folder (a FIFO, a device, a socket) is never replaced by a save.
bool IsSpecialFile(const std::string &name)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return false;
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

FileStatus WriteStatus(const QSaveFile &file)
{
    return FileStatus::Failure(file.errorString().toStdString());
}

bool WriteAll(QSaveFile &file, std::string_view bytes)
{
    return bytes.empty() ||
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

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
    Descriptor file{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return FileStatus::Failure(ErrnoReason(errno));

    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return FileStatus::Failure(ErrnoReason(errno));
    if (S_ISDIR(info.st_mode)) return FileStatus::Failure(ErrnoReason(EISDIR));

    std::string content;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    constexpr std::size_t kChunk = 1 << 20;
    std::size_t used = 0;
    while (true) {
        content.resize(used + kChunk);
        const ssize_t got = ::read(file.fd, content.data() + used, kChunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return FileStatus::Failure(ErrnoReason(errno));
        }
        if (got == 0) break;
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
    std::vector<std::unique_ptr<QSaveFile>> pending;
    const auto fail = [&](const std::string &name, FileStatus status) {
        for (auto &file : pending) file->cancelWriting();
        if (failedName) *failedName = name;
        return status;
    };

    for (const FileContent &content : files) {
        if (IsSpecialFile(content.name))
            return fail(content.name, FileStatus::Failure("Not a regular file"));
        auto file = std::make_unique<QSaveFile>(NameToQString(content.name));
        if (!file->open(QIODevice::WriteOnly)) return fail(content.name, WriteStatus(*file));
        pending.push_back(std::move(file));
        QSaveFile &out = *pending.back();
        // A buffered write can fail without commit() noticing, so every step is
        // checked, the flush included.
        if (!WriteAll(out, content.text) || !WriteAll(out, kLineEnd) || !out.flush())
            return fail(content.name, WriteStatus(out));
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i]->commit()) {
            const FileStatus status = WriteStatus(*pending[i]);
            for (std::size_t j = i + 1; j < pending.size(); ++j) pending[j]->cancelWriting();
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

bool FileExists(const std::string &name)
{
    if (name.empty() || name.back() == kFolderSeparator) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

}  // namespace qv
