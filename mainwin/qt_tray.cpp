/*
 * Joins a tray surface to the main window. The surface passes clicks, menu commands and notice
 * clicks to QtTray, which brings the window forward and calls the form's commands. The form's
 * after-poll hook feeds QtTray the queue, which keeps the tooltip count and the arrival notices
 * current. Which menu items are enabled is worked out again from the privilege and from whether a
 * modal window is open, both when the menu opens and when a command arrives. SystemTraySurface is
 * the desktop's surface; QtTray reaches any surface only through TraySurface.
 */
#include "mainwin/qt_tray.h"

#include "mainwin/main_texts.h"
#include "mainwin/nv_main_form.h"
#include "platform/workstation.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace nv {

// The main window is raised first and the modal window after it, so a dialog stays above its
// owner. Activating the front window keeps input with the dialog rather than the main window.
void bringWindowBack(QWidget *window)
{
    if (window->isHidden() || window->isMinimized())
        window->showNormal();
    // A window open over the main window stays over it and keeps the focus.
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = window;
    window->raise();
    front->raise();
    front->activateWindow();
}

QMenu *buildTrayMenu(QtTray *tray, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("TrayMenu"));
    // Each action gets an object name so showTrayMenu can find it again when its enabled state
    // changes. Triggering it reaches the tray through command().
    const auto add = [&](const QString &caption, const char *name, TrayCommand c) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, tray, [tray, c] { tray->command(c); });
    };
    add(texts::InboxCaption, "TrayInbox", TrayCommand::Inbox);
    add(texts::CreateCaption, "TrayCreate", TrayCommand::Create);
    add(texts::PhoneMsgCaption, "TrayPhoneMsg", TrayCommand::PhoneMsg);
    menu->addSeparator();
    add(texts::ExitCaption, "TrayExit", TrayCommand::Exit);
    // Opening the menu refreshes which items are enabled, because a modal window may have opened
    // or closed since the last refresh.
    QObject::connect(menu, &QMenu::aboutToShow, tray, [tray] { tray->menuAboutToShow(); });
    return menu;
}

namespace {

void showTrayMenu(QMenu *menu, const TrayMenu &state)
{
    // Phone Msg follows the create flag. An action that cannot be found by its name is skipped.
    for (const auto &[name, on] : {std::pair{"TrayInbox", state.inbox}, std::pair{"TrayCreate", state.create},
                                   std::pair{"TrayPhoneMsg", state.create}, std::pair{"TrayExit", state.exit}})
        if (QAction *a = menu->findChild<QAction *>(QString::fromLatin1(name)))
            a->setEnabled(on);
}

// The desktop's tray: a QSystemTrayIcon with the program's icon and menu.
class SystemTraySurface final : public QObject, public TraySurface {
public:
    SystemTraySurface() { m_icon.setIcon(QApplication::windowIcon()); }

    void attach(QtTray *tray) override
    {
        // The menu is made without a parent, so the unique_ptr owns it; the icon only points to it
        // as its context menu.
        m_menu.reset(buildTrayMenu(tray));
        m_icon.setContextMenu(m_menu.get());
        connect(&m_icon, &QSystemTrayIcon::activated, tray, [tray](QSystemTrayIcon::ActivationReason r) {
            // A single click or a double click restores the window; any other activation reason
            // does nothing here.
            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
                tray->clicked();
        });
        connect(&m_icon, &QSystemTrayIcon::messageClicked, tray, [tray] { tray->noticeClicked(); });
        m_icon.show();
    }
    void setToolTip(const QString &text) override { m_icon.setToolTip(text); }
    void setMenu(const TrayMenu &menu) override { showTrayMenu(m_menu.get(), menu); }
    void notify(const TrayNotice &n) override
    {
        m_icon.showMessage(n.title, n.body, n.urgent ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
    }

private:
    QSystemTrayIcon m_icon;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace

QtTray::QtTray(TNvMainForm &form, Workstation &ws, std::unique_ptr<TraySurface> surface)
    : m_form(form), m_ws(ws), m_surface(std::move(surface))
{
    // attach runs first so the surface's events already reach this tray. The tooltip shows a count
    // of 0 until the first poll.
    m_surface->attach(this);
    m_form.setAfterPoll([this](bool away) { afterPoll(away); });
    m_surface->setToolTip(trayToolTip(m_ws.settings.UserName, 0));
    m_surface->setMenu(currentMenu());
}

// Unhooks the after-poll callback so the form never calls into a destroyed tray.
QtTray::~QtTray() { m_form.setAfterPoll(nullptr); }

std::unique_ptr<QtTray> QtTray::onSystemTray(TNvMainForm &form, Workstation &ws)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::make_unique<QtTray>(form, ws, std::make_unique<SystemTraySurface>());
}

TrayMenu QtTray::currentMenu() const
{
    return trayMenuFor(m_ws.settings.Privilege, QApplication::activeModalWidget() != nullptr);
}

void QtTray::clicked() { bringWindowBack(&m_form); }

void QtTray::menuAboutToShow() { m_surface->setMenu(currentMenu()); }

void QtTray::command(TrayCommand c)
{
    // The menu state is read again rather than trusted from when the menu was shown. A command
    // picked from a menu that opened before a modal window appeared is therefore refused.
    const TrayMenu menu = currentMenu();
    switch (c) {
    case TrayCommand::Inbox:
        if (!menu.inbox)
            return;
        bringWindowBack(&m_form);
        m_form.getMessages();
        break;
    case TrayCommand::Create:
    case TrayCommand::PhoneMsg:
        if (!menu.create)
            return;
        bringWindowBack(&m_form);
        if (c == TrayCommand::Create)
            m_form.CreateMsg();
        else
            m_form.PhoneMsg();
        break;
    case TrayCommand::Exit:
        if (!menu.exit)
            return;
        bringWindowBack(&m_form);
        m_form.ConfirmExit();
        break;
    }
}

void QtTray::noticeClicked()
{
    // While a modal window is open, clicking the notice does nothing and the dialog is left alone.
    if (QApplication::activeModalWidget())
        return;
    bringWindowBack(&m_form);
    m_form.getMessages();
}

void QtTray::afterPoll(bool windowAway)
{
    // m_known holds the files seen at the previous poll, so lookAtQueue can tell which ones
    // arrived since. It is replaced by this poll's list before the notice is decided.
    const QueueLook look = lookAtQueue(m_ws, m_known);
    m_known = look.files;
    m_surface->setToolTip(trayToolTip(m_ws.settings.UserName, look.files.size()));
    const TrayNotice notice = arrivalNotice(look.arrived, windowAway);
    if (notice.show)
        m_surface->notify(notice);
}

} // namespace nv
