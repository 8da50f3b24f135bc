// Builds the demo network directory: users ANN and BOB without a password,
// CAROL and Admin with one, group SALES of ANN and BOB, the shared actions
// and quick replies. Leaves files that already exist alone.
#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/console_ui.h"
#include "platform/files.h"
#include "platform/workstation.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Anything but exactly one argument prints the usage and exits with 2, which keeps it apart
    // from the 1 returned when a write fails.
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvane-demo-network NETWORK_DIR\n");
        return 2;
    }
    nv::ConsoleUi ui;
    nv::Files files;
    nv::SystemClock clock;
    nv::SeededRandom random;
    nv::Workstation ws({ui, files, clock, random});
    ws.ServerDir = QString::fromLocal8Bit(argv[1]);
    files.mkpath(ws.queueDir());
    files.mkpath(ws.activityDir());

    // The users file is written only when it is absent, so a second run keeps any users or
    // passwords changed since the first.
    if (!files.exists(nv::usersFilePath(ws))) {
        auto user = [](const char *name, const char *level, const char *password) {
            nv::TUserRec u;
            u.UserName = QString::fromLatin1(name);
            u.Privilege = QString::fromLatin1(level);
            u.Password = QString::fromLatin1(password);
            // Whether a password is used follows from the password given: "admin" gives "Y", while
            // the empty one given to ANN and BOB gives "N".
            u.UsePassword = *password ? QStringLiteral("Y") : QStringLiteral("N");
            return u;
        };
        nv::UsersAndGroups dir;
        dir.UsersArr = {user("Admin", "0", "admin"), user("ANN", "1", ""), user("BOB", "1", ""),
                        user("CAROL", "1", "carol")};
        // The users are sorted before the save, so the file holds them in SortUsers order rather
        // than the order listed above.
        nv::SortUsers(dir);
        // A failed save ends the run with 1 before the group file or the text files are written.
        if (!nv::EditUsersSaveUsers(ws, dir))
            return 1;
    }
    if (!files.exists(ws.serverFile(QStringLiteral("SALES.nvg")))) {
        if (!nv::WriteGroupFile(ws, QStringLiteral("SALES"), {QStringLiteral("ANN"), QStringLiteral("BOB")}))
            return 1;
    }
    // The lines are joined with CR LF and a CR LF is added after the last, so {"Yes.", "No."}
    // becomes "Yes.\r\nNo.\r\n". This goes through toAnsi before it is written, and an existing
    // file is left untouched.
    const auto writeLines = [&](const char *name, const QStringList &lines) {
        const QString path = ws.serverFile(QString::fromLatin1(name));
        if (!files.exists(path))
            files.writeWhole(path, nv::toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    };
    writeLines("actions.txt", {QStringLiteral("Please call back"), QStringLiteral("Will call again"),
                               QStringLiteral("Returned your call"), QStringLiteral("Wants to see you"),
                               QStringLiteral("URGENT")});
    writeLines("qreplys.txt", {QStringLiteral("Thanks, got it."), QStringLiteral("On my way."),
                               QStringLiteral("Can we talk later?"), QStringLiteral("Yes."),
                               QStringLiteral("No.")});
    // The exit status is 1 when the console Ui counted a failure, even if every step above ran
    // through.
    return ui.failures() ? 1 : 0;
}
