// Pictures of the main window with messages in it, its About box and the
// tray icon's menu, at the screen's scale, for a look by eye under Xvfb:
//   QT_SCALE_FACTOR=2 xvfb-run -a norvane-desktop-shots OUT_DIR
#include "app/cli/cli.h"
#include "directory/user_rec.h"
#include "directory/users_and_groups.h"
#include "mainwin/about_box_dialog.h"
#include "mainwin/nv_main_form.h"
#include "mainwin/qt_tray.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_ui.h"
#include "platform/workstation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// A tray surface that ignores every call, so QtTray can be built and its menu pictured without a
// real tray icon.
struct NoSurface final : nv::TraySurface {
    void attach(nv::QtTray *) override {}
    void setToolTip(const QString &) override {}
    void setMenu(const nv::TrayMenu &) override {}
    void notify(const nv::TrayNotice &) override {}
};

// A file that cannot be opened is skipped without a word, so a missing fixture shows only later,
// in the pictures.
void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

void save(QWidget *w, const QString &path)
{
    // The 300 ms wait lets events run so the widget is laid out and painted before the grab. The
    // printed ratio is the pixmap's device pixel ratio, for example 2.00 under QT_SCALE_FACTOR=2.
    QTest::qWait(300);
    const QPixmap pm = w->grab();
    pm.save(path);
    std::printf("%s (%dx%d at %.2f)\n", qPrintable(path), pm.width(), pm.height(), pm.devicePixelRatio());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: norvane-desktop-shots OUT_DIR\n", stderr);
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir tmp;
    // The config home points into the temporary directory, so settings the application writes do
    // not land in the user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
    QDir().mkpath(tmp.filePath("net/queue"));
    QDir().mkpath(tmp.filePath("local/mailbox"));
    // The temporary directory becomes the current one. The INI files written into it give user ANN
    // and the ServerDir and LocalDir that the workstation below is not given by hand.
    QDir::setCurrent(tmp.path());
    put(tmp.filePath("NV_CUSTOM.INI"), "[Settings]\r\nINIFolder=" + QFile::encodeName(tmp.path()) + "\r\n");
    put(tmp.filePath("NORVANE.INI"), "[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n[User-ANN]\r\nServerDir=" +
                                         QFile::encodeName(tmp.filePath("net")) + "\r\nLocalDir=" +
                                         QFile::encodeName(tmp.filePath("local")) + "\r\n");
    QByteArray users;
    // users.dat is the two encoded records for ANN and BOB, one after the other.
    for (const char *name : {"ANN", "BOB"}) {
        nv::TUserRec r;
        r.UserName = name;
        r.Privilege = "1";
        r.UsePassword = "N";
        users += nv::encodeUserRec(r);
    }
    put(tmp.filePath("net/users.dat"), users);
    const struct {
        const char *text;
        bool urgent;
    } sent[] = {{"Coffee at ten?", false}, {"The printer on the second floor is out of toner", true},
                {"Minutes of Monday's meeting attached to the shared folder", false}};
    // Each message goes through the command line's send, from ANN to BOB, with its text written to
    // a file first. Only the second one is urgent, and the result of run is not checked.
    for (const auto &s : sent) {
        put(tmp.filePath("body"), s.text);
        QStringList args{"send", "--server", tmp.filePath("net"), "--local", tmp.filePath("local"), "--from", "ANN",
                         "--to", "BOB", "--body-file", tmp.filePath("body")};
        if (s.urgent)
            args << "--urgent";
        nv::cli::run(args, stdout, stderr);
    }

    nv::NullUi ui;
    nv::Files files;
    nv::SystemClock clock;
    nv::SeededRandom random;
    nv::Workstation ws({ui, files, clock, random});
    nv::UsersAndGroups dir;
    nv::TNvMainForm form(ws, dir);
    form.show();
    save(&form, out + "/main-window.png");
    // The picture buttons enlarged pixel for pixel: a blurred glyph shows at once.
    if (auto *create = form.findChild<QWidget *>(QStringLiteral("CreateBtn"))) {
        const QPixmap pm = create->grab();
        // FastTransformation turns each pixel into a 3×3 block, so a 24×24 button becomes 72×72
        // with no smoothing to hide a blurred glyph.
        pm.scaled(pm.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(out + "/create-button-x3.png");
    }

    nv::TAboutBox about(&form);
    about.show();
    save(&about, out + "/about-box.png");
    about.hide();

    // The tray takes the NoSurface through the unique_ptr.
    nv::QtTray tray(form, ws, std::make_unique<NoSurface>());
    QMenu *menu = nv::buildTrayMenu(&tray, &form);
    // The menu is popped up at the form's centre so it is on screen and has contents when it is
    // grabbed.
    menu->popup(form.geometry().center());
    save(menu, out + "/tray-menu.png");
    return 0;
}
