#pragma once

// The one-line entry box below a text area. It reports every key release with
// the key's code, and the release of Enter as LineEntered, whatever modifier
// keys are held; a key held down is reported once, when it is let go.

#include <QLineEdit>

#include <string>
#include <string_view>

namespace qv {

inline constexpr int kEnterKeyCode = 13;

class EntryLine : public QLineEdit {
    Q_OBJECT
public:
    EntryLine(QWidget *parent, const QString &objectName);

    std::string Text() const;
    void SetText(std::string_view text);

    // The key code reported for a Qt key: Enter (main keyboard or number pad)
    // is 13, letters and digits their character codes.
    static int KeyCode(int qtKey);

signals:
    void KeyReleased(int keyCode);
    void LineEntered();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
};

}  // namespace qv
