#pragma once
// A window's timer that stands still while a box or window of ours is open
// in front of that window (Ui::modalDepth): a tick that comes meanwhile is
// let pass, so nothing polls, refreshes or opens behind a question. The
// window says at which depth it is shown; the main window at 0, a window
// shown modally at the depth of its own showing.
#include <QTimer>

namespace nv {

class Ui;

class PollTimer : public QTimer {
    Q_OBJECT
public:
    PollTimer(Ui &ui, QObject *parent);

    void setOwnDepth(int depth) { m_ownDepth = depth; }
    int ownDepth() const { return m_ownDepth; }
    // Whether a box or window of ours is open in front of the timer's window.
    bool standsStill() const;

signals:
    // timeout(), unless the timer stands still.
    void tick();

private:
    Ui &m_ui;
    int m_ownDepth = 0;
};

} // namespace nv
