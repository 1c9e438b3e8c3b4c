/*
 * Shows the editor's messages as modal boxes with one OK button, or hands them to a sink set for
 * tests. Every public function goes through Show, which checks the sink first. Failure texts fill
 * a pattern from message_texts.h with the file name and the reason, and warnings take the parent
 * window's title as their caption.
 */
#include "services/message.h"

#include <QMessageBox>
#include <QWidget>

#include "services/bytes.h"
#include "services/message_texts.h"

namespace qv {

namespace {

MessageSink &Sink()
{
    // A function-local static, made on first use; it stays empty, so boxes are shown, until
    // SetMessageSinkForTesting stores a callable.
    static MessageSink sink;
    return sink;
}

void Show(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    // With a sink set no box is made, so a test never waits in exec().
    if (Sink()) {
        Sink()(text, title);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

// Without a parent the caption is empty.
QString Caption(QWidget *parent) { return parent ? parent->window()->windowTitle() : QString(); }

QString FailureText(const char *text, const std::string &fileName, const std::string &reason)
{
    // In the pattern, %1 takes the file name and %2 the reason.
    return QString::fromLatin1(text).arg(FileNameToQString(fileName),
                                         QString::fromStdString(reason));
}

}  // namespace

void ShowMessage(QWidget *parent, std::string_view prompt, std::string_view title)
{
    Show(parent, ToQString(prompt), ToQString(title), QMessageBox::NoIcon);
}

void ShowReadFailure(QWidget *parent, const std::string &fileName, const std::string &reason)
{
    Show(parent, FailureText(texts::kCannotRead, fileName, reason), Caption(parent),
         QMessageBox::Warning);
}

void ShowWriteFailure(QWidget *parent, const std::string &fileName, const std::string &reason)
{
    Show(parent, FailureText(texts::kCannotWrite, fileName, reason), Caption(parent),
         QMessageBox::Warning);
}

void ShowSaveStoppedByRead(QWidget *parent, const std::string &fileName, const std::string &reason)
{
    Show(parent, FailureText(texts::kCannotRead, fileName, reason) + texts::kNothingSaved,
         Caption(parent), QMessageBox::Warning);
}

void ShowWarning(QWidget *parent, const QString &text)
{
    Show(parent, text, Caption(parent), QMessageBox::Warning);
}

void SetMessageSinkForTesting(MessageSink sink) { Sink() = std::move(sink); }

}  // namespace qv
