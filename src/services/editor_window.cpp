/*
 * Sets up a free-standing window that paints its picture unscaled at the top-left, with the window
 * colour beyond it.
 */
#include "services/editor_window.h"

#include <QIcon>
#include <QPainter>

namespace qv {

EditorWindow::EditorWindow(const QString &objectName, const QString &caption, QSize clientSize,
                           const QString &backgroundResource, OnClose onClose)
    : QWidget(nullptr, Qt::Window), m_background(backgroundResource)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowIcon(QIcon(QStringLiteral(":/quorvane.ico")));
    // With Keep, the widget survives closing and can be shown again; with Discard, Qt deletes it
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose, onClose == OnClose::Discard);
    setAutoFillBackground(true);  // beyond the picture: the standard window colour
    resize(clientSize);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    emit Closing();
    QWidget::closeEvent(event);
}

void EditorWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

}  // namespace qv
