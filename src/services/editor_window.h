#pragma once

// A top-level window of the editor: caption, icon, fixed background picture
// drawn unscaled from the top-left corner, and a design size for its client
// area. Controls are placed at fixed positions and stay put when the user
// resizes the window.

#include <QPixmap>
#include <QWidget>

namespace qv {

enum class OnClose { Keep, Discard };

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(const QString &objectName, const QString &caption, QSize clientSize,
                 const QString &backgroundResource, OnClose onClose);

    const QPixmap &Background() const { return m_background; }

signals:
    // The user closes the window: its controls are still there.
    void Closing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPixmap m_background;
};

}  // namespace qv
