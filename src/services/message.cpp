#include "services/message.h"

#include <QMessageBox>
#include <QWidget>

#include "services/bytes.h"

namespace qv {

namespace {

MessageSink &Sink()
{
    static MessageSink sink;
    return sink;
}

void Show(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    if (Sink()) {
        Sink()(text, title);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

QString Caption(QWidget *parent)
{
    return parent ? parent->window()->windowTitle() : QString();
}

QString FailureText(const char *verb, const std::string &fileName, const std::string &reason)
{
    return QStringLiteral("Cannot %1 file %2:\n%3.")
        .arg(QLatin1String(verb), FileNameToQString(fileName), QString::fromStdString(reason));
}

}  // namespace

void ShowMessage(QWidget *parent, std::string_view prompt, std::string_view title)
{
    Show(parent, ToQString(prompt), ToQString(title), QMessageBox::NoIcon);
}

void ShowReadFailure(QWidget *parent, const std::string &fileName, const std::string &reason)
{
    Show(parent, FailureText("read", fileName, reason), Caption(parent), QMessageBox::Warning);
}

void ShowWriteFailure(QWidget *parent, const std::string &fileName, const std::string &reason)
{
    Show(parent, FailureText("write", fileName, reason), Caption(parent), QMessageBox::Warning);
}

void ShowWarning(QWidget *parent, const QString &text)
{
    Show(parent, text, Caption(parent), QMessageBox::Warning);
}

void SetMessageSinkForTesting(MessageSink sink) { Sink() = std::move(sink); }

}  // namespace qv
