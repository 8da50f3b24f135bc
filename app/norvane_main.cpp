/*
 * Starts the desktop program. It sets up the application and its icon, builds the workstation from
 * the Qt user interface, files, clock and random source, and lets one copy run per instance key. A
 * later start that finds the lock held by another asks the running copy to raise its window and
 * exits with 0. Otherwise the program shows the main form and runs the event loop.
 */
#include "directory/users_and_groups.h"
#include "mainwin/nv_main_form.h"
#include "mainwin/qt_instance_channel.h"
#include "mainwin/qt_tray.h"
#include "mainwin/single_instance.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/qt_ui.h"
#include "platform/workstation.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(nv::message_texts::AppTitle);
    // Keeps the program running with no window open, so closing the main form does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop entry and the icon the desktop knows the program by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.norvane.Norvane"));
    QIcon icon = QIcon::fromTheme(QStringLiteral("norvane"));
    // When the icon theme has no entry, the bundled PNGs in eight sizes make up the icon.
    if (icon.isNull()) {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/norvane-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);

    nv::QtUi ui;
    nv::Files files;
    nv::SystemClock clock;
    nv::SeededRandom random;
    nv::Workstation ws({ui, files, clock, random});
    ws.args = QApplication::arguments().mid(1);
    nv::UsersAndGroups dir;

    // One copy per user: a second start brings the first to the front and ends.
    const nv::InstanceKey instance = nv::instanceKeyForStart(files, ws.args);
    nv::InstanceLock lock(instance.lockPath);
    if (lock.acquire() == nv::InstanceLock::Result::HeldByOther) {
        nv::QtInstanceChannel::askToRaise(instance.channelName);
        return 0;
    }
    nv::QtInstanceChannel channel(instance.channelName);

    // The inner block destroys the tray and the form before main returns, after ui has let go of
    // the main window.
    int rc = 0;
    {
        nv::TNvMainForm form(ws, dir);
        // Only a copy holding the lock answers raise requests from later starts.
        if (lock.held())
            channel.listen([&form] { nv::bringWindowBack(&form); });
        // Where the desktop has no tray, there is none.
        const std::unique_ptr<nv::QtTray> tray = nv::QtTray::onSystemTray(form, ws);
        ui.setMainWindow(&form);
        form.show();
        rc = QApplication::exec();
        ui.setMainWindow(nullptr);
    }
    return rc;
}
