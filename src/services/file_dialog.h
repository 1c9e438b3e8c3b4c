#pragma once

// The one file dialog of an editor window. It remembers the full file name
// chosen last in it while its window stays open; the save form starts from an
// empty name and Cancel leaves the name as it was.

#include <QObject>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace qv {

enum class DialogForm { Open, Save };

class FileDialog : public QObject {
    Q_OBJECT
public:
    explicit FileDialog(QWidget *window);

    // Runs the dialog modally. `filter` is "Description|*.a;*.b".
    void Show(DialogForm form, std::string_view filter);

    // Folder and name of the file chosen last; empty when none was chosen.
    const std::string &FileName() const { return m_fileName; }
    // The name without its folder.
    std::string FileTitle() const;

    // Tests: the next Show() takes this answer instead of showing the dialog;
    // std::nullopt stands for Cancel. Answers are used in order.
    static void AnswerNextForTesting(std::optional<std::string> fullName);
    static std::size_t PendingTestAnswers();

    // The Qt name filter for a filter text such as "KBA Files (*.kba)|*.kba".
    static QString NameFilters(std::string_view filter);

private:
    QWidget *m_window;
    std::string m_fileName;
    static std::deque<std::optional<std::string>> s_testAnswers;
};

}  // namespace qv
