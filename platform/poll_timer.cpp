/*
 * Passes each timeout on as tick() only while Ui's modal depth has not risen above the window's
 * own depth.
 */
#include "platform/poll_timer.h"

#include "platform/ui.h"

namespace nv {

PollTimer::PollTimer(Ui &ui, QObject *parent) : QTimer(parent), m_ui(ui)
{
    connect(this, &QTimer::timeout, this, [this] {
        if (!standsStill())
            emit tick();
    });
}

bool PollTimer::standsStill() const { return m_ui.modalDepth() > m_ownDepth; }

} // namespace nv
