#pragma once
// The tray icon while the client runs: its tooltip, its menu (Inbox, Create,
// Phone Msg, Exit), a click that brings the window back, and the
// notification of messages that arrive while the window is away. What it
// shows is decided by the routines of mainwin/tray.h; the surface it shows it
// on is the desktop's tray, or a script in tests.
#include "mainwin/tray.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QMenu;
class QWidget;

namespace nv {

class TNvMainForm;
class Workstation;

// Shows the window normally and in front: after a click on the tray icon,
// on its notification, or a second start of the program.
void bringWindowBack(QWidget *window);

enum class TrayCommand { Inbox, Create, PhoneMsg, Exit };

class QtTray;

// The tray's menu, its commands sent to tray.
QMenu *buildTrayMenu(QtTray *tray, QWidget *parent = nullptr);

class TraySurface {
public:
    virtual ~TraySurface() = default;
    // The tray its clicks and menu commands go to.
    virtual void attach(QtTray *tray) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setMenu(const TrayMenu &menu) = 0;
    virtual void notify(const TrayNotice &notice) = 0;
};

class QtTray : public QObject {
    Q_OBJECT
public:
    // Hooks itself to the window's poll; the surface's events come in
    // through the calls below.
    QtTray(TNvMainForm &form, Workstation &ws, std::unique_ptr<TraySurface> surface);
    ~QtTray() override;

    // The desktop's tray for form, or nothing where the desktop has none.
    static std::unique_ptr<QtTray> onSystemTray(TNvMainForm &form, Workstation &ws);

    void clicked();
    void menuAboutToShow();
    void command(TrayCommand c);
    void noticeClicked();
    // After every poll; windowAway: minimized or hidden as the poll began.
    void afterPoll(bool windowAway);

    TraySurface &surface() { return *m_surface; }

private:
    TrayMenu currentMenu() const;

    TNvMainForm &m_form;
    Workstation &m_ws;
    std::unique_ptr<TraySurface> m_surface;
    QStringList m_known; // the queue files seen at the last poll
};

} // namespace nv
