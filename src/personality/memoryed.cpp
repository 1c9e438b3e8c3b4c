#include "personality/memoryed.h"

namespace qv {

MemoryEd::MemoryEd() = default;

MemoryEd::~MemoryEd() { delete m_window.data(); }

void MemoryEd::Open()
{
    m_window = new EditorWindow(QStringLiteral("MemoryEd"), QStringLiteral("Personality Editor"), {555, 435},
                                QStringLiteral(":/memoryed.bmp"), OnClose::Discard);
    m_window->show();
}

}  // namespace qv
