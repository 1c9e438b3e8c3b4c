#include "personality/text_area_reading.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "services/bytes.h"
#include "services/text_area.h"

namespace qv {

void ReadTextAreaInto(const TextArea &area, std::string &out, int sliceLength)
{
    QTextDocument *const document = area.document();
    const int length = document->characterCount() - 1;  // the last block has no separator
    // Each block separator becomes CR LF; a line separator inside a block adds
    // one more byte, which the string grows for.
    const std::size_t expected =
        static_cast<std::size_t>(length) + static_cast<std::size_t>(document->blockCount());
    if (out.capacity() < expected) {
        std::string fresh;
        fresh.reserve(expected + expected / 8);
        out.swap(fresh);
    }
    out.clear();

    QTextCursor cursor(document);
    for (int from = 0; from < length; from += sliceLength) {
        cursor.setPosition(from);
        cursor.setPosition(std::min(from + sliceLength, length), QTextCursor::KeepAnchor);
        const QString slice = cursor.selectedText();
        for (const QChar c : slice) {
            const char16_t unit = c.unicode();
            if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator ||
                unit == u'\n') {
                out += "\r\n";
            } else {
                out += unit <= 0xFF ? static_cast<char>(unit) : kUnmappableCharacter;
            }
        }
    }
}

}  // namespace qv
