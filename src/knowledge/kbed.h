#pragma once

// The knowledge base editor: a text area holding the knowledge base, an entry
// line that adds one fact per Enter, and buttons to start a new knowledge base,
// load one, save one into the program folder and fill the text area with the
// facts of a plain text file.

#include <QObject>
#include <QPointer>

#include <string>
#include <string_view>

#include "services/editor_window.h"

class QPushButton;

namespace qv {

class EntryLine;
class FileDialog;
class TextArea;

class KBEd : public QObject {
    Q_OBJECT
public:
    KBEd();
    ~KBEd() override;

    // The open window, or nullptr while it is closed.
    EditorWindow *Window() const { return m_window; }
    // Makes the window and its controls, runs the load step and shows it.
    void Open();

    // The text of the last plain text file imported in this run; kept while
    // the window is closed and opened again.
    const std::string &ImportedText() const { return TextFileData; }

    // Handlers; each acts on the open window's controls and does nothing while it is closed.
    void Command1_Click();  // "Load KBase..."
    void Command2_Click();  // "Save KBase..."
    void Command3_Click();  // "Read From Text File"
    void Command4_Click();  // "New KBase..."
    void Text2_KeyUp(int keyCode);

    // Appends the facts of the last imported text to the text area.
    void GetFacts();

private:
    void ShowFacts(std::string_view facts);

    QPointer<EditorWindow> m_window;
    QPointer<TextArea> RichTextBox1;
    QPointer<EntryLine> Text2;
    QPointer<QPushButton> Command4;
    QPointer<QPushButton> Command1;
    QPointer<QPushButton> Command2;
    QPointer<QPushButton> Command3;
    QPointer<FileDialog> cdl;

    std::string TextFileData;
};

}  // namespace qv
