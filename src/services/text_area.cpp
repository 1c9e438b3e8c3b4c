#include "services/text_area.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
// Qt's own store of a document's text, to read it without a copy (ReadText).
#include <QtGui/private/qtextdocument_p.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/bytes.h"
#include "services/large_text.h"
#include "services/look.h"

namespace qv {

// Lays out the lines of a plain text document as QPlainTextDocumentLayout
// does, except in one point: the width of the document is the widest line
// laid out since the text was last replaced, and it never shrinks until then.
// Qt's own layout looks for a new widest line through every block of the
// document whenever the widest one gets narrower (a Backspace, Delete or Enter
// inside it); that search took 20 to 30 ms per edit at 50 MB, and a second
// on the first such edit after a second load, when it also makes a layout
// object for every block. The price is a horizontal scroll range that may stay
// a little wider than the text after its widest line was shortened.
class LineLayout final : public QPlainTextDocumentLayout {
public:
    // Lines are laid out for the width of `view`, which shows the document.
    LineLayout(QTextDocument *document, const QWidget *view)
        : QPlainTextDocumentLayout(document), m_view(view)
    {
    }

    // The next lines laid out set the width afresh.
    void ForgetWidth() { m_widest = 0; }

    QSizeF documentSize() const override
    {
        return {std::max(m_widest, ViewWidth()), static_cast<qreal>(document()->lineCount())};
    }

    QRectF frameBoundingRect(QTextFrame *) const override
    {
        return {0, 0, std::max(m_widest, ViewWidth()), static_cast<qreal>(INT_MAX)};
    }

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        // Laid out here, so that the base class never lays out a block itself.
        if (block.isValid() && block.layout()->lineCount() == 0)
            const_cast<LineLayout *>(this)->LayOut(block);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        QTextDocument *const doc = document();
        const QTextBlock first = doc->findBlock(from);
        const QTextBlock last = doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
        if (first == last && doc->blockCount() == m_blockCount) {
            // A change inside one block: only that block is laid out again.
            if (first.isValid() && first.length() > 0) {
                const qreal before = blockBoundingRect(first).height();
                LayOut(first);
                if (blockBoundingRect(first).height() == before) {
                    emit updateBlock(first);
                    return;
                }
            }
            emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
            return;
        }
        // Blocks came or went: the base class drops the layouts of the blocks
        // concerned and lays out none of them.
        m_blockCount = doc->blockCount();
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

private:
    qreal ViewWidth() const { return m_view ? m_view->width() : 0; }

    void LayOut(const QTextBlock &block)
    {
        QTextDocument *const doc = document();
        const qreal margin = doc->documentMargin();
        QTextLayout *const layout = block.layout();
        layout->setTextOption(doc->defaultTextOption());
        const qreal available = (ViewWidth() > 0 ? ViewWidth() : qreal(INT_MAX)) - 2 * margin;
        qreal height = 0;
        qreal widest = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(available);
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0) height += std::ceil(line.leading());
            widest = std::max(widest, line.naturalTextWidth() + 2 * margin);
        }
        layout->endLayout();

        const int linesBefore = doc->lineCount();
        QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
        bool sizeChanged = doc->lineCount() != linesBefore;
        if (widest > m_widest) {
            m_widest = widest;
            sizeChanged = true;
        }
        if (sizeChanged) ReportSize();
    }

    // The scroll bars follow the size once the current event is done: blocks
    // are laid out while the view paints or sets its scroll bars, which must
    // not start again from inside.
    void ReportSize()
    {
        if (m_sizeReportPending) return;
        m_sizeReportPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_sizeReportPending = false;
                emit documentSizeChanged(documentSize());
            },
            Qt::QueuedConnection);
    }

    QPointer<const QWidget> m_view;
    qreal m_widest = 0;
    int m_blockCount = 1;
    bool m_sizeReportPending = false;
};

TextArea::TextArea(QWidget *parent, const QString &objectName) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    auto *doc = new QTextDocument(this);
    // Connected before the document is the area's, so that the characters
    // are replaced before the area reports the change.
    connect(doc, &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { NoteInsertion(from, added); });
    connect(doc, &QTextDocument::contentsChanged, this, &TextArea::MapInsertedText);
    m_layout = new LineLayout(doc, viewport());
    doc->setDocumentLayout(m_layout);
    m_layout->setPaintDevice(viewport());
    doc->setDefaultFont(font());
    setDocument(doc);
    // Lines are not wrapped. Wrapped, ordinary lines of 40 to 120 characters
    // take 1.7 display lines each in the knowledge base editor, and Qt knows
    // that only for the lines it has laid out, so the vertical scroll bar
    // would be wrong until all were: 19 s and 370 MB more at 50 MB.
    // Unwrapped, every line is one display line and only the lines in view
    // are laid out.
    // The vertical scroll bar is always there: when it appears, the view
    // narrows and Qt lays out every block again, 0.6 to 1.1 s at 50 MB on the
    // first load into a window.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetBackColour(this, FieldPink);
    setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // The replacement of characters is part of the change that brought
        // them, which reports itself once it is done.
        if (!m_replacing && !m_mapping) emit Changed();
    });
}

void TextArea::NoteInsertion(int from, int added)
{
    if (m_replacing || m_insertIsMapped || m_mapping || added <= 0) return;
    m_insertedFrom = from;
    m_insertedEnd = from + added;
}

void TextArea::MapInsertedText()
{
    if (m_insertedFrom < 0) return;
    QTextDocument *const doc = document();
    const int from = m_insertedFrom;
    const int end = std::min(m_insertedEnd, doc->characterCount() - 1);
    m_insertedFrom = m_insertedEnd = -1;

    struct Run {
        int at;
        int length;
    };
    std::vector<Run> runs;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < end;
         block = block.next()) {
        const int start = block.position();
        const QString line = block.text();
        const qsizetype stop = std::min<qsizetype>(line.size(), end - start);
        for (qsizetype i = std::max(0, from - start); i < stop; ++i) {
            const qsizetype length = UnmappableLength(line, i, Separators::LineBreaks);
            if (length == 0) continue;
            runs.push_back({start + static_cast<int>(i), static_cast<int>(length)});
            i += length - 1;
        }
    }
    if (runs.empty()) return;

    // One step with the change that brought the characters, for undo as well;
    // the caret after one of them stays after its "?".
    m_mapping = true;
    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        cursor.setPosition(run->at);
        cursor.setPosition(run->at + run->length, QTextCursor::KeepAnchor);
        cursor.insertText(QString(QLatin1Char(kUnmappableCharacter)));
    }
    cursor.endEditBlock();
    m_mapping = false;
}

void TextArea::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData mapped;
    mapped.setText(Mappable(source->text(), Separators::LineBreaks));
    m_insertIsMapped = true;
    QPlainTextEdit::insertFromMimeData(&mapped);
    m_insertIsMapped = false;
}

std::string TextArea::Text() const
{
    std::string text;
    ReadText(text);
    return text;
}

void TextArea::TakeText(std::string &out)
{
    ReadText(out);
    document()->setModified(false);
}

namespace {

// Appends the area's characters `units` to the bytes of `out` from `at`, and
// gives where they end: each character as its byte, a line break as CR LF,
// any other character as "?". `out` has room for one byte a character, of
// these and of the `unitsAfter` still to come; a line break makes more.
std::size_t AppendAsBytes(std::string &out, std::size_t at, QStringView units,
                          std::size_t unitsAfter)
{
    const qsizetype size = units.size();
    const char16_t *const unit = reinterpret_cast<const char16_t *>(units.data());
    char *bytes = out.data();
    for (qsizetype i = 0; i < size; ++i) {
#if defined(__SSE2__)
        // Sixteen characters at a time while each is a byte other than LF.
        const __m128i zero = _mm_setzero_si128();
        const __m128i lineFeed = _mm_set1_epi16(u'\n');
        while (i + 16 <= size) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit + i + 8));
            const __m128i above = _mm_srli_epi16(_mm_or_si128(low, high), 8);
            const __m128i feeds =
                _mm_or_si128(_mm_cmpeq_epi16(low, lineFeed), _mm_cmpeq_epi16(high, lineFeed));
            const __m128i plain = _mm_andnot_si128(feeds, _mm_cmpeq_epi16(above, zero));
            if (_mm_movemask_epi8(plain) != 0xFFFF) break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + at), _mm_packus_epi16(low, high));
            at += 16;
            i += 16;
        }
        if (i >= size) break;
#endif
        const char16_t c = unit[i];
        if (c <= 0xFF && c != u'\n') {
            bytes[at++] = static_cast<char>(c);
        } else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n') {
            // Room for the rest, one byte for each character, stays.
            const std::size_t needed =
                at + 2 + static_cast<std::size_t>(size - i - 1) + unitsAfter;
            if (out.size() < needed) {
                out.resize(needed + needed / 8);
                bytes = out.data();
            }
            bytes[at++] = '\r';
            bytes[at++] = '\n';
        } else {
            i += UnmappableLength(units, i) - 1;  // a pair of surrogates is one character
            bytes[at++] = kUnmappableCharacter;
        }
    }
    return at;
}

}  // namespace

void TextArea::ReadText(std::string &out) const
{
    QTextDocument *const doc = document();
    const QTextDocumentPrivate *const stored = QTextDocumentPrivate::get(doc);
    // The last block's separator is no part of the text.
    const std::size_t length = static_cast<std::size_t>(stored->length()) - 1;
    // Each block separator becomes CR LF; a line separator inside a block adds
    // one more byte, which the string grows for.
    const std::size_t expected = length + static_cast<std::size_t>(doc->blockCount());
    if (out.capacity() < expected) {
        std::string fresh;
        ReserveText(fresh, expected + expected / 8);
        out.swap(fresh);
    }
    out.resize(expected);

    // Qt keeps the text as pieces of one buffer, in the order of the document.
    // They are read where they stand: toPlainText() would copy them all first
    // (and make the no-break space a blank), and Qt's public ways to read a
    // part (a block's text, a selection's) search the pieces for its position,
    // three times as long at 50 MB. A pair of surrogates split between two
    // pieces would read as two "?"; the area keeps none.
    const QString buffer = stored->buffer();
    std::size_t done = 0;
    std::size_t at = 0;
    for (auto piece = stored->begin(); piece != stored->end() && done < length; ++piece) {
        const QTextFragmentData *const fragment = *piece;
        const std::size_t size = std::min<std::size_t>(fragment->size_array[0], length - done);
        done += size;
        at = AppendAsBytes(
            out, at,
            QStringView(buffer).mid(fragment->stringPosition, static_cast<qsizetype>(size)),
            length - done);
    }
    out.resize(at);
}

void TextArea::SetText(std::string_view text)
{
    const QString converted = ToQString(text);
    QTextDocument *const doc = document();
    // The document is filled directly: QPlainTextEdit::setPlainText would
    // then set the character format of the whole text once more.
    m_replacing = true;
    m_layout->ForgetWidth();
    doc->setPlainText(converted);
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
    m_replacing = false;
    emit Changed();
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
    if (!HoldsUnmappable(event->text(), Separators::LineBreaks)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent mappedEvent(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(),
                          Mappable(event->text(), Separators::LineBreaks), event->isAutoRepeat(),
                          static_cast<quint16>(event->count()));
    QPlainTextEdit::keyPressEvent(&mappedEvent);
    event->setAccepted(mappedEvent.isAccepted());
}

void TextArea::inputMethodEvent(QInputMethodEvent *event)
{
    if (!HoldsUnmappable(event->commitString(), Separators::LineBreaks)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent mappedEvent(event->preeditString(), event->attributes());
    mappedEvent.setCommitString(Mappable(event->commitString(), Separators::LineBreaks),
                                event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&mappedEvent);
    event->setAccepted(mappedEvent.isAccepted());
}

void AppendToTextArea(TextArea &area, std::string_view text)
{
    // Inserting at the end gives the same text as a whole replacement without
    // rebuilding the document.
    QTextCursor end(area.document());
    end.movePosition(QTextCursor::End);
    area.m_insertIsMapped = true;
    end.insertText(ToQString(text));
    area.m_insertIsMapped = false;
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
