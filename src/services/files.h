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

// Reads every byte of the file into `text`. Only a regular file is read, and
// only when the machine has the memory to hold and show its text (a failure
// then gives the file's size). On failure `text` is left untouched.
FileStatus ReadWholeFile(const std::string &name, std::string &text);

// Replaces the file with `text` followed by CR LF. The new content is written
// and flushed to the device beside the old file and takes its place in one
// step, so a save that fails or is killed leaves the old file as it was; the
// folder is flushed afterwards.
//
// An existing file is replaced only when the user may write it, and keeps its
// permissions, its extended attributes and access list as far as the user may
// set them, and, where the system allows, its owner and group. A name that is
// a link saves into the file the link names (creating it when it does not
// exist yet), and the link stays; a link loop is a failure. A folder, FIFO,
// device or socket is never replaced.
FileStatus WriteWholeFile(const std::string &name, std::string_view text);

struct FileContent {
    std::string name;
    std::string_view text;
};

// Writes several files as WriteWholeFile does, as one save. All of them are
// written and flushed before the first one takes its old file's place, and
// when one cannot take its place, those that already did are put back: a
// failure leaves every old file as it was. A save of the same files (the same
// first file) by another process waits for this one to end. `failedName`
// receives the name of the file that failed.
//
// A save killed, or cut off by a crash, while its files take their places is
// settled by the next save of the same files, or by FinishInterruptedSave:
// afterwards they are all the old files or all the new ones.
FileStatus WriteWholeFiles(const std::vector<FileContent> &files, std::string *failedName);

// Settles a save of `names` (the files given to WriteWholeFiles, in the same
// order) that did not end, before they are read. Fails only when such a save
// is there and cannot be settled.
FileStatus FinishInterruptedSave(const std::vector<std::string> &names);

// Lets a write beyond the file-size limit (ulimit -f) fail with "File too
// large" rather than end the process. The program calls it as it starts.
void IgnoreFileSizeSignal();

// Tests: in the next WriteWholeFiles, the file at `index` (from 0) fails to
// take its old file's place, with `error`.
void FailCommitForTesting(std::size_t index, int error);
// Tests: temporary files are named from the start, as on a file system that
// has no unnamed files.
void UseNamedTemporaryFilesForTesting(bool named);
// Tests: old files are kept by renaming them, as on a file system that has no
// hard links.
void UseNoHardLinksForTesting(bool noHardLinks);
// Tests: the process ends (SIGKILL) right after the `change`-th change that
// saves make to file names from now on; 0 never.
void KillAfterChangeForTesting(int change);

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
