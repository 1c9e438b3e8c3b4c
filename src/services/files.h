#pragma once

// Whole-file reading and writing, the program folder, the folder listing and
// the existence test. File names are byte strings in the file system's own
// encoding; contents are read and written byte for byte.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The folder separator of this platform, used wherever the editor builds a name.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// The outcome of a file operation: ok, or the reason it failed.
struct FileStatus {
    bool ok = true;
    std::string reason;  // the system's wording of what went wrong; empty when ok
    // A read failed because nothing at all stands under the name (not even a
    // broken link): a save may create the file without losing anything.
    bool missing = false;

    static FileStatus Success() { return {}; }
    static FileStatus Failure(std::string why) { return {false, std::move(why), false}; }
    explicit operator bool() const { return ok; }
};

// The folder that holds the running program, ending in exactly one separator.
// Asked anew at every use.
std::string GetProgramFolder();

// Points GetProgramFolder at another folder (tests only); empty restores the
// real one.
void SetProgramFolderForTesting(const std::string &folder);

// Reads every byte of the file into `text`. On failure `text` is left untouched.
FileStatus ReadWholeFile(const std::string &name, std::string &text);

// Replaces the file with `text` followed by CR LF. The new content goes to a
// temporary file that takes the old one's place only when it is complete, so a
// failed write leaves the old file as it was and no temporary file behind.
FileStatus WriteWholeFile(const std::string &name, std::string_view text);

struct FileContent {
    std::string name;
    std::string_view text;
};

// Writes several files as WriteWholeFile does, each followed by CR LF. All of
// them are written and flushed before the first one replaces its old file, so a
// failure while writing leaves every old file as it was. `failedName` receives
// the name of the file that failed.
FileStatus WriteWholeFiles(const std::vector<FileContent> &files, std::string *failedName);

// Names (without the folder) of the files directly in `folder` whose names
// match `pattern` ("*" any run, other characters themselves, letter case
// ignored), in the order the file system gives them. Folders are never listed.
// A folder that cannot be read gives an empty list.
std::vector<std::string> ListFiles(const std::string &folder, std::string_view pattern);

// The name without its folder: what follows the last separator.
std::string NameWithoutFolder(std::string_view fullName);

// True when `name` names an existing file (not a folder). Taken literally.
bool FileExists(const std::string &name);

}  // namespace qv
