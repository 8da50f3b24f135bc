#include "directory/users_and_groups.h"
#include "mainwin/nv_main_form.h"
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

    int rc = 0;
    {
        nv::TNvMainForm form(ws, dir);
        ui.setMainWindow(&form);
        form.show();
        rc = QApplication::exec();
        ui.setMainWindow(nullptr);
    }
    return rc;
}
