#pragma once

// The main window: three buttons, each opening one editor.

#include <memory>

#include "services/editor_window.h"

class QPushButton;

namespace qv {

class Locs;
class MemoryEd;
class KBEd;

class QVMain : public EditorWindow {
    Q_OBJECT
public:
    QVMain();
    ~QVMain() override;

    // The editor objects, made at their first opening; nullptr before.
    Locs *LocsEditor() const { return m_locs.get(); }
    MemoryEd *MemoryEditor() const { return m_memoryEd.get(); }
    KBEd *KBEditor() const { return m_kbEd.get(); }

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    std::unique_ptr<Locs> m_locs;
    std::unique_ptr<MemoryEd> m_memoryEd;
    std::unique_ptr<KBEd> m_kbEd;
};

}  // namespace qv
