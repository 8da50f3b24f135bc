// Takes pictures of the main window, the Message Inbox and the read window,
// each at its default and at its smallest size, with messages that fill
// their columns (16-character senders, a receipt, an urgent message), and
// the read window with a text that was cut, for a
// look by eye: norvane-window-pictures OUT_DIR (scripts/pictures runs it
// offscreen; under Xvfb the real fonts of a desktop are used).
#include "directory/user_rec.h"
#include "directory/users_and_groups.h"
#include "mainwin/nv_main_form.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_ui.h"
#include "platform/poll_timer.h"
#include "platform/workstation.h"
#include "reading/new_msgs_form.h"
#include "reading/read_msg_form.h"
#include "store/msg_info_rec.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

void put(nv::Files &files, const QString &path, const QByteArray &data) { files.writeWhole(path, data); }

// Builds an index record addressed to BOB. The To list of five long names fills its column. urgent
// and receipt are stored as passed: main passes 1 only for the second sender and 2 for the rest,
// and the read-window step later looks for Urgent 1.
nv::TMsgInfoRec message(const QString &from, const QString &sentAt, int urgent, int receipt, const QString &cc,
                        const QString &textFile)
{
    nv::TMsgInfoRec r;
    r.FromUser = from;
    r.ToUser = QStringLiteral("BOB");
    r.SentAt = sentAt;
    r.Urgent = urgent;
    r.Receipt = receipt;
    r.TextFileName = textFile;
    r.ToNames = QStringLiteral("BOB;RECEPTIONDESK01;ACCOUNTS-PAYABLE;SHIPPING;WAREHOUSE-NORTH;");
    r.CcNames = cc;
    return r;
}

// One round of events applies the layout left pending by a resize before the grab. A failed write
// is reported with its path and returns false.
bool save(QWidget &w, const QString &path)
{
    QCoreApplication::processEvents();
    if (w.grab().save(path))
        return true;
    std::fprintf(stderr, "norvane-window-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

// The window at its default size, then at its smallest.
bool both(QWidget &w, const QString &out, const QString &name)
{
    bool ok = save(w, out + QLatin1Char('/') + name + QStringLiteral("_default.png"));
    // Shrinks the window to its declared minimum. The printed size sits beside the pictures, so a
    // change in that minimum is easy to spot.
    w.resize(w.minimumSize());
    ok = save(w, out + QLatin1Char('/') + name + QStringLiteral("_minimum.png")) && ok;
    std::printf("%s: minimum %dx%d\n", qPrintable(name), w.minimumWidth(), w.minimumHeight());
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvane-window-pictures OUT_DIR\n");
        // Exit code 2 marks a usage error, apart from 1 for a picture that failed.
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir tmp;
    // The main window finds its settings file through the configuration directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("config"))));
    // The settings, server, local and working directories all lie inside tmp, so the run touches
    // no real data and everything is deleted at exit.
    QDir::setCurrent(tmp.path());
    nv::NullUi ui;
    nv::Files files;
    // A fixed clock and a seeded random source make the windows and pictures repeat from one run
    // to the next.
    nv::FixedClock clock(QDateTime(QDate(2008, 2, 24), QTime(9, 45, 0)));
    nv::SeededRandom random(1);
    nv::Workstation ws({ui, files, clock, random});
    ws.ServerDir = tmp.filePath(QStringLiteral("net"));
    ws.LocalDir = tmp.filePath(QStringLiteral("local"));
    ws.iniPath = tmp.filePath(QStringLiteral("config/norvane/NORVANE.INI"));
    ws.settings.UserName = QStringLiteral("BOB");
    ws.settings.Privilege = QStringLiteral("1");
    // Called once ServerDir, LocalDir and the user are set, and before queueDir and mailboxDir are
    // first used below.
    nv::ComputeFolderBases(ws);
    files.mkpath(ws.queueDir());
    files.mkpath(ws.mailboxDir());
    files.mkpath(tmp.filePath(QStringLiteral("config/norvane")));

    put(files, ws.serverFile(QStringLiteral("qreplys.txt")),
        "Thanks, will do.\r\nCall me please.\r\nSee you at the meeting.\r\n");
    const char *senders[] = {"ANN", "ACCOUNTS-PAYABLE", "WAREHOUSE-NORTH1", "RECEPTIONDESK01"};
    // Queues four messages, BOB.m01 to BOB.m04, each with a text file from 1001.tms to 1004.tms.
    // For example, i = 2 gives BOB.m03, 1003.tms and "2008/12/22 23:24:58". Only ACCOUNTS-PAYABLE
    // (i = 1) gets urgent 1, receipt 1 and a Cc list.
    for (int i = 0; i < 4; ++i) {
        const QString text = QStringLiteral("%1.tms").arg(1001 + i);
        const nv::TMsgInfoRec r = message(QString::fromLatin1(senders[i]),
                                          QStringLiteral("2008/12/%1 23:%2:58").arg(20 + i).arg(10 + i * 7),
                                          i == 1 ? 1 : 2, i == 1 ? 1 : 2,
                                          i == 1 ? QStringLiteral("DAVE;SHIPPING;") : QString(),
                                          text);
        put(files, nv::Files::join(ws.queueDir(), QStringLiteral("BOB.m%1").arg(i + 1, 2, 10, QLatin1Char('0'))),
            nv::encodeMsgInfoRec(r));
        QByteArray body = "Message number " + QByteArray::number(i + 1)
                          + " about the quarterly figures and the meeting on Friday\r\n";
        for (int line = 2; line < 40; ++line)
            body += "Line " + QByteArray::number(line) + " of the message\r\n";
        put(files, nv::Files::join(ws.queueDir(), text), body);
    }
    // A receipt, kept in the read-inbox.
    put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("_iBOB.mbx")),
        nv::encodeMsgInfoRec(message(QStringLiteral("SHIPPINGCLERK-02"), QStringLiteral("2008/12/18 16:45:12"), 2,
                                     2, QString(), QStringLiteral("5000.tms"))));
    put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("5000.tms")),
        "RECEIPT: The following message was read by: SHIPPINGCLERK-02\r\n\r\n>Parcel for you\r\n");

    // The main window, on a folder of the same messages.
    QByteArray folder;
    // Same senders and times as the queue, but with text files 5001.tms to 5004.tms, each holding
    // a receipt line.
    for (int i = 0; i < 4; ++i)
        folder += nv::encodeMsgInfoRec(message(QString::fromLatin1(senders[i]),
                                               QStringLiteral("2008/12/%1 23:%2:58").arg(20 + i).arg(10 + i * 7),
                                               i == 1 ? 1 : 2, 2, QString(), QStringLiteral("500%1.tms").arg(i + 1)));
    for (int i = 0; i < 4; ++i)
        put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("500%1.tms").arg(i + 1)),
            "RECEIPT: The following message was read by: " + QByteArray(senders[i]) + "\r\n");
    put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("NOTES.mbx")), folder);
    put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("Outbox.mbx")), QByteArray());
    put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("ARCHIVE.mbx")), QByteArray());
    // The ini goes to ws.iniPath under the XDG_CONFIG_HOME set above. It names BOB as the user,
    // points his section at the temporary server and local directories, and sets LastFolder=NOTES,
    // the folder written just before.
    put(files, ws.iniPath,
        "[Settings]\r\nVersion=3.0\r\nUserName=BOB\r\n[User-BOB]\r\nServerDir=" + QFile::encodeName(ws.ServerDir)
            + "\r\nLocalDir=" + QFile::encodeName(ws.LocalDir) + "\r\nLastFolder=NOTES\r\n");
    nv::TUserRec bob;
    bob.UserName = QStringLiteral("BOB");
    bob.Privilege = QStringLiteral("1");
    bob.UsePassword = QStringLiteral("N");
    // users.dat holds a single record: BOB, privilege 1, UsePassword N.
    put(files, ws.serverFile(QStringLiteral("users.dat")), nv::encodeUserRec(bob));

    bool ok = true;
    {
        nv::UsersAndGroups dir;
        // The main window and its directory live in their own block, so both are destroyed before
        // the inbox is built.
        nv::TNvMainForm main(ws, dir);
        main.show();
        main.runStartUp();
        // Timer1 is stopped after startup, so it cannot fire between the two pictures.
        main.Timer1->stop();
        ok = both(main, out, QStringLiteral("main")) && ok;
        main.hide();
    }

    nv::TNewMsgsForm inbox(ws);
    inbox.show();
    QCoreApplication::processEvents();
    inbox.Timer1->stop();
    // Selects the third row so that a highlighted row shows in the pictures; this step is skipped
    // if no child table named gridList exists.
    if (auto *grid = inbox.findChild<QTableView *>(QStringLiteral("gridList")))
        grid->selectRow(2);
    ok = both(inbox, out, QStringLiteral("message_inbox")) && ok;

    nv::TReadMsgForm *read = inbox.readWindow();
    // No-op handlers stand in for reply, folder choice and print, so nothing the read window
    // triggers reaches a real handler.
    read->setReplyHandler([](const nv::read_msg::ReplyRequest &) {});
    read->setFolderPicker([] { return std::optional<QString>(); });
    read->setPrintHandler([] {});
    // Takes the first row with Urgent 1 that fillFromInboxRow accepts, pictures it and stops. If
    // no row qualifies, no read-window pictures are taken and ok is unchanged.
    for (const nv::NewMsgRow &row : inbox.NewMsgItems()) {
        if (row.item.Urgent != 1 || !read->fillFromInboxRow(row))
            continue;
        read->show();
        QCoreApplication::processEvents();
        read->FormActivate();
        // Recorded before both() shrinks the window, so that the cut version starts again from the
        // default size.
        const QSize defaultSize = read->size();
        ok = both(*read, out, QStringLiteral("read_message")) && ok;
        // A text longer than a workstation reads whole, shown cut, at the
        // default size and at the smallest.
        read->resize(defaultSize);
        nv::ReadMsgContent cut = read->content();
        // Only the cut flag changes; the rest of the content stays as currently shown.
        cut.textCut = true;
        read->fill(cut, false);
        ok = both(*read, out, QStringLiteral("read_message_cut")) && ok;
        read->hide();
        break;
    }
    inbox.hide();
    std::printf("pictures in %s\n", qPrintable(out));
    return ok ? 0 : 1;
}
