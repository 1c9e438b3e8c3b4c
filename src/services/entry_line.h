#pragma once

// The one-line entry box below a text area. It reports every key release with
// the key's code, and the release of Enter as LineEntered, whatever modifier
// keys are held; a key held down is reported once, when it is let go.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kEnterKeyCode = 13;

// Makes each character that a byte cannot hold one "?" as soon as the user
// puts it into `box`, by whatever way (keys, paste, drop, input method), so
// that the box shows what reading its text gives. The user's step and its
// "?" are one step for undo, and the caret stays where the step left it.
void MapUnmappableInput(QLineEdit &box);

class EntryLine : public QLineEdit {
    Q_OBJECT
public:
    EntryLine(QWidget *parent, const QString &objectName);
    ~EntryLine() override;

    std::string Text() const;
    void SetText(std::string_view text);

    // The key code reported for a Qt key: Enter (main keyboard or number pad)
    // is 13, letters and digits their character codes.
    static int KeyCode(int qtKey);

    // How long a release from the window system waits for the press that
    // would make it part of a key repeat.
    static constexpr int kRepeatWindowMs = 100;

signals:
    void KeyReleased(int keyCode);
    void LineEntered();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HeldBackRelease {
        int key;
        quint64 timestamp;
    };
    void Report(int key);
    void HoldBack(const QKeyEvent &release);
    void DropHeldBackRelease();
    void ReportHeldBackRelease();
    void RepeatWindowEnded();

    std::optional<HeldBackRelease> m_heldBack;
    QTimer m_repeatWindow;
    QElapsedTimer m_sinceRelease;
    bool m_waitedAgain = false;
};

}  // namespace qv
