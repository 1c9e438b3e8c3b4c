/*
 * Finds and clicks controls, reports each failure at the test line that asked for the control, and
 * checks that no queued file-dialog answer outlives its test.
 */
#include "window_test.h"

#include <QAbstractButton>
#include <QTest>

#include "services/file_dialog.h"

namespace qv::test {

void WindowTest::TearDown()
{
    EXPECT_EQ(FileDialog::PendingTestAnswers(), 0u)
        << "answers given to the file dialog were never used";
    // Shows throwaway Open dialogs while answers remain, each one taking up a pending answer.
    while (FileDialog::PendingTestAnswers() > 0) {  // never leak into the next test
        FileDialog dialog(nullptr);
        dialog.Show(DialogForm::Open, "All|*");
    }
}

void WindowTest::Press(const QWidget *root, const QString &name, std::source_location at)
{
    QTest::mouseClick(Find<QAbstractButton>(root, name, at), Qt::LeftButton);
}

void WindowTest::PressWithAnswer(const QWidget *root, const QString &name,
                                 std::optional<std::string> answer, std::source_location at)
{
    FileDialog::AnswerNextForTesting(std::move(answer));
    Press(root, name, at);
    // An answer still pending means the press opened no dialog, and TearDown will also fail for
    // it.
    if (FileDialog::PendingTestAnswers() != 0)
        FailAt(at, name.toStdString() + " showed no dialog");
}

void WindowTest::FailAt(const std::source_location &at, const std::string &what)
{
    // The failure is non-fatal, so Find rethrows afterwards to stop the test.
    ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << what;
}

void PrintTo(const Message &message, std::ostream *out)
{
    *out << "{text \"" << message.text.toStdString() << "\", title \""
         << message.title.toStdString() << "\"}";
}

}  // namespace qv::test
