/*
 * Builds the main window from three graphical buttons, and each click hands one of the window's
 * editor pointers to ShowEditor. That call makes the editor on the first click, then reopens or
 * raises its window on later clicks.
 */
#include "shell/qvmain.h"

#include <QPushButton>

#include "knowledge/kbed.h"
#include "locations/locs.h"
#include "personality/memoryed.h"
#include "services/look.h"
#include "shell/show_editor.h"

namespace qv {

QVMain::QVMain()
    : EditorWindow(QStringLiteral("QVMain"), QStringLiteral("V.E.M.I. Quorvane"), {396, 366},
                   QStringLiteral(":/qvmain.bmp"), OnClose::Keep)
{
    constexpr auto kGraphical = ButtonStyle::Graphical;
    // The buttons stack with no gap, each 570 twips high: 60 + 570 = 630 and 630 + 570 = 1200.
    Command1 = MakeButton(this, QStringLiteral("Command1"), QStringLiteral("Edit Locations"),
                          Twips(60, 60, 2775, 570), kGraphical);
    Command3 = MakeButton(this, QStringLiteral("Command3"), QStringLiteral("Edit Knowledge Base"),
                          Twips(60, 630, 2775, 570), kGraphical);
    Command2 = MakeButton(this, QStringLiteral("Command2"), QStringLiteral("Edit Personality"),
                          Twips(60, 1200, 2775, 570), kGraphical);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &QVMain::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QVMain::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QVMain::Command3_Click);
}

// The destructor is defaulted here, where the editor headers make Locs, MemoryEd and KBEd
// complete, because the unique_ptr members need complete types to delete them.
QVMain::~QVMain() = default;

void QVMain::Command1_Click() { ShowEditor(m_locs); }
void QVMain::Command2_Click() { ShowEditor(m_memoryEd); }
void QVMain::Command3_Click() { ShowEditor(m_kbEd); }

}  // namespace qv
