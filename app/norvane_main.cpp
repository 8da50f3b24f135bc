#include "directory/users_and_groups.h"
#include "mainwin/nv_main_form.h"
#include "mainwin/qt_instance_channel.h"
#include "mainwin/single_instance.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/qt_ui.h"
#include "platform/workstation.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(nv::message_texts::AppTitle);
    QApplication::setQuitOnLastWindowClosed(false);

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

    int rc = 0;
    {
        nv::TNvMainForm form(ws, dir);
        if (lock.held())
            channel.listen([&form] {
                if (form.isHidden() || form.isMinimized())
                    form.showNormal();
                form.raise();
                form.activateWindow();
            });
        ui.setMainWindow(&form);
        form.show();
        rc = QApplication::exec();
        ui.setMainWindow(nullptr);
    }
    return rc;
}
