// The composing windows for a look by eye, and a send made with the
// keyboard alone: run under a display (xvfb-run -a -s "-screen 0 1280x1024x24"
// build/norvane-compose-shot OUTDIR). Writes each window at its default and
// at its smallest size, then writes a message to BOB with keys only (the
// name, the text with two spelling errors, the spell checker, Alt+S) and
// pictures of the screen along the way; prints the text that reached BOB.
#include "compose/create_msg_form.h"
#include "compose/create_msg_multi_form.h"
#include "compose/phone_msg_form.h"
#include "compose/spell_checker.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "mainwin/login_dialog.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/qt_ui.h"
#include "platform/workstation.h"
#include "store/msg_info_rec.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString g_out;

void settle(int ms = 150)
{
    QTest::qWait(ms);
}

bool save(const QPixmap &pm, const QString &name)
{
    const QString path = g_out + QLatin1Char('/') + name;
    const bool ok = pm.save(path);
    std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), pm.width(), pm.height());
    return ok;
}

bool screen(const QString &name) { return save(QGuiApplication::primaryScreen()->grabWindow(0), name); }

// Default and smallest size of a window shown as it is.
bool sizes(QWidget *w, const QString &name)
{
    w->show();
    settle();
    bool ok = save(w->grab(), name + QStringLiteral("-default.png"));
    const QSize before = w->size();
    w->resize(w->minimumSize());
    settle();
    ok = save(w->grab(), name + QStringLiteral("-minimum.png")) && ok;
    w->resize(before);
    w->hide();
    return ok;
}

// Presses key on whatever modal box is up when the time comes.
void answerBoxLater(int ms, Qt::Key key, const QString &picture)
{
    QTimer::singleShot(ms, [key, picture] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            screen(picture);
            std::fprintf(stderr, "box: %s\n", qPrintable(box->findChild<QObject *>(QStringLiteral("qt_msgbox_label"))
                                                            ? box->findChild<QObject *>(QStringLiteral("qt_msgbox_label"))
                                                                  ->property("text").toString()
                                                            : box->windowTitle()));
            QTest::keyClick(box, key);
        }
    });
}

QWidget *focused() { return QApplication::focusWidget(); }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);

    QTemporaryDir tmp;
    nv::QtUi ui;
    nv::Files files;
    nv::SystemClock clock;
    nv::SeededRandom random;
    nv::Workstation ws({ui, files, clock, random});
    ws.ServerDir = tmp.filePath(QStringLiteral("net"));
    ws.LocalDir = tmp.filePath(QStringLiteral("local"));
    ws.iniPath = tmp.filePath(QStringLiteral("NORVANE.INI"));
    ws.settings.UserName = QStringLiteral("ANN");
    ws.settings.Privilege = QStringLiteral("1");
    nv::ComputeFolderBases(ws);
    files.mkpath(ws.queueDir());
    files.mkpath(ws.mailboxDir());
    files.writeWhole(ws.serverFile(QStringLiteral("actions.txt")),
                     "Please call back\r\nWill call again\r\nReturned your call\r\n");

    nv::UsersAndGroups dir;
    for (const char *n : {"ANN", "BOB", "CAROL", "DAVE", "Reception"}) {
        nv::TUserRec u;
        u.UserName = QString::fromLatin1(n);
        u.Privilege = QStringLiteral("1");
        u.UsePassword = QStringLiteral("N");
        dir.UsersArr.push_back(u);
    }
    nv::SortUsers(dir);
    nv::WriteGroupFile(ws, QStringLiteral("SALES"), {QStringLiteral("ANN"), QStringLiteral("BOB")});
    nv::LoadGroups(ws, dir);
    nv::SpellContext spell(files, tmp.path());

    nv::TCreateMsgForm create(ws, dir, spell);
    nv::TfrmCreateMsgMulti multi(ws, dir);
    nv::TPhoneMsgForm phone(ws, dir, spell);
    nv::TLoginDlg login(ui);
    ui.setMainWindow(&create);

    bool ok = sizes(&create, QStringLiteral("create"));
    multi.setPresets({QStringLiteral("BOB;"), QStringLiteral("CAROL;"), QString()});
    multi.setMessage({QString(), QStringLiteral(">Budget meeting at 3")});
    ok = sizes(&multi, QStringLiteral("multi")) && ok;
    phone.prepare();
    ok = sizes(&phone, QStringLiteral("phone")) && ok;
    ok = sizes(&login, QStringLiteral("login")) && ok;

    // With the keyboard alone: BOB, the text, the spell checker, Alt+S.
    create.prepare();
    create.show();
    create.activateWindow();
    settle(300);
    std::fprintf(stderr, "focus at the start: %s\n", qPrintable(focused()->objectName()));
    QTest::keyClick(focused(), Qt::Key_B);
    QTest::keyClick(focused(), Qt::Key_Tab);
    std::fprintf(stderr, "after Tab: %s\n", qPrintable(focused()->objectName()));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClicks(focused(), QStringLiteral("The budget meeting is tomorow, plaese bring the figures."));
    settle();
    ok = screen(QStringLiteral("keys-1-typed.png")) && ok;
    QTest::keyClick(focused(), Qt::Key_F10, Qt::ControlModifier);
    settle(300);
    ok = screen(QStringLiteral("keys-2-spell-first.png")) && ok;
    QTest::keyClick(focused(), Qt::Key_Return); // the first suggestion
    settle(300);
    ok = screen(QStringLiteral("keys-3-spell-second.png")) && ok;
    answerBoxLater(500, Qt::Key_Return, QStringLiteral("keys-4-complete.png"));
    QTest::keyClick(focused(), Qt::Key_Return);
    settle(600);
    // Xvfb has no window manager to give the window back its activation.
    create.activateWindow();
    settle(300);
    ok = screen(QStringLiteral("keys-5-corrected.png")) && ok;
    std::fprintf(stderr, "focus after the check: %s\n", qPrintable(focused() ? focused()->objectName() : QString()));
    QTest::keyClick(&create, Qt::Key_S, Qt::AltModifier);
    settle(300);
    std::fprintf(stderr, "create window %s\n", create.isVisible() ? "still open" : "closed");


    // The telephone window: the fields by their mnemonics, an action with
    // the arrow keys, Urgent, Alt+S.
    phone.prepare();
    phone.show();
    phone.activateWindow();
    settle(300);
    QTest::keyClick(&phone, Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(focused(), Qt::Key_C); // CAROL
    QTest::keyClick(&phone, Qt::Key_N, Qt::AltModifier);
    QTest::keyClicks(focused(), QStringLiteral("Jane Roe"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClicks(focused(), QStringLiteral("555 0100"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClicks(focused(), QStringLiteral("Invoice"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClicks(focused(), QStringLiteral("She will be in until five."));
    QTest::keyClick(&phone, Qt::Key_U, Qt::AltModifier);
    settle();
    ok = screen(QStringLiteral("keys-6-phone.png")) && ok;
    QTest::keyClick(&phone, Qt::Key_S, Qt::AltModifier);
    settle(300);
    std::fprintf(stderr, "telephone window %s\n", phone.isVisible() ? "still open" : "closed");

    // The multiple-recipient window: DAVE into To and SALES into Cc with
    // the keyboard, the text, Alt+S.
    multi.setPresets({});
    multi.setMessage({});
    multi.clearChecks();
    multi.show();
    multi.activateWindow();
    settle(300);
    QTest::keyClick(&multi, Qt::Key_U, Qt::AltModifier);
    QTest::keyClick(focused(), Qt::Key_D);      // DAVE
    QTest::keyClick(focused(), Qt::Key_Return); // as a double click: into To
    QTest::keyClick(focused(), Qt::Key_Home);   // (g)SALES
    // Show Active Only, Refresh List, To ->, <-, the To list, Cc ->
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    std::fprintf(stderr, "six Tabs from the Users List: %s\n", qPrintable(focused()->objectName()));
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClick(&multi, Qt::Key_M, Qt::AltModifier);
    QTest::keyClicks(focused(), QStringLiteral("Figures attached."));
    settle();
    ok = screen(QStringLiteral("keys-7-multi.png")) && ok;
    QTest::keyClick(&multi, Qt::Key_S, Qt::AltModifier);
    settle(300);
    std::fprintf(stderr, "multiple-recipient window %s\n", multi.isVisible() ? "still open" : "closed");

    for (const QString &name : files.find(ws.queueDir(), QStringLiteral("*.m*"))) {
        const auto info = files.readAll(nv::Files::join(ws.queueDir(), name));
        const nv::TMsgInfoRec rec = nv::decodeMsgInfoRec(info->constData());
        std::printf("%s (To %s, Cc %s, urgent %d):\n%s\n", qPrintable(name), qPrintable(rec.ToNames),
                    qPrintable(rec.CcNames), rec.Urgent,
                    files.readAll(nv::Files::join(ws.queueDir(), rec.TextFileName))->constData());
    }
    return ok ? 0 : 1;
}
