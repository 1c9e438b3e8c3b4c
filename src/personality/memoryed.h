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

    // The general text and the question/answer text. The one of the selected
    // mode follows the text area; it is taken from the area only when read
    // (here, by a switch, a save, a load or the closing of the window), which
    // gives what a copy at every change would give.
    const std::string &Memory();
    const std::string &QandAFile();

    // Handlers.
    void Form_Load();
    void Option1_Click();
    void Option2_Click();
    void RichTextBox1_Change();
    void Text2_KeyUp(int KeyCode);
    void Command1_Click();  // "Load Personality"
    void Command5_Click();  // "Save Personality"
    void Command3_Click();  // "Save Mem As...", disabled
    void Command4_Click();  // "Save Q/A As...", disabled

    // Cut the two kept sections out of the loaded general text.
    void GetStoredMatchWords();
    void GetWontSayData();

    // Kept values beside the two texts; they outlive the window.
    std::string MatchWords;
    std::string WontSayData;
    std::string CurrentPersonality;
    std::string InText;
    int quest = 0;  // 1 while the next line entered is the answer to a question

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kept { Nothing, Memory, QandAFile };

    Kept SelectedMode() const;
    std::string &Stored(Kept value);
    // `value` takes the text area's text: it follows the area from now on.
    void FollowTextArea(Kept value);
    // Takes the followed value's text from the area, if it lags behind.
    void CatchUpWithTextArea();
    // `value` takes the area's text now and stops following it, before the
    // system replaces what the area shows.
    void TakeTextAreaText(Kept value);
    // Sets a kept text directly; it no longer follows the area.
    void SetKept(Kept value, std::string text);
    // Shows the kept text of the selected mode in the text area.
    void ShowSelectedText();
    void ShowSaveOutcome(const PersonalitySaveOutcome &outcome);
    // The general text, no longer following the area, to be changed in place.
    std::string &EditMemory();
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
    Kept m_following = Kept::Nothing;  // the kept text that follows the area
    bool m_lagging = false;            // the area changed since it was last taken
};

}  // namespace qv
