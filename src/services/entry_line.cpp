#include "services/entry_line.h"

#include <QKeyEvent>

#include "services/bytes.h"
#include "services/look.h"

namespace qv {

EntryLine::EntryLine(QWidget *parent, const QString &objectName) : QLineEdit(parent)
{
    setObjectName(objectName);
    SetBackColour(this, FieldPink);
    setMaxLength(std::numeric_limits<int>::max());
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
    if (event->isAutoRepeat()) return;
    const int code = KeyCode(event->key());
    emit KeyReleased(code);
    if (code == kEnterKeyCode) emit LineEntered();
}

}  // namespace qv
