#pragma once

// Modal message boxes with one OK button.

#include <QString>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "services/busy_cursor.h"

class QWidget;

namespace qv {

// A message box with `prompt` as its text, `title` as its caption, one OK
// button and no icon. Returns when the user has closed it.
void ShowMessage(QWidget *parent, std::string_view prompt, std::string_view title);

// "Cannot read file <name>:\n<reason>." as a warning titled with the window's caption.
void ShowReadFailure(QWidget *parent, const std::string &fileName, const std::string &reason);
// "Cannot write file <name>:\n<reason>."
void ShowWriteFailure(QWidget *parent, const std::string &fileName, const std::string &reason);
// A save that stopped because its file could not be read first: the read
// failure, and that nothing was saved.
void ShowSaveStoppedByRead(QWidget *parent, const std::string &fileName,
                           const std::string &reason);
// A file that a load could not read, and why.
struct ReadFailure {
    std::string fileName;
    std::string reason;
};

// Runs `load`, a load or an import of `fileName`, under the wait cursor. It
// gives back the file it could not read and why, or nothing when it read all
// it needed; the failure is shown once the cursor is back. Should memory run
// out in it after all (every load first checks that its text fits), that is
// shown as well, and the program goes on.
template <class Load>
void RunLoad(QWidget *parent, const std::string &fileName, Load &&load)
{
    std::optional<ReadFailure> failure;
    {
        const BusyCursor busy;
        try {
            failure = load();
        } catch (const std::bad_alloc &) {
            failure = ReadFailure{fileName, std::strerror(ENOMEM)};
        }
    }
    if (failure) ShowReadFailure(parent, failure->fileName, failure->reason);
}
// Any other warning of the editors.
void ShowWarning(QWidget *parent, const QString &text);

// Tests: every message goes to `sink` (its text, its title) instead of a box.
using MessageSink = std::function<void(const QString &text, const QString &title)>;
void SetMessageSinkForTesting(MessageSink sink);

}  // namespace qv
