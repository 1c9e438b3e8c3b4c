#include "services/entry_line.h"

#include <QApplication>
#include <QKeyEvent>

#include <limits>
#include <memory>

#include "services/bytes.h"
#include "services/look.h"

// A key held down is repeated by the X server, each repeat a release and a
// press of the same key with the same server time. Qt marks such a release as
// a repeat only when the press has already come in, so a release from the
// window system that is not marked waits: a press of the same key with the
// same time drops it, while anything else the user does first (another key, a
// mouse button, the focus leaving, a window closing) or the end of the repeat
// window reports it, before that other input is handled. Nobody lets go of a
// key and presses it again within the same millisecond.
//
// The repeat window: in Xvfb with twice as many busy loops as processors, the
// press came at most 15 ms after the release that it belonged to, 21 ms in the
// sanitizer build; 100 ms leaves room for a busier machine.

namespace qv {

namespace {

// What the user does that must not overtake a release that waits.
bool IsUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool IsKeyEvent(const QEvent &event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
           event.type() == QEvent::ShortcutOverride;
}

}  // namespace

void MapUnmappableInput(QLineEdit &box)
{
    auto mapping = std::make_shared<bool>(false);
    QObject::connect(&box, &QLineEdit::textEdited, &box, [&box, mapping](const QString &edited) {
        if (*mapping || !HoldsUnmappable(edited)) return;
        *mapping = true;
        const int caret = box.cursorPosition();
        const int mappedCaret = static_cast<int>(Mappable(edited.left(caret)).size());
        if (!box.isUndoAvailable()) {
            box.setText(Mappable(edited));
        } else {
            // The user's step is taken back and made again with the "?": what
            // it replaced lies between what the texts before and after share
            // at the start and at the end.
            box.undo();
            const QString before = box.text();
            qsizetype start = 0;
            while (start < before.size() && start < edited.size() &&
                   before[start] == edited[start])
                ++start;
            qsizetype end = 0;
            while (end < before.size() - start && end < edited.size() - start &&
                   before[before.size() - 1 - end] == edited[edited.size() - 1 - end])
                ++end;
            // A pair of surrogates is never cut in two.
            if (start > 0 && QChar::isHighSurrogate(edited[start - 1].unicode())) --start;
            if (end > 0 && QChar::isLowSurrogate(edited[edited.size() - end].unicode())) --end;
            const qsizetype replaced = before.size() - start - end;
            if (replaced > 0)
                box.setSelection(static_cast<int>(start), static_cast<int>(replaced));
            else
                box.setCursorPosition(static_cast<int>(start));
            box.insert(Mappable(edited.mid(start, edited.size() - start - end)));
        }
        box.setCursorPosition(mappedCaret);
        *mapping = false;
    });
}

EntryLine::EntryLine(QWidget *parent, const QString &objectName) : QLineEdit(parent)
{
    setObjectName(objectName);
    MapUnmappableInput(*this);
    SetBackColour(this, FieldPink);
    setMaxLength(std::numeric_limits<int>::max());
    m_repeatWindow.setSingleShot(true);
    m_repeatWindow.setInterval(kRepeatWindowMs);
    connect(&m_repeatWindow, &QTimer::timeout, this, &EntryLine::RepeatWindowEnded);
}

EntryLine::~EntryLine()
{
    if (m_heldBack) qApp->removeEventFilter(this);
}

std::string EntryLine::Text() const { return ToBytes(text()); }

void EntryLine::SetText(std::string_view text) { setText(ToQString(text)); }

int EntryLine::KeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEnterKeyCode;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Delete:
        return 46;
    default:
        return qtKey;
    }
}

void EntryLine::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    if (event->isAutoRepeat()) return;  // Qt has seen the repeat's press already
    event->accept();
    // Key events made by a program carry no time: they are reported at once.
    if (event->timestamp() == 0)
        Report(event->key());
    else
        HoldBack(*event);
}

bool EntryLine::eventFilter(QObject *watched, QEvent *event)
{
    // Watching the whole application only while a release waits.
    const bool userInput =
        IsUserInput(*event) || (event->type() == QEvent::FocusOut && watched == this);
    if (m_heldBack && userInput) {
        const auto *key = IsKeyEvent(*event) ? static_cast<const QKeyEvent *>(event) : nullptr;
        const bool sameKeyAndTime =
            key && key->key() == m_heldBack->key && key->timestamp() == m_heldBack->timestamp;
        if (!sameKeyAndTime)
            ReportHeldBackRelease();
        else if (event->type() != QEvent::KeyRelease)
            DropHeldBackRelease();  // the press of a repeat
        // A release of the same key and time is the waiting one on its way to a parent.
    }
    return QLineEdit::eventFilter(watched, event);
}

void EntryLine::Report(int key)
{
    const int code = KeyCode(key);
    emit KeyReleased(code);
    if (code == kEnterKeyCode) emit LineEntered();
}

void EntryLine::HoldBack(const QKeyEvent &release)
{
    ReportHeldBackRelease();
    m_heldBack = HeldBackRelease{release.key(), release.timestamp()};
    m_waitedAgain = false;
    m_sinceRelease.start();
    m_repeatWindow.start();
    qApp->installEventFilter(this);
}

void EntryLine::DropHeldBackRelease()
{
    m_heldBack.reset();
    m_repeatWindow.stop();
    qApp->removeEventFilter(this);
}

void EntryLine::ReportHeldBackRelease()
{
    if (!m_heldBack) return;
    const int key = m_heldBack->key;
    DropHeldBackRelease();
    Report(key);
}

void EntryLine::RepeatWindowEnded()
{
    // A window that ends long after its time means that the program was held
    // up; input that came in meanwhile, the repeat's press among it, may not
    // have been handled yet. The release then waits one window more.
    if (!m_waitedAgain && m_sinceRelease.elapsed() >= 2 * kRepeatWindowMs) {
        m_waitedAgain = true;
        m_repeatWindow.start();
        return;
    }
    ReportHeldBackRelease();
}

}  // namespace qv
