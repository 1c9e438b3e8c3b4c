#include "services/text_area.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "services/bytes.h"
#include "services/look.h"

namespace qv {

TextArea::TextArea(QWidget *parent, const QString &objectName) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetBackColour(this, FieldPink);
    setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, &TextArea::Changed);
}

std::string TextArea::Text() const
{
    // The document keeps its own block separators; raw text keeps every other
    // character (toPlainText would turn a no-break space into a space).
    const QString raw = document()->toRawText();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(raw.size()) + 1024);
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        bytes += ToBytes(QStringView(raw).mid(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t unit = raw[i].unicode();
        if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == u'\n') {
            flushRun(i);
            bytes += "\r\n";
            runStart = i + 1;
        }
    }
    flushRun(raw.size());
    return bytes;
}

void TextArea::SetText(std::string_view text)
{
    setPlainText(ToQString(text));
}

void AppendToTextArea(TextArea &area, std::string_view text)
{
    // Inserting at the end gives the same text as a whole replacement without
    // rebuilding the document.
    QTextCursor end(area.document());
    end.movePosition(QTextCursor::End);
    end.insertText(ToQString(text));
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
