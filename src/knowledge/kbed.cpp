#include "knowledge/kbed.h"

namespace qv {

KBEd::KBEd() = default;

KBEd::~KBEd() { delete m_window.data(); }

void KBEd::Open()
{
    m_window = new EditorWindow(QStringLiteral("KBEd"), QStringLiteral("Knowledge Base Editor"), {531, 418},
                                QStringLiteral(":/kbed.bmp"), OnClose::Discard);
    m_window->show();
}

}  // namespace qv
