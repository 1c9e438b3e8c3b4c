/*
 * Lets an editor window pick a file name through a non-native Qt file dialog, or through queued
 * test answers when any are waiting, and keeps the chosen full name in m_fileName. Show() runs the
 * modal dialog, and FileName() and FileTitle() read the name it left. NameFilters() turns the
 * pipe-separated filter text into Qt's filter syntax.
 */
#include "services/file_dialog.h"

#include <QFileDialog>
#include <QWidget>

#include "services/bytes.h"
#include "services/files.h"
#include "services/text.h"

namespace qv {

// One queue shared by every FileDialog; each Show() consumes its front answer.
std::deque<std::optional<std::string>> FileDialog::s_testAnswers;

FileDialog::FileDialog(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("cdl"));
}

QString FileDialog::NameFilters(std::string_view filter)
{
    // "Desc|pat;pat|Desc2|pat" -> "Desc (pat pat)" per entry; the dialog shows the
    // description only (HideNameFilterDetails).
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Parts go in pairs. "A|*.a;*.b|B" splits into 3 parts, giving "A (*.a *.b)", and the unpaired
    // "B" is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(QLatin1Char(';')).join(QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

void FileDialog::Show(DialogForm form, std::string_view filter)
{
    // Cleared before any answer, so a cancelled save leaves the name empty and the dialog
    // preselects no file.
    if (form == DialogForm::Save) m_fileName.clear();

    std::optional<std::string> answer;
    // A queued answer replaces the dialog entirely, including its Cancel as std::nullopt.
    if (!s_testAnswers.empty()) {
        answer = s_testAnswers.front();
        s_testAnswers.pop_front();
    } else {
        QFileDialog dialog(m_window);
        dialog.setObjectName(QStringLiteral("cdlDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(form == DialogForm::Save ? QFileDialog::AcceptSave
                                                      : QFileDialog::AcceptOpen);
        dialog.setNameFilter(NameFilters(filter));
        // The first use starts in the program folder; later ones at the file
        // chosen last.
        dialog.setDirectory(FileNameToQString(GetProgramFolder()));
        if (!m_fileName.empty()) dialog.selectFile(FileNameToQString(m_fileName));
        // Cancel, or acceptance with no selection, leaves `answer` empty.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            answer = FileNameToBytes(dialog.selectedFiles().constFirst());
    }
    // Only a real answer replaces the name; otherwise it stays as it was at this point.
    if (answer) m_fileName = *answer;
}

std::string FileDialog::FileTitle() const { return NameWithoutFolder(m_fileName); }

void FileDialog::AnswerNextForTesting(std::optional<std::string> fullName)
{
    s_testAnswers.push_back(std::move(fullName));
}

std::size_t FileDialog::PendingTestAnswers() { return s_testAnswers.size(); }

}  // namespace qv
