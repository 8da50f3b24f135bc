#pragma once
// One workstation for a test: its platform (a scripted Ui, failure-injecting
// files, a fixed clock and a seeded generator), the workstation on it, and
// its users and groups lists. Two of them on one network directory are two
// copies of the program.
#include "directory/users_and_groups.h"
#include "platform/clock.h"
#include "platform/workstation.h"
#include "support/faulty_files.h"
#include "support/scripted_ui.h"

#include <QDateTime>

struct Station {
    explicit Station(const QString &serverDir = QString(), const QString &localDir = QString(),
                     const QString &user = QString())
    {
        if (!serverDir.isEmpty())
            ws.ServerDir = serverDir;
        if (!localDir.isEmpty())
            ws.LocalDir = localDir;
        ws.settings.UserName = user;
    }

    ScriptedUi ui;
    FaultyFiles files;
    nv::FixedClock clock{QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0))};
    nv::SeededRandom random{12345};
    nv::Workstation ws{nv::Platform{ui, files, clock, random}};
    nv::UsersAndGroups dir;
};
