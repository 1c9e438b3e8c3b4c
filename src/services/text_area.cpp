#include "services/text_area.h"

#include <algorithm>

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include "services/bytes.h"
#include "services/large_text.h"
#include "services/look.h"

namespace qv {

TextArea::TextArea(QWidget *parent, const QString &objectName) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    // Lines are not wrapped: with wrapping, every change of the widest line makes
    // the widget measure all lines again, a stall on texts of many megabytes.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    SetBackColour(this, FieldPink);
    setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, &TextArea::Changed);
}

std::string TextArea::Text() const
{
    std::string text;
    ReadText(text);
    return text;
}

void TextArea::ReadText(std::string &out, int sliceLength) const
{
    QTextDocument *const doc = document();
    const int length = doc->characterCount() - 1;  // the last block has no separator
    // Each block separator becomes CR LF; a line separator inside a block adds
    // one more byte, which the string grows for.
    const std::size_t expected =
        static_cast<std::size_t>(length) + static_cast<std::size_t>(doc->blockCount());
    if (out.capacity() < expected) {
        std::string fresh;
        ReserveText(fresh, expected + expected / 8);
        out.swap(fresh);
    }
    out.clear();

    QTextCursor cursor(doc);
    for (int from = 0; from < length; from += sliceLength) {
        cursor.setPosition(from);
        cursor.setPosition(std::min(from + sliceLength, length), QTextCursor::KeepAnchor);
        const QString slice = cursor.selectedText();
        for (const QChar c : slice) {
            const char16_t unit = c.unicode();
            if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == u'\n')
                out += "\r\n";
            else
                out += ToByte(unit);
        }
    }
}

void TextArea::SetText(std::string_view text)
{
    setPlainText(ToQString(text));
}

void TextArea::keyPressEvent(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        // The window's focus order, as Tab walks it elsewhere.
        QWidget::focusNextPrevChild(!back);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void AppendToTextArea(TextArea &area, std::string_view text)
{
    // Inserting at the end gives the same text as a whole replacement without
    // rebuilding the document.
    QTextCursor end(area.document());
    end.movePosition(QTextCursor::End);
    end.insertText(ToQString(text));
    // Inserting nothing changes nothing in the document, but an append is a
    // replacement all the same and reports its change.
    if (text.empty()) emit area.Changed();
    area.setTextCursor(QTextCursor(area.document()));
}

void MoveCaretToEnd(TextArea &area)
{
    QTextCursor cursor = area.textCursor();
    cursor.movePosition(QTextCursor::End);
    area.setTextCursor(cursor);
    area.ensureCursorVisible();
}

}  // namespace qv
