#pragma once

// The personality editor: lists the personalities in the program folder, loads
// one, edits its general text or its question/answer text in one text area,
// adds lines through the entry line (general lines and questions optionally
// rewritten between first and second person, answers as typed) and saves the
// pair of files again.

#include <QObject>
#include <QPointer>
#include <string>
#include <string_view>

#include "services/editor_window.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

class EntryLine;
class FileDialog;
class TextArea;
struct PersonalitySaveOutcome;

class MemoryEd : public QObject {
    Q_OBJECT
public:
    MemoryEd();
    ~MemoryEd() override;

    // The open window, or nullptr while it is closed.
    EditorWindow *Window() const { return m_window; }
    // Makes the window and its controls, runs the load step and shows it.
    void Open();

    // The general text and the question/answer text. While the window is
    // open, the one of the selected mode follows the text area as if it took
    // the area's text at every change of it: it takes the text when it is read
    // after the area has changed, and before the window goes.
    const std::string &Memory();
    const std::string &QandAFile();

    // Handlers.
    void Form_Load();
    void Option1_Click();
    void Option2_Click();
    void Text2_KeyUp(int KeyCode);
    void Command1_Click();  // "Load Personality"
    void Command5_Click();  // "Save Personality"
    void Command3_Click();  // "Save Mem As...", disabled
    void Command4_Click();  // "Save Q/A As...", disabled

    // Cut the two kept sections out of the general text that a load has just
    // set.
    void GetStoredMatchWords();
    void GetWontSayData();

    // Kept values beside the two texts; they outlive the window.
    std::string MatchWords;
    std::string WontSayData;
    std::string CurrentPersonality;
    std::string InText;
    int quest = 0;  // 1 while the next line entered is the answer to a question

private:
    // The kept text of the selected mode: the one the text area shows.
    std::string &Selected();
    // `kept` takes the text area's text, if the area changed since it was
    // last set or taken.
    void TakeTextAreaText(std::string &kept);
    // Shows `kept` in the text area, which `kept` then follows.
    void Show(std::string &kept);
    void ShowSaveOutcome(const PersonalitySaveOutcome &outcome);
    // ProgramFolder and the file title chosen in the save dialog; empty on Cancel.
    std::string ChooseExportFile(std::string_view filter);
    void Export(const std::string &fileName, std::string_view text);

    QPointer<EditorWindow> m_window;
    QPointer<QPushButton> Command1;
    QPointer<QListWidget> List1;
    QPointer<QRadioButton> Option1;
    QPointer<QRadioButton> Option2;
    QPointer<QPushButton> Command3;
    QPointer<QPushButton> Command4;
    QPointer<QLabel> Label3;
    QPointer<EntryLine> Text2;
    QPointer<QPushButton> Command5;
    QPointer<TextArea> RichTextBox1;
    QPointer<QCheckBox> Check1;
    QPointer<FileDialog> cdl;

    std::string m_memory;
    std::string m_qandAFile;
};

}  // namespace qv
