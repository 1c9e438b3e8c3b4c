#pragma once

// Helpers shared by the tests: a temporary program folder and raw file access.

#include <sys/resource.h>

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

// Raw bytes in and out, without any of the code under test.
void WriteBytes(const std::string &path, std::string_view bytes);
std::string ReadBytes(const std::string &path);
bool PathExists(const std::string &path);
void MakeFolder(const std::string &path);
// The names in a folder, sorted.
std::string ListFolder(const std::string &path);

// Every byte value from 0 to 255 once, in order.
std::string AllBytes();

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

}  // namespace qv::test
