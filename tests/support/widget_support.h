#pragma once

// Helpers for the tests that drive real widgets.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace qv::test {

// Types `text` into `widget` one character at a time, as key presses and
// releases that carry the character (works for every Latin-1 character).
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace qv::test
