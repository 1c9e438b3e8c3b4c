#pragma once

// The large plain-text box of the personality and knowledge base editors.
// Its text is read and replaced whole, as bytes with CR LF line breaks, and it
// reports every change of its text at once, inside the operation that made it.

#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace qv {

class LineLayout;

class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    TextArea(QWidget *parent, const QString &objectName);

    // The whole text. Every line break reads as CR LF.
    std::string Text() const;
    // The same into `out`, whose buffer is reused when it is large enough. It
    // copies nothing else of the text.
    void ReadText(std::string &out) const;
    // Replaces the whole text; the caret then stands at the start. Reports one
    // change.
    void SetText(std::string_view text);

    // For the one reader that keeps a copy of the text and follows it: whether
    // the text changed since it was last set or taken (the document's modified
    // flag, which both clear; undoing every change since clears it as well),
    // and taking it, which reads it as ReadText does.
    bool ChangedSinceTaken() const { return document()->isModified(); }
    void TakeText(std::string &out);

signals:
    // After every change of the text, by the user or by the program.
    void Changed();

protected:
    // Tab types a tab; Ctrl+Tab and Ctrl+Shift+Tab move the focus on to the
    // next and back to the previous control.
    void keyPressEvent(QKeyEvent *event) override;
    // Typed text, a paste, a drop and the text of an input method come in
    // with each character that a byte cannot hold already made "?".
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    friend void AppendToTextArea(TextArea &area, std::string_view text);

    // Text put in by any other way (QPlainTextEdit's own functions) shows
    // each character that a byte cannot hold as the "?" that reading the text
    // gives for it as well: those of the text inserted by the last change are
    // replaced right after it, joined to it for undo where Qt allows.
    void NoteInsertion(int from, int added);
    void MapInsertedText();

    LineLayout *m_layout = nullptr;
    bool m_replacing = false;       // SetText reports its change itself, once
    bool m_insertIsMapped = false;  // what is being inserted holds only mapped characters
    bool m_mapping = false;         // MapInsertedText is replacing characters
    int m_insertedFrom = -1;        // the text inserted by the last change, if any
    int m_insertedEnd = -1;
};

// Adds `text` at the end. Like a replacement it reports one change and leaves
// the caret at the start of the text.
void AppendToTextArea(TextArea &area, std::string_view text);

// Puts the caret after the last character and brings the end into view.
void MoveCaretToEnd(TextArea &area);

}  // namespace qv
