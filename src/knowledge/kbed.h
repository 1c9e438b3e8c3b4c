#pragma once

#include <QObject>
#include <QPointer>

#include "services/editor_window.h"

namespace qv {

class KBEd : public QObject {
    Q_OBJECT
public:
    KBEd();
    ~KBEd() override;

    // The open window, or nullptr while it is closed.
    EditorWindow *Window() const { return m_window; }
    // Makes the window and its controls, runs the load step and shows it.
    void Open();

private:
    QPointer<EditorWindow> m_window;
};

}  // namespace qv
