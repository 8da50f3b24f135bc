// Pictures of the folders, settings, users and groups windows and their
// dialogs, each at its default and at its minimum size, for a look by eye:
// xvfb-run build/norvane-office-shots OUTDIR (offscreen works too).
#include "admin/admin_password_dialog.h"
#include "admin/edit_groups.h"
#include "admin/edit_groups_form.h"
#include "admin/edit_users_form.h"
#include "admin/new_group_dialog.h"
#include "admin/new_user_dialog.h"
#include "admin/settings_form.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "folders/folders_form.h"
#include "folders/new_folder_dialog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_ui.h"
#include "platform/workstation.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Ten rounds of event processing stand in for a timed wait, so layouts and deferred resizes are
// done before a grab without any sleeping.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

bool shoot(QWidget &w, const QString &out, const QString &name)
{
    bool ok = true;
    w.show();
    settle();
    const QSize normal = w.size();
    // The default size is the one the window took when shown. The minimum size is the larger of
    // minimumSizeHint and minimumSize in each dimension: a hint of 300×200 with a minimum of 350×0
    // gives 350×200.
    for (const auto &[suffix, size] : {std::pair{QStringLiteral("default"), normal},
                                       std::pair{QStringLiteral("minimum"), w.minimumSizeHint().expandedTo(w.minimumSize())}}) {
        w.resize(size);
        settle();
        const QString path = out + QLatin1Char('/') + name + QLatin1Char('_') + suffix + QStringLiteral(".png");
        const bool saved = w.grab().save(path);
        // The size printed is the one the window actually has after the resize, which can differ
        // from the size asked for.
        std::fprintf(stderr, "%s %s (%dx%d)\n", saved ? "wrote" : "FAILED", qPrintable(path), w.width(), w.height());
        // A failed save leaves ok false for good, but the second picture is still taken.
        ok = ok && saved;
    }
    // The normal size is restored and the window hidden, so the next window is pictured on its
    // own.
    w.resize(normal);
    w.hide();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    QTemporaryDir tmp;
    nv::NullUi ui;
    nv::Files files;
    // A fixed clock and a seeded random source make dates and random values the same on every run,
    // so pictures from two runs can be compared.
    nv::FixedClock clock(QDateTime(QDate(2008, 2, 24), QTime(9, 45, 0)));
    nv::SeededRandom random(1);
    nv::Workstation ws({ui, files, clock, random});
    ws.ServerDir = tmp.filePath(QStringLiteral("net"));
    ws.LocalDir = tmp.filePath(QStringLiteral("local"));
    ws.iniPath = tmp.filePath(QStringLiteral("NORVANE.INI"));
    ws.settings.UserName = QStringLiteral("ANN");
    ws.settings.Privilege = QStringLiteral("0");
    nv::ComputeFolderBases(ws);
    files.mkpath(ws.queueDir());
    files.mkpath(ws.mailboxDir());
    // Empty .mbx files in the mailbox give the folders window entries to list, PROJECTS among
    // them, which FormShow selects below.
    for (const char *f : {"ARCHIVE", "_oANN", "_dANN", "Inbox", "PROJECTS", "SALES"})
        files.writeWhole(nv::Files::join(ws.mailboxDir(), QString::fromLatin1(f) + QStringLiteral(".mbx")), {});

    nv::UsersAndGroups dir;
    const char *users[][2] = {{"Admin", "0"}, {"ANN", "1"}, {"BOB", "1"}, {"CAROL", "2"}, {"RECEPTION", "1"},
                              {"WAREHOUSE-NIGHTS", "2"}};
    for (const auto &u : users) {
        nv::TUserRec r;
        r.UserName = QString::fromLatin1(u[0]);
        r.Privilege = QString::fromLatin1(u[1]);
        r.UsePassword = QStringLiteral("N");
        dir.UsersArr.push_back(r);
    }
    // The users are saved and then loaded back, so dir holds what the file gives. None of these
    // calls has its result checked.
    nv::EditUsersSaveUsers(ws, dir);
    nv::WriteGroupFile(ws, QStringLiteral("SALES"), {QStringLiteral("ANN"), QStringLiteral("BOB")});
    nv::WriteGroupFile(ws, QStringLiteral("WAREHOUSE"), {QStringLiteral("CAROL")});
    nv::LoadUsers(ws, dir);
    nv::LoadGroups(ws, dir);

    bool ok = true;
    nv::TFoldersForm folders(ws);
    folders.FormShow(QStringLiteral("PROJECTS"));
    ok = shoot(folders, out, QStringLiteral("folders")) && ok;
    nv::TNewFolderForm newFolder(ws);
    newFolder.NewFolderFld->setText(QStringLiteral("NOTES"));
    ok = shoot(newFolder, out, QStringLiteral("new_folder")) && ok;

    nv::TEditSettingsForm settings(ws, dir);
    settings.FormShow();
    ok = shoot(settings, out, QStringLiteral("settings")) && ok;

    nv::TEditUsersForm editUsers(ws, dir);
    editUsers.FormShow();
    ok = shoot(editUsers, out, QStringLiteral("users")) && ok;
    nv::TNewUserForm newUser(ui);
    // The dialog is filled from the second user in the loaded order.
    newUser.setValues(nv::UserDialogValues(dir.UsersArr[1]));
    ok = shoot(newUser, out, QStringLiteral("new_user")) && ok;
    nv::TfrmAdminPassword adminPassword(ui);
    ok = shoot(adminPassword, out, QStringLiteral("admin_password")) && ok;

    nv::TEditGroupsForm editGroups(ws, dir);
    editGroups.FormShow();
    ok = shoot(editGroups, out, QStringLiteral("groups")) && ok;
    nv::TNewGroupForm newGroup(ui);
    // The group dialog is filled with SALES and the members FillGroupDialog finds for it.
    newGroup.setGroup(QStringLiteral("SALES"), nv::FillGroupDialog(ws, dir, QStringLiteral("SALES")), {});
    ok = shoot(newGroup, out, QStringLiteral("add_edit_group")) && ok;

    // The exit status is 1 when any picture failed to save.
    return ok ? 0 : 1;
}
