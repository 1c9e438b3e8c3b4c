/*
 * Each instance pushes the wait cursor onto Qt's override stack and pops it once, in Done or on
 * destruction; s_begun only ever counts up.
 */
#include "services/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace qv {

namespace {
std::size_t s_begun = 0;
}  // namespace

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++s_begun;
}

BusyCursor::~BusyCursor() { Done(); }

void BusyCursor::Done()
{
    if (!m_busy) return;
    m_busy = false;
    QGuiApplication::restoreOverrideCursor();
}

std::size_t BusyCursor::BegunForTesting() { return s_begun; }

}  // namespace qv
