#pragma once

// Helpers for the tests and benchmarks that drive real widgets: typing,
// catching the messages the program shows, and finding controls by name.
// Nothing here needs GoogleTest.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <vector>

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

// A message the program showed: its text and its title.
struct Message {
    QString text;
    QString title;
    bool operator==(const Message &) const = default;
};

// While it lives, every message the program shows is kept in `messages`
// instead of being shown in a box; afterwards messages show as boxes again.
class MessageCatcher {
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher &) = delete;
    MessageCatcher &operator=(const MessageCatcher &) = delete;

    // Every message caught, in order.
    std::vector<Message> messages;
    // When set, called for each message right after it is kept, at the moment
    // the program would show its box.
    std::function<void()> onMessage;
};

// The window of an editor (Locs, KBEd, MemoryEd), or null when there is no
// editor or it shows no window.
template <class Editor>
auto *WindowOf(const Editor *editor)
{
    return editor ? editor->Window() : nullptr;
}

// The editor that the main window opened; throws when it never opened one.
template <class Editor>
Editor &Opened(Editor *editor)
{
    if (!editor) throw std::logic_error("the editor was never opened");
    return *editor;
}

// Thrown where a control that is looked for is not there.
class MissingControl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws MissingControl for the control of class `className` named `name`
// below `root` (which may be null: no window to look in).
[[noreturn]] void ThrowMissingControl(const QWidget *root, const char *className,
                                      const QString &name);

// The control of type T named `name` below `root`; throws MissingControl when
// there is none, or no `root`.
template <class T>
T *FindControl(const QWidget *root, const QString &name)
{
    T *control = root ? root->findChild<T *>(name) : nullptr;
    if (!control) ThrowMissingControl(root, T::staticMetaObject.className(), name);
    return control;
}

}  // namespace qv::test
