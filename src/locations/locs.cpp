#include "locations/locs.h"

namespace qv {

Locs::Locs() = default;

Locs::~Locs() { delete m_window.data(); }

void Locs::Open()
{
    m_window = new EditorWindow(QStringLiteral("Locs"), QStringLiteral("Locations"), {490, 341},
                                QStringLiteral(":/locs.bmp"), OnClose::Discard);
    m_window->show();
}

}  // namespace qv
