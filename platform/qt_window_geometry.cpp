/*
 * The constructor reads the stored size once and resizes the window. After that, the event filter
 * on the same window writes each new visible size. m_written, which both use, keeps the last size
 * applied or written.
 */
#include "platform/qt_window_geometry.h"

#include "platform/ini_profile.h"
#include "platform/workstation.h"

#include <QEvent>
#include <QWidget>

namespace nv {

StoredGeometry::StoredGeometry(Workstation &ws, QWidget *window, QString section)
    : QObject(window), m_ws(ws), m_window(window), m_section(std::move(section))
{
    const QSize hint = window->sizeHint().expandedTo(window->minimumSizeHint());
    const IniProfile ini(ws.files, ws.iniPath);
    const QSize stored(ini.readInt(m_section, QStringLiteral("Width"), hint.width()),
                       ini.readInt(m_section, QStringLiteral("Height"), hint.height()));
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    // A stored 300x200 with a least size of 400x150 becomes 400x200, and this value keeps the
    // resize made here from being written back.
    m_written = stored.expandedTo(least);
    window->resize(m_written);
    window->installEventFilter(this);
}

bool StoredGeometry::eventFilter(QObject *watched, QEvent *e)
{
    // Resizes while hidden, and repeats of the last size, are not written.
    if (watched == m_window && e->type() == QEvent::Resize && m_window->isVisible()
        && m_window->size() != m_written) {
        m_written = m_window->size();
        IniProfile ini(m_ws.files, m_ws.iniPath);
        ini.writeInts(m_section, {{QStringLiteral("Height"), m_written.height()}, {QStringLiteral("Width"), m_written.width()}},
                      Sync::Deferred);
    }
    return QObject::eventFilter(watched, e);
}

} // namespace nv
