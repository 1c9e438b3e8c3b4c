/*
 * Tests the widget layer: conversion between byte strings and Qt text, the multi-line text area,
 * the single-line entry, the busy cursor, the file dialog, the picture box, message boxes, the
 * editor window's background, the bundled artwork and button styling. Most tests build a
 * throw-away parent widget, put a control on it, drive it with synthetic Qt events, and read it
 * back through its byte-level Text(). Text crosses this boundary as one byte per character: a
 * character with no byte becomes a single '?', and every kind of line break in a text area reads
 * back as CR LF. Modal dialogs are answered from zero-delay timers, which fire inside the dialog's
 * own event loop.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

#include "services/busy_cursor.h"
#include "services/bytes.h"
#include "services/editor_window.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/image_box.h"
#include "services/look.h"
#include "services/message.h"
#include "services/text_area.h"
#include "test_support.h"
#include "window_test.h"

namespace qv {
namespace {

// Every byte except CR and LF, which a text area keeps as line breaks.
std::string BytesWithLoneBreaksAsCrLf()
{
    // Each CR byte and each LF byte becomes a complete CR LF pair of its own, because the area
    // keeps any lone break as a line break. All other bytes are copied unchanged.
    std::string expected;
    for (char c : test::AllBytes()) {
        if (c == '\r' || c == '\n')
            expected += "\r\n";
        else
            expected += c;
    }
    return expected;
}

// The ways in which a user puts text into a control.
enum class WayIn { Keys, Paste, Drop, InputMethod };
// Each entry pairs a label for failure messages with a way in. The tests loop over all four
// entries, so every route into a control must give the same result.
const struct {
    const char *name;
    WayIn way;
} kWaysIn[] = {{"keys", WayIn::Keys},
               {"paste", WayIn::Paste},
               {"drop", WayIn::Drop},
               {"input method", WayIn::InputMethod}};

// Puts `text` into `control` at its caret, whose place on screen is `caret`,
// the way `way`; a drop goes to `dropTarget` there.
void PutIn(QWidget *control, QWidget *dropTarget, QPoint caret, WayIn way, const QString &text)
{
    // Keys sends the whole text as the key text of one unknown key. Paste puts the text on the
    // system clipboard, replacing what was there, and sends Ctrl+V. Drop sends a drag-enter and
    // then a drop at the caret point. InputMethod commits the text with no preedit, the way a
    // finished composition arrives.
    switch (way) {
    case WayIn::Keys: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(control, &release);
        break;
    }
    case WayIn::Paste: {
        QApplication::clipboard()->setText(text);
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(control, &paste);
        break;
    }
    case WayIn::Drop: {
        QMimeData dropped;
        dropped.setText(text);
        // The enter event goes first, as in a real drag, so the target sees the same sequence a
        // user would produce. The mime data can live on this stack frame because sendEvent
        // delivers both events before it returns.
        QDragEnterEvent enter(caret, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dropTarget, &enter);
        QDropEvent drop(QPointF(caret), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dropTarget, &drop);
        break;
    }
    case WayIn::InputMethod: {
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(control, &input);
        break;
    }
    }
}

// Characters outside the code page, one of them outside the Basic
// Multilingual Plane (a pair of surrogates).
const QString kOutsideTheCodePage = QStringLiteral("a\u20acb\U0001F600c");

TEST(Bytes, EveryByteSurvivesTheBoundary)
{
    // The first check is a round trip of all byte values, so every byte maps to one character and
    // back again. In the table, a surrogate pair counts as one character and gives one '?', and
    // each lone surrogate, high or low, also gives a '?'. Mappable returns the same replacement as
    // text, which is why its result is compared with the Latin-1 reading of the expected bytes.
    EXPECT_EQ(ToBytes(ToQString(test::AllBytes())), test::AllBytes());
    // Outside the code page: a character is one "?", a pair of surrogates too,
    // and so does the text show it.
    const struct {
        QString text;
        const char *bytes;
    } outside[] = {{QStringLiteral("a\u20acb"), "a?b"},
                   {QStringLiteral("\U0001F600\U0001F600x\u0100"), "??x?"},
                   {QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00), "?a?"}};
    for (const auto &c : outside) {
        EXPECT_EQ(ToBytes(c.text), c.bytes);
        EXPECT_EQ(Mappable(c.text), QString::fromLatin1(c.bytes));
        EXPECT_TRUE(HoldsUnmappable(c.text));
    }
    // Text built from bytes never holds an unmappable character, and Mappable returns it
    // unchanged.
    EXPECT_FALSE(HoldsUnmappable(ToQString(test::AllBytes())));
    EXPECT_EQ(Mappable(ToQString(test::AllBytes())), ToQString(test::AllBytes()));
}

TEST(TextArea, EveryByteSetReadsBack)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    // Setting every byte reads back with only the break bytes changed. Text that already uses CR
    // LF reads back identical, and AppendToTextArea converts what it appends in the same way.
    area.SetText(test::AllBytes());
    EXPECT_EQ(area.Text(), BytesWithLoneBreaksAsCrLf());
    area.SetText("a\r\nb\r\n\r\n");
    EXPECT_EQ(area.Text(), "a\r\nb\r\n\r\n");
    AppendToTextArea(area, test::AllBytes());
    EXPECT_EQ(area.Text(), "a\r\nb\r\n\r\n" + BytesWithLoneBreaksAsCrLf());
}

TEST(TextArea, TypedCharactersAndEnterReadAsBytesAndCrLf)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    window.show();
    area.setFocus();
    // Every printable character of the code page; control characters are not typed.
    QString typed;
    // Codes 127 to 159 are DEL and the C1 control characters, so only 32 to 126 and 160 to 255 are
    // typed.
    for (int code = 32; code < 256; ++code)
        if (code < 127 || code >= 160) typed += QChar(code);
    test::TypeText(&area, typed);
    QTest::keyClick(&area, Qt::Key_Return);
    QTest::keyClicks(&area, QStringLiteral("x"));
    // ToBytes of the typed string must equal what the area reads, so each typed character was
    // stored as its own byte.
    EXPECT_EQ(area.Text(), ToBytes(typed) + "\r\nx");

    // Every key that breaks a line gives CR LF, also Shift+Enter, which puts a
    // line separator inside the paragraph.
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } breaks[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                  {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
                  {"Enter of the number pad", Qt::Key_Enter, Qt::KeypadModifier}};
    // Clearing with SetText({}) before each row means each row checks only its own break. In a
    // QTextEdit, Shift+Enter inserts U+2028 inside the block, and Text() must still read it as CR
    // LF.
    for (const auto &b : breaks) {
        area.SetText({});
        QTest::keyClicks(&area, QStringLiteral("a"));
        QTest::keyClick(&area, b.key, b.modifiers);
        QTest::keyClicks(&area, QStringLiteral("b"));
        EXPECT_EQ(area.Text(), "a\r\nb") << b.what;
    }
}

TEST(TextArea, ReadsEveryCharacterOfTheDocumentAsItsByte)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    const struct {
        const char *what;
        QString content;
        std::string bytes;
    } cases[] = {
        {"empty", QString(), ""},
        {"every byte", QString::fromLatin1(test::AllBytes().data(), 256),
         BytesWithLoneBreaksAsCrLf()},
        // Qt's own toPlainText() gives a blank for the no-break space.
        {"no-break spaces", QStringLiteral("\u00a0a\u00a0\u00a0b\u00a0"),
         "\xA0"
         "a\xA0\xA0"
         "b\xA0"},
        {"every kind of line break",
         QStringLiteral("a\r\nb\rc\nd") + QChar(QChar::LineSeparator) + QStringLiteral("e\r\n"),
         "a\r\nb\r\nc\r\nd\r\ne\r\n"},
        {"empty lines", QStringLiteral("\n\nx\n\n"), "\r\n\r\nx\r\n\r\n"},
        {"long lines",
         QString(40, u'x') + QChar(QChar::LineSeparator) + QString(17, u'y') + QChar(QChar::Nbsp) +
             QStringLiteral("\n") + QString(33, u'z'),
         std::string(40, 'x') + "\r\n" + std::string(17, 'y') + "\xA0\r\n" + std::string(33, 'z')},
        {"outside the code page", QStringLiteral("\u20ac and \U0001F600 outside\n"),
         "? and ? outside\r\n"},
    };
    for (const auto &c : cases) {
        // setPlainText fills the document directly, bypassing SetText, so only the reading side is
        // under test here.
        area.setPlainText(c.content);
        EXPECT_EQ(area.Text(), c.bytes) << c.what;
        // out starts longer than several of the expected results, so ReadText must leave exactly
        // the new bytes, with no tail of the old contents.
        std::string out = "previous text, longer than some of the contents";
        area.ReadText(out);
        EXPECT_EQ(out, c.bytes) << c.what;
    }

    // Edits in the middle: the document's pieces no longer stand in the order
    // they were written.
    area.setPlainText(QStringLiteral("abc\ndef"));
    // Trace from "abc\ndef": inserting "XY\nZ" between d and e gives "abc\ndXY\nZef". Deleting the
    // b gives "ac\ndXY\nZef". Inserting a no-break space at 0 gives the expected text, with both
    // breaks read as CR LF.
    QTextCursor cursor(area.document());
    cursor.setPosition(5);
    cursor.insertText(QStringLiteral("XY\nZ"));
    cursor.setPosition(1);
    cursor.deleteChar();
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("\u00a0"));
    EXPECT_EQ(area.Text(),
              "\xA0"
              "ac\r\ndXY\r\nZef");
}

TEST(TextArea, ACharacterOutsideTheCodePageShowsAsOneQuestionMarkAtOnceWhateverWayItComes)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    area.resize(300, 200);
    window.show();
    area.setFocus();
    // For each way in, the caret sits after "he". The five characters "a?b?c" go in there, one '?'
    // for the euro sign and one for the surrogate pair, so the caret ends at 2 + 5 = 7.
    // toPlainText already shows the '?' marks, so the replacement happens as the text arrives and
    // not only when it is read. One undo removes the whole insertion, and redo brings back the
    // replaced form.
    for (const auto &w : kWaysIn) {
        area.SetText("hello\r\nsecond line");
        QTextCursor caret = area.textCursor();
        caret.setPosition(2);
        area.setTextCursor(caret);
        // A fresh spy for each way, so the count covers only this insertion. At least one Changed
        // is required, since a way in may report more than once.
        QSignalSpy changed(&area, &TextArea::Changed);

        // For a drop, the target is the viewport, which is where a scroll area such as QTextEdit
        // takes drag events. cursorRect is in viewport coordinates, so the drop lands at the
        // caret.
        PutIn(&area, area.viewport(), area.cursorRect().center(), w.way, kOutsideTheCodePage);
        EXPECT_EQ(area.toPlainText(), QStringLiteral("hea?b?cllo\nsecond line")) << w.name;
        EXPECT_EQ(area.Text(), "hea?b?cllo\r\nsecond line") << w.name;
        EXPECT_EQ(area.textCursor().position(), 7) << w.name;
        EXPECT_GE(changed.count(), 1) << w.name;

        area.undo();
        EXPECT_EQ(area.Text(), "hello\r\nsecond line") << w.name;
        area.redo();
        EXPECT_EQ(area.Text(), "hea?b?cllo\r\nsecond line") << w.name;
    }
    // Typed one at a time, as keys come; a line break typed with Shift+Enter
    // stays a line break.
    area.SetText({});
    test::TypeText(&area, QStringLiteral("x\u0100y"));
    QTest::keyClick(&area, Qt::Key_Return, Qt::ShiftModifier);
    QKeyEvent pair(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                   QStringLiteral("\U0001F600"));
    QApplication::sendEvent(&area, &pair);
    EXPECT_EQ(area.toPlainText(), QStringLiteral("x?y\n?"));
    EXPECT_EQ(area.Text(), "x?y\r\n?");
}

TEST(TextArea, ReportsEveryChangeInsideTheOperation)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    std::string seen;
    int changes = 0;
    // The slot reads Text() while handling Changed, so the signal must come after the new text is
    // in place, for SetText, for appending and for clearing. Setting seen to "unset" before the
    // clear catches both a missing signal and one sent with the old text.
    QObject::connect(&area, &TextArea::Changed, &window, [&] {
        seen = area.Text();
        ++changes;
    });

    area.SetText("first");
    EXPECT_EQ(seen, "first");
    AppendToTextArea(area, "\r\nmore");
    EXPECT_EQ(seen, "first\r\nmore");
    seen = "unset";
    area.SetText("");
    EXPECT_EQ(seen, "");

    // Every append reports exactly one change, also one that adds nothing.
    for (const char *text : {"", "x", ""}) {
        changes = 0;
        seen = "unset";
        AppendToTextArea(area, text);
        EXPECT_EQ(changes, 1) << '"' << text << '"';
        EXPECT_EQ(seen, area.Text()) << '"' << text << '"';
    }
}

TEST(TextArea, EachReplacementReportsOneChange)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    QSignalSpy changes(&area, &TextArea::Changed);
    // The last two rows set empty text while the area is already empty, and each must still emit
    // exactly one Changed.
    for (const char *text : {"first\r\nsecond", "other", "", ""}) {
        changes.clear();
        area.SetText(text);
        EXPECT_EQ(changes.count(), 1) << '"' << text << '"';
    }
    changes.clear();
    AppendToTextArea(area, "more\r\n");
    EXPECT_EQ(changes.count(), 1);
}

TEST(TextArea, AReplacementCannotBeUndoneButLaterTypingCan)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    window.show();
    area.setFocus();
    // SetText clears the undo history, so after typing "x" and replacing the text, Ctrl+Z does
    // nothing. Typing "y" afterwards is undoable, and one Ctrl+Z removes it, back to the replaced
    // text and no further.
    area.SetText("first");
    test::TypeText(&area, QStringLiteral("x"));
    area.SetText("second\r\nline");
    EXPECT_FALSE(area.document()->isUndoAvailable());
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(area.Text(), "second\r\nline");
    test::TypeText(&area, QStringLiteral("y"));
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(area.Text(), "second\r\nline");
}

// Lets the window paint and lay out until nothing is left to do.
void ProcessEventsUntilIdle()
{
    // Handling posted events can post more, such as a layout followed by a repaint, so several
    // rounds are run. The count is a fixed bound; it does not check that the queue is empty.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A text area of the knowledge base editor's size, in a window on the screen.
class TextAreaOnScreen : public testing::Test {
protected:
    // The window is shown here, so every test starts with a visible area that has been laid out at
    // a fixed size.
    void SetUp() override
    {
        window.resize(420, 400);
        area.setGeometry(10, 10, 396, 356);
        window.show();
    }

    QWidget window;
    TextArea area{&window, QStringLiteral("RichTextBox1")};
};

TEST_F(TextAreaOnScreen, ALongTextLeavesTheViewItsWidth)
{
    // The viewport width is taken before any text is set. A scroll bar that appeared only for the
    // long text would show up as a narrower viewport.
    ProcessEventsUntilIdle();
    const int width = area.viewport()->width();
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "a line of the text\r\n";
    area.SetText(lines);
    ProcessEventsUntilIdle();
    // The vertical scroll bar was there before: nothing needs laying out anew.
    EXPECT_TRUE(area.verticalScrollBar()->isVisible());
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area.viewport()->width(), width);
}

TEST_F(TextAreaOnScreen, TheViewScrollsAcrossTheWidestLineUntilANewTextIsSet)
{
    const std::string wide(300, 'w');
    std::string text = "short\r\n" + wide + "\r\n";
    for (int i = 0; i < 50; ++i) text += "short\r\n";
    area.SetText(text);
    ProcessEventsUntilIdle();
    EXPECT_GT(area.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(area.document()->lineCount(), area.document()->blockCount());  // no wrapping

    // Backspace, Delete and Enter in the widest line.
    QTextCursor cursor(area.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    area.setTextCursor(cursor);
    area.setFocus();
    QTest::keyClick(&area, Qt::Key_Backspace);
    ProcessEventsUntilIdle();
    cursor.setPosition(area.document()->findBlockByNumber(1).position() + 10);
    area.setTextCursor(cursor);
    QTest::keyClick(&area, Qt::Key_Delete);
    QTest::keyClick(&area, Qt::Key_Return);
    ProcessEventsUntilIdle();
    std::string expected = "short\r\n" + std::string(10, 'w') + "\r\n" + std::string(288, 'w');
    expected += "\r\n";
    for (int i = 0; i < 50; ++i) expected += "short\r\n";
    EXPECT_EQ(area.Text(), expected);
    EXPECT_EQ(area.document()->lineCount(), area.document()->blockCount());

    area.SetText("short\r\nlines\r\nonly");
    ProcessEventsUntilIdle();
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
}

TEST(TextArea, TheScrollRangeFollowsLinesScrolledIntoViewWithoutOutlivingTheArea)
{
    QWidget window;
    window.resize(420, 400);
    // Made with new so the test can delete it while a range update is still pending. Otherwise the
    // window would delete it as its child.
    auto *area = new TextArea(&window, QStringLiteral("RichTextBox1"));
    area->setGeometry(10, 10, 396, 356);
    window.show();
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "short\r\n";
    const std::string text = lines + std::string(300, 'w') + "\r\n" + lines;
    area->SetText(text);
    ProcessEventsUntilIdle();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);

    // Painting the middle lays out the wide line; the range follows once the
    // events are processed, and the area takes keys meanwhile.
    area->verticalScrollBar()->setValue(190);
    area->viewport()->repaint();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_X);
    // The x goes in at position 0, because after SetText the caret is at the start.
    EXPECT_EQ(area->Text(), "x" + text);
    ProcessEventsUntilIdle();
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);

    // A new text while the range is still to follow starts the range afresh.
    area->SetText(text);
    ProcessEventsUntilIdle();
    area->verticalScrollBar()->setValue(190);
    area->viewport()->repaint();
    area->SetText("short\r\nlines");
    ProcessEventsUntilIdle();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->Text(), "short\r\nlines");

    // Destroyed with the range still to follow: nothing runs for it later.
    area->SetText(text);
    ProcessEventsUntilIdle();
    area->verticalScrollBar()->setValue(190);
    area->viewport()->repaint();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    delete area;
    ProcessEventsUntilIdle();
    // After the delete, the area is no longer among the window's children. The events pumped
    // afterwards must not run anything for the destroyed area.
    EXPECT_TRUE(window.findChildren<TextArea *>().isEmpty());
}

TEST(TextArea, AppendLeavesTheCaretAtTheStartUntilMovedToTheEnd)
{
    QWidget window;
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    area.SetText("abc");
    AppendToTextArea(area, "def\r\n");
    // AppendToTextArea leaves the caret where it was, at 0 after SetText. MoveCaretToEnd puts it
    // after the last character, with no selection. characterCount includes the document's final
    // paragraph separator, so the last caret position is one less than it.
    EXPECT_EQ(area.textCursor().position(), 0);
    MoveCaretToEnd(area);
    EXPECT_EQ(area.textCursor().position(), area.document()->characterCount() - 1);
    EXPECT_FALSE(area.textCursor().hasSelection());
}

TEST(TextArea, TabTypesATabCtrlTabMovesTheFocusOnAndCtrlShiftTabBack)
{
    QWidget window;
    QPushButton before(QStringLiteral("Before"), &window);
    TextArea area(&window, QStringLiteral("RichTextBox1"));
    QPushButton after(QStringLiteral("After"), &window);
    QWidget::setTabOrder(&before, &area);
    QWidget::setTabOrder(&area, &after);
    window.show();
    QApplication::setActiveWindow(&window);

    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget *focus;
        std::string text;
    } keys[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, &area, "\t"},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, &after, ""},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, &before, ""},
        {"Ctrl+Shift+Tab as Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, &before,
         ""},
    };
    for (const auto &k : keys) {
        area.SetText("");
        area.setFocus();
        QTest::keyClick(&area, k.key, k.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), k.focus) << k.name;
        EXPECT_EQ(area.Text(), k.text) << k.name;
    }
}

TEST(BusyCursor, ShowsTheWaitCursorUntilDoneAndGivesBackTheOneBefore)
{
    const auto shape = [] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    };
    // The test sets its own cross cursor first. A BusyCursor that popped one override too many
    // would then show the arrow instead of the cross.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        BusyCursor busy;
        EXPECT_EQ(shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(shape(), Qt::CrossCursor);
    {
        // The wait cursor is removed once, either by the first Done() or by the destructor. A
        // second Done(), and the destructor after a Done(), leave the cursor stack alone.
        BusyCursor busy;
        busy.Done();
        EXPECT_EQ(shape(), Qt::CrossCursor);
        busy.Done();
        EXPECT_EQ(shape(), Qt::CrossCursor);
    }
    EXPECT_EQ(shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(EntryLine, EveryByteSetReadsBack)
{
    QWidget window;
    EntryLine line(&window, QStringLiteral("Text2"));
    // Unlike the text area, the entry line returns every byte unchanged, line-break bytes
    // included.
    line.SetText(test::AllBytes());
    EXPECT_EQ(line.Text(), test::AllBytes());
}

TEST(EntryLine, ACharacterOutsideTheCodePageShowsAsOneQuestionMarkAtOnceWhateverWayItComes)
{
    QWidget window;
    EntryLine line(&window, QStringLiteral("Text2"));
    line.resize(300, 30);
    window.show();
    line.setFocus();
    for (const auto &w : kWaysIn) {
        line.SetText("hello");
        // The typed "!" forms an undo step of its own, so undoing the insertion must stop at
        // "hello!". QLineEdit's cursorRect is protected, so the caret rectangle is obtained
        // through the input-method query instead.
        test::TypeText(&line, QStringLiteral("!"));  // a step of the user's before
        line.setCursorPosition(2);
        PutIn(&line, &line, line.inputMethodQuery(Qt::ImCursorRectangle).toRect().center(), w.way,
              kOutsideTheCodePage);
        EXPECT_EQ(line.text(), QStringLiteral("hea?b?cllo!")) << w.name;
        EXPECT_EQ(line.Text(), "hea?b?cllo!") << w.name;
        EXPECT_EQ(line.cursorPosition(), 7) << w.name;

        line.undo();
        EXPECT_EQ(line.text(), QStringLiteral("hello!")) << w.name;
        line.redo();
        EXPECT_EQ(line.text(), QStringLiteral("hea?b?cllo!")) << w.name;
    }
    // A selection typed over, and characters typed one at a time.
    line.SetText("hello");
    // Typing the euro sign over the selected "el" gives "h?o". Typing "z" and another euro sign
    // then gives "h?z?o", with the caret after the second '?', at 4. One undo restores "hello", so
    // this typing, starting with the replaced selection, forms one undo step.
    line.setSelection(1, 3);
    test::TypeText(&line, QStringLiteral("\u20ac"));
    EXPECT_EQ(line.text(), QStringLiteral("h?o"));
    test::TypeText(&line, QStringLiteral("z\u20ac"));
    EXPECT_EQ(line.text(), QStringLiteral("h?z?o"));
    EXPECT_EQ(line.cursorPosition(), 4);
    line.undo();
    EXPECT_EQ(line.text(), QStringLiteral("hello"));
}

TEST(EntryLine, EnterIsReportedOncePerReleaseWhateverModifiers)
{
    QWidget window;
    EntryLine line(&window, QStringLiteral("Text2"));
    window.show();
    line.setFocus();
    QSignalSpy entered(&line, &EntryLine::LineEntered);
    QSignalSpy released(&line, &EntryLine::KeyReleased);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } enters[] = {{Qt::Key_Return, Qt::NoModifier},
                  {Qt::Key_Return, Qt::ShiftModifier},
                  {Qt::Key_Return, Qt::ControlModifier},
                  {Qt::Key_Return, Qt::AltModifier},
                  {Qt::Key_Enter, Qt::KeypadModifier}};
    // Return with each modifier, plus the keypad Enter, gives five clicks and so five LineEntered
    // signals. The release sent with autorepeat set is ignored, and the real release after it
    // makes six. KeyReleased carries the Qt key code, which for Key_A equals 'A'. A letter never
    // emits LineEntered.
    for (const auto &e : enters) QTest::keyClick(&line, e.key, e.modifiers);
    EXPECT_EQ(entered.count(), 5);

    // Held down: auto-repeated releases are not reported, the real one is.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&line, &repeat);
    QTest::keyRelease(&line, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 6);

    released.clear();
    QTest::keyClick(&line, Qt::Key_A);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 'A');
    EXPECT_EQ(entered.count(), 6);
}

// A key event as the window system delivers it, with the server's time in
// milliseconds (events made by a program carry time 0).
void SendKey(QWidget *to, QEvent::Type type, Qt::Key key, quint64 time,
             const QString &text = QString())
{
    QKeyEvent event(type, key, Qt::NoModifier, text);
    // Events made by QTest carry timestamp 0. These tests set the time explicitly, because the
    // timestamps decide which releases are repeats.
    event.setTimestamp(time);
    QApplication::sendEvent(to, &event);
}

class HeldKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        QApplication::setActiveWindow(&window);
        line.setFocus();
        QObject::connect(&line, &EntryLine::KeyReleased, &window,
                         [this](int code) { released.push_back(code); });
        QObject::connect(&line, &EntryLine::LineEntered, &window,
                         [this] { linesSeen.push_back(line.Text()); });
    }
    // Waits until the repeat window of the last release has surely ended.
    bool WaitForReport()
    {
        // The spy is created on each call, so only a KeyReleased that fires after the call counts.
        // The result is true if it comes within twenty repeat windows.
        QSignalSpy spy(&line, &EntryLine::KeyReleased);
        return spy.wait(20 * EntryLine::kRepeatWindowMs);
    }
    QWidget window;
    EntryLine line{&window, QStringLiteral("Text2")};
    // A second focusable widget, used for mouse presses and focus moves.
    QPushButton other{QStringLiteral("Other"), &window};
    std::vector<int> released;
    std::vector<std::string> linesSeen;  // the line's text at each LineEntered
};

TEST_F(HeldKeyTest, ARepeatsReleaseAndPressOfOneTimeAreDroppedTheLastReleaseCounts)
{
    const struct {
        const char *name;
        Qt::Key key;
        int code;
    } keys[] = {{"Enter", Qt::Key_Return, kEnterKeyCode}, {"letter", Qt::Key_A, 'A'}};
    for (const auto &k : keys) {
        released.clear();
        linesSeen.clear();
        // The first press is at 1000. Each repeat at 1500, 1540, and so on up to 1700 is a release
        // followed by a press with exactly the same time. None of these six is reported. The
        // release at 1745 has no press after it, so once its window passes it is reported exactly
        // once, with a single LineEntered for Enter.
        SendKey(&line, QEvent::KeyPress, k.key, 1000);
        // Repeats, none of them marked as such: each release is followed by a
        // press with the server time of the release.
        for (quint64 time = 1500; time <= 1700; time += 40) {
            SendKey(&line, QEvent::KeyRelease, k.key, time);
            SendKey(&line, QEvent::ShortcutOverride, k.key, time);
            SendKey(&line, QEvent::KeyPress, k.key, time);
        }
        EXPECT_TRUE(released.empty()) << k.name;
        SendKey(&line, QEvent::KeyRelease, k.key, 1745);
        EXPECT_TRUE(released.empty()) << k.name;  // it waits for a press that may follow
        ASSERT_TRUE(WaitForReport()) << k.name;
        // The extra wait lets any further report show up in released.
        QTest::qWait(2 * EntryLine::kRepeatWindowMs);
        EXPECT_EQ(released, std::vector<int>{k.code}) << k.name;
        EXPECT_EQ(linesSeen.size(), k.code == kEnterKeyCode ? 1u : 0u) << k.name;
    }
}

TEST_F(HeldKeyTest, AWaitingReleaseIsReportedBeforeTheNextInput)
{
    const struct {
        const char *name;
        std::function<void()> next;
    } inputs[] = {
        {"a press of another key",
         [&] { SendKey(&line, QEvent::KeyPress, Qt::Key_X, 3010, "x"); }},
        {"a press of Enter at another time",
         [&] { SendKey(&line, QEvent::KeyPress, Qt::Key_Return, 3001); }},
        {"the release of another key",
         [&] { SendKey(&line, QEvent::KeyRelease, Qt::Key_Shift, 3000); }},
        {"a key made by a program", [&] { QTest::keyClick(&line, Qt::Key_Y); }},
        {"a mouse button", [&] { QTest::mousePress(&other, Qt::LeftButton); }},
        {"the focus leaving", [&] { other.setFocus(); }},
        {"the window closing", [&] { window.close(); }},
    };
    // The Enter release at 3000 stays pending, waiting for a press with its time. Each next input
    // must report it first: another key, Enter at 3001 (one past the release, so not a repeat),
    // another key's release, a key with time 0, a mouse press, the focus leaving, or the window
    // closing. LineEntered therefore sees "typed" before any new key changes the text.
    for (const auto &input : inputs) {
        window.show();
        QApplication::setActiveWindow(&window);
        line.setFocus();
        line.SetText("typed");
        released.clear();
        linesSeen.clear();
        SendKey(&line, QEvent::KeyPress, Qt::Key_Return, 2950);
        SendKey(&line, QEvent::KeyRelease, Qt::Key_Return, 3000);
        EXPECT_TRUE(linesSeen.empty()) << input.name;
        input.next();
        ASSERT_FALSE(released.empty()) << input.name;
        EXPECT_EQ(released.front(), kEnterKeyCode) << input.name;
        // The line as it was at the release: the next key had not been typed yet.
        EXPECT_EQ(linesSeen, std::vector<std::string>{"typed"}) << input.name;
        // Releases the button pressed in the mouse row, so the next row starts with no button
        // held.
        QTest::mouseRelease(&other, Qt::LeftButton);
    }
}

TEST_F(HeldKeyTest, AReleaseWhoseWindowEndsLateWaitsOnceMoreForItsPress)
{
    // The whole program held up past the repeat window: the press that came in
    // meanwhile still drops the release.
    SendKey(&line, QEvent::KeyPress, Qt::Key_Return, 5000);
    SendKey(&line, QEvent::KeyRelease, Qt::Key_Return, 5600);
    // Sleeping blocks the event loop, and processEvents then lets the late timer run. It must not
    // report yet, but must wait once more for a press stamped with the release's time. That press
    // arrives at 5600, and the release at 5640 is the real one.
    QThread::msleep(3 * EntryLine::kRepeatWindowMs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(released.empty());
    SendKey(&line, QEvent::KeyPress, Qt::Key_Return, 5600);
    SendKey(&line, QEvent::KeyRelease, Qt::Key_Return, 5640);
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(linesSeen.size(), 1u);
}

class FileDialogTest : public test::WindowTest {
protected:
    QWidget window;
    FileDialog dialog{&window};
};

TEST_F(FileDialogTest, RemembersTheNameSaveClearsItCancelKeepsIt)
{
    EXPECT_EQ(dialog.FileName(), "");
    // AnswerNextForTesting makes the next Show take the given answer without opening a dialog, and
    // nullopt acts as Cancel. Cancelling Open keeps the last name chosen, while cancelling Save
    // clears both FileName and FileTitle. FileTitle is the name without its folder.
    FileDialog::AnswerNextForTesting(std::nullopt);
    dialog.Show(DialogForm::Open, "KBA Files (*.kba)|*.kba");
    EXPECT_EQ(dialog.FileName(), "");

    FileDialog::AnswerNextForTesting(folder.Path("facts.kba"));
    dialog.Show(DialogForm::Open, "KBA Files (*.kba)|*.kba");
    EXPECT_EQ(dialog.FileName(), folder.Path("facts.kba"));
    EXPECT_EQ(dialog.FileTitle(), "facts.kba");

    FileDialog::AnswerNextForTesting(std::nullopt);
    dialog.Show(DialogForm::Open, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(dialog.FileName(), folder.Path("facts.kba"));

    FileDialog::AnswerNextForTesting(std::nullopt);
    dialog.Show(DialogForm::Save, "KBA Files (*.kba)|*.kba");
    EXPECT_EQ(dialog.FileName(), "");
    EXPECT_EQ(dialog.FileTitle(), "");
}

TEST_F(FileDialogTest, EachWindowsDialogKeepsItsOwnName)
{
    QWidget other;
    FileDialog otherDialog(&other);
    // The remembered name belongs to one FileDialog object, so answering this window's dialog
    // leaves the other one's name empty.
    FileDialog::AnswerNextForTesting(folder.Path("a.kba"));
    dialog.Show(DialogForm::Open, "KBA Files (*.kba)|*.kba");
    EXPECT_EQ(otherDialog.FileName(), "");
}

TEST(FileDialogFilters, BecomeQtNameFilters)
{
    // A filter string is a description, a '|', and patterns separated by ';'. NameFilters keeps
    // the description as it is and appends the patterns, space-separated and in parentheses, which
    // is the form QFileDialog reads.
    EXPECT_EQ(FileDialog::NameFilters("Images Files (*.bmp;*.jpg)|*.bmp;*.jpg"),
              QStringLiteral("Images Files (*.bmp;*.jpg) (*.bmp *.jpg)"));
    EXPECT_EQ(FileDialog::NameFilters("KBA Files (*.kba)|*.kba"),
              QStringLiteral("KBA Files (*.kba) (*.kba)"));
}

// Finds the real dialog once it runs, types `name` and presses the given button.
void AnswerRealDialog(const QString &name, QDialogButtonBox::StandardButton button)
{
    // The timer fires inside the dialog's modal loop, because Show blocks until the dialog is
    // answered. An ASSERT here only leaves the lambda. fileNameEdit is the object name of the line
    // edit in Qt's own non-native dialog. When the box lacks the requested standard button, the
    // first button is clicked instead.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->options() & QFileDialog::DontConfirmOverwrite,
                  QFileDialog::DontConfirmOverwrite);
        EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        auto *box = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(box, nullptr);
        QAbstractButton *pressed = box->button(button);
        if (!pressed) pressed = box->buttons().constFirst();
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

TEST_F(FileDialogTest, TheRealDialogTakesATypedNameWithoutAddingAnExtension)
{
    // The name stays "facts" and does not take an extension from the filter. The Open form accepts
    // a name for a file that does not exist.
    window.show();
    AnswerRealDialog(QStringLiteral("facts"), QDialogButtonBox::Save);
    dialog.Show(DialogForm::Save, "KBA Files (*.kba)|*.kba");
    EXPECT_EQ(dialog.FileTitle(), "facts");
    EXPECT_EQ(dialog.FileName(), folder.Path("facts"));

    // The open form accepts a name that does not exist; Cancel keeps the last one.
    AnswerRealDialog(QStringLiteral("nothing.txt"), QDialogButtonBox::Open);
    dialog.Show(DialogForm::Open, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(dialog.FileName(), folder.Path("nothing.txt"));
    AnswerRealDialog(QStringLiteral("other.txt"), QDialogButtonBox::Cancel);
    dialog.Show(DialogForm::Open, "Text Files (*.txt)|*.txt");
    EXPECT_EQ(dialog.FileName(), folder.Path("nothing.txt"));
}

class ImageBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A 40 x 10 picture, red on the left half and blue on the right, saved as BMP and as JPEG.
        // There is also a .jpg file whose bytes are not a picture.
        QImage picture(40, 10, QImage::Format_RGB888);
        picture.fill(Qt::red);
        QPainter(&picture).fillRect(20, 0, 20, 10, Qt::blue);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.Path("wide.bmp")), "BMP"));
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.Path("wide.jpg")), "JPG"));
        test::WriteBytes(folder.Path("broken.jpg"), "not a picture");
    }
    test::ProgramFolderFixture folder;
    QWidget window;
    // A 78 x 61 box does not have the picture's 4:1 shape, so stretching shows clearly.
    ImageBox box{&window, QStringLiteral("Image1"), QRect(0, 0, 78, 61)};
};

TEST_F(ImageBoxTest, BmpAndJpegAreStretchedToTheBox)
{
    window.resize(100, 100);
    // Pixels near the bottom edge must still be red on the left and blue on the right, which a
    // picture kept at 4:1 would leave empty. JPEG blurs colours, so the checks ask only for a
    // strong channel. Loading never resizes the box.
    for (const char *name : {"wide.bmp", "wide.jpg"}) {
        box.clear();
        ASSERT_TRUE(LoadPictureFile(box, folder.Path(name))) << name;
        ASSERT_TRUE(box.HasPicture());
        const QImage shown = box.grab().toImage();
        EXPECT_EQ(shown.size(), QSize(78, 61));
        EXPECT_GT(qRed(shown.pixel(5, 55)), 200) << name;    // left half red, full height
        EXPECT_GT(qBlue(shown.pixel(72, 55)), 200) << name;  // right half blue
    }
    EXPECT_EQ(box.size(), QSize(78, 61));
}

TEST_F(ImageBoxTest, EmptyNameClearsAndFailuresKeepThePicture)
{
    ASSERT_TRUE(LoadPictureFile(box, folder.Path("wide.bmp")));
    const qint64 before = box.pixmap().cacheKey();
    ASSERT_EQ(::mkfifo(folder.Path("pipe.jpg").c_str(), 0600), 0);
    const struct {
        const char *what;
        std::string name;
    } failures[] = {
        {"no picture in it", folder.Path("broken.jpg")},
        {"missing", folder.Path("missing.jpg")},
        {"a folder", folder.Folder()},
        {"a FIFO, which never blocks the load", folder.Path("pipe.jpg")},
    };
    // Each failure returns a false status with a reason and leaves the same pixmap, since the
    // cacheKey is unchanged. The FIFO has no writer, yet the load must still return. An empty name
    // counts as success and clears the picture.
    for (const auto &f : failures) {
        const FileStatus status = LoadPictureFile(box, f.name);
        EXPECT_FALSE(status) << f.what;
        EXPECT_FALSE(status.reason.empty()) << f.what;
        EXPECT_EQ(box.pixmap().cacheKey(), before) << f.what;
    }
    ASSERT_TRUE(LoadPictureFile(box, ""));
    EXPECT_FALSE(box.HasPicture());
}

// A BMP header that announces a picture of `width` x `height` pixels at 24
// bits, without the pixels.
std::string BmpHeader(std::uint32_t width, std::uint32_t height)
{
    // Fields are written lowest byte first, so a width of 16000 (0x3E80) is stored as 80 3E 00 00.
    // The file is 54 bytes, the header only, so any refusal has to come from the sizes the header
    // declares.
    std::string header(54, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<char>(value >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 54, 4);   // file size
    put(10, 54, 4);  // offset of the pixels
    put(14, 40, 4);  // size of the info header
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);   // planes
    put(28, 24, 2);  // bits per pixel
    return header;
}

// Every name that exists is shown, whatever the file system's encoding makes
// of its bytes; a file that is too large, or a picture that is, is refused
// with a message that says so.
TEST_F(ImageBoxTest, PicturesAreReadByTheBytesOfTheirNames)
{
    const std::string latin1 = folder.Path("caf\xe9.bmp");  // not UTF-8
    // The name holds a byte that is not valid UTF-8, so the picture can only be found by the raw
    // bytes of its path.
    std::filesystem::copy_file(folder.Path("wide.bmp"), latin1);
    ASSERT_TRUE(LoadPictureFile(box, latin1));
    EXPECT_TRUE(box.HasPicture());

    const std::string huge = folder.Path("huge.bmp");
    test::WriteBytes(huge, "");
    // truncate makes a sparse file of 2^40 bytes without writing any data. The reason quotes that
    // size with separators, as 1,099,511,627,776. Both refusals keep the picture loaded earlier.
    ASSERT_EQ(::truncate(huge.c_str(), off_t{1} << 40), 0);
    test::WriteBytes(folder.Path("giant.bmp"), BmpHeader(16000, 16000));
    const struct {
        std::string name;
        const char *reason;
    } refused[] = {
        {huge, "File too large (1,099,511,627,776 bytes)"},
        {folder.Path("giant.bmp"), "Picture too large to show (16000 x 16000 pixels)"},
    };
    for (const auto &r : refused) {
        const FileStatus status = LoadPictureFile(box, r.name);
        EXPECT_FALSE(status) << r.name;
        EXPECT_TRUE(status.reason.starts_with(r.reason)) << status.reason;
        EXPECT_TRUE(box.HasPicture()) << r.name;
    }
}

TEST(Message, ShowsPromptAndTitleWithOneOkButtonAndNoIcon)
{
    QWidget window;
    window.show();
    bool seen = false;
    // This runs inside the modal loop of ShowMessage, so seen proves that the box appeared before
    // ShowMessage returned.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Personality Saved"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Personality Saved"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
        seen = true;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    ShowMessage(&window, "Personality Saved", "Personality Saved");
    EXPECT_TRUE(seen);
}

TEST(Message, FileFailuresNameTheFileAndTheReason)
{
    // MessageCatcher records messages instead of showing them. The text names the file and ends
    // the reason with a full stop, and the title is taken from the parent window.
    test::MessageCatcher caught;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Locations"));
    ShowWriteFailure(&window, "/tmp/Options.Cfg", "Permission denied");
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_EQ(caught.messages[0].text,
              QStringLiteral("Cannot write file /tmp/Options.Cfg:\nPermission denied."));
    EXPECT_EQ(caught.messages[0].title, QStringLiteral("Locations"));
}

TEST(EditorWindow, BackgroundIsDrawnUnscaledFromTheTopLeft)
{
    EditorWindow window(QStringLiteral("QVMain"), QStringLiteral("V.E.M.I. Quorvane"), {396, 366},
                        QStringLiteral(":/qvmain.bmp"), OnClose::Keep);
    // The window is 396 x 366 but the picture is 397 x 367. After the window grows to 500 x 450,
    // the picture sits at the top-left at its own size: its pixels match up to (396,366), and
    // (450,420) beyond it shows the palette's window colour.
    ASSERT_EQ(window.Background().size(), QSize(397, 367));
    EXPECT_EQ(window.size(), QSize(396, 366));
    window.resize(500, 450);
    const QImage shown = window.grab().toImage();
    const QImage picture = window.Background().toImage();
    EXPECT_EQ(shown.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(shown.pixel(395, 365), picture.pixel(395, 365));
    EXPECT_EQ(shown.pixel(396, 366), picture.pixel(396, 366));
    EXPECT_EQ(QColor(shown.pixel(450, 420)), window.palette().color(QPalette::Window));
}

TEST(Artwork, BackgroundsHaveTheirSizesAt24BitsAndTheIconTwoDepths)
{
    const struct {
        const char *resource;
        int width, height;
    } backgrounds[] = {{":/qvmain.bmp", 397, 367},
                       {":/locs.bmp", 492, 349},
                       {":/memoryed.bmp", 557, 436},
                       {":/kbed.bmp", 531, 444}};
    for (const auto &b : backgrounds) {
        QFile file(QString::fromLatin1(b.resource));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << b.resource;
        const QByteArray header = file.read(30);
        // Width, height and bits per pixel are read from offsets 18, 22 and 28 of the BMP header,
        // lowest byte first. Only the low 16 bits are read, which is enough for these sizes.
        const auto word = [&](int at) {
            return static_cast<unsigned char>(header[at]) |
                   static_cast<unsigned char>(header[at + 1]) << 8;
        };
        EXPECT_EQ(word(18), b.width) << b.resource;
        EXPECT_EQ(word(22), b.height) << b.resource;
        EXPECT_EQ(word(28), 24) << b.resource;  // bits per pixel
    }
    QFile icon(QStringLiteral(":/quorvane.ico"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    // An icon file starts with a 6-byte header whose image count sits at offset 4, followed by
    // 16-byte entries. Each entry holds the width, then the height, and at offset 6 the bits per
    // pixel.
    const QByteArray directory = icon.read(6 + 2 * 16);
    ASSERT_EQ(directory[4], 2);  // two images
    for (int entry = 0; entry < 2; ++entry) {
        const char *e = directory.constData() + 6 + 16 * entry;
        EXPECT_EQ(e[0], 32);
        EXPECT_EQ(e[1], 32);
        EXPECT_EQ(e[6], entry == 0 ? 8 : 24);  // 256 colours, then 24 bits
    }
    QImageReader reader(QStringLiteral(":/quorvane.ico"));
    EXPECT_EQ(reader.imageCount(), 2);
    EXPECT_EQ(reader.read().size(), QSize(32, 32));
}

TEST(Look, ButtonsAndFonts)
{
    QWidget window;
    // Twips convert at 15 to the pixel, so (60, 60, 2775, 570) becomes (4, 4, 185, 38). Only the
    // Graphical style gets ButtonPink. With autoDefault off, a focused button does not become the
    // default button.
    QPushButton *graphical =
        MakeButton(&window, QStringLiteral("Command1"), QStringLiteral("Edit"),
                   Twips(60, 60, 2775, 570), ButtonStyle::Graphical);
    QPushButton *standard = MakeButton(&window, QStringLiteral("Command6"), QStringLiteral("Save"),
                                       Twips(0, 0, 1170, 510), ButtonStyle::Standard);
    EXPECT_EQ(graphical->geometry(), QRect(4, 4, 185, 38));
    EXPECT_EQ(graphical->palette().color(QPalette::Button), ButtonPink);
    EXPECT_NE(standard->palette().color(QPalette::Button), ButtonPink);
    EXPECT_FALSE(graphical->autoDefault());
    EXPECT_EQ(SansSerifFont().pointSize(), 8);
    EXPECT_TRUE(SansSerifFont(12, true).bold());
}

TEST(Look, GraphicalFacesAreFilledFlatWithButtonPinkWhateverTheirState)
{
    QWidget window;
    window.resize(400, 200);
    const auto make = [&](const char *name, int top, ButtonStyle style) {
        return MakeButton(&window, QString::fromLatin1(name), QStringLiteral("Caption"),
                          QRect(4, top, 185, 38), style);
    };
    QPushButton *plain = make("Plain", 4, ButtonStyle::Graphical);
    QPushButton *pressed = make("Pressed", 44, ButtonStyle::Graphical);
    QPushButton *focused = make("Focused", 84, ButtonStyle::Graphical);
    QPushButton *standard = make("Standard", 124, ButtonStyle::Standard);
    window.show();
    QApplication::setActiveWindow(&window);
    // Styles draw a focus mark only after keyboard navigation, so the attribute and the Tab reason
    // make the focus mark appear.
    window.setAttribute(Qt::WA_KeyboardFocusChange);  // as after Tab
    focused->setFocus(Qt::TabFocusReason);
    pressed->setDown(true);

    const QImage p = plain->grab().toImage(), d = pressed->grab().toImage(),
                 f = focused->grab().toImage(), s = standard->grab().toImage();
    // Corners and middle of the face, clear of the caption.
    for (const QPoint at :
         {QPoint(10, 8), QPoint(175, 8), QPoint(10, 30), QPoint(175, 30), QPoint(20, 19)}) {
        EXPECT_EQ(QColor(p.pixel(at)), ButtonPink) << at.x() << "," << at.y();
        EXPECT_EQ(QColor(f.pixel(at)), ButtonPink) << at.x() << "," << at.y();
        EXPECT_NE(QColor(s.pixel(at)), ButtonPink) << at.x() << "," << at.y();
    }
    // Held down: a shadow along the face's top and left edges, the rest pink.
    EXPECT_NE(QColor(d.pixel(10, 2)), ButtonPink);
    EXPECT_NE(QColor(d.pixel(2, 19)), ButtonPink);
    EXPECT_EQ(QColor(d.pixel(175, 30)), ButtonPink);
    // Focused: the mark runs around the face.
    for (const QPoint at : {QPoint(0, 19), QPoint(2, 19), QPoint(182, 19)})
        EXPECT_NE(f.pixel(at), p.pixel(at)) << at.x() << "," << at.y();
    // The caption is drawn on the face.
    const auto captionPixels = [](const QImage &image) {
        int count = 0;
        for (int x = 40; x < 145; ++x)
            for (int y = 10; y < 28; ++y) count += QColor(image.pixel(x, y)) != ButtonPink;
        return count;
    };
    EXPECT_GT(captionPixels(p), 20);
}

}  // namespace
}  // namespace qv
