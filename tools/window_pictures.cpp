// Takes pictures of the Message Inbox and the read window with a few
// messages in them (and one whose text was cut), for a look by eye:
// norvane-window-pictures OUT_DIR
// (scripts/pictures runs it offscreen).
#include "directory/users_and_groups.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_ui.h"
#include "platform/workstation.h"
#include "reading/new_msgs_form.h"
#include "reading/read_msg_form.h"
#include "store/msg_info_rec.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

void put(nv::Files &files, const QString &path, const QByteArray &data) { files.writeWhole(path, data); }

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
    r.ToNames = QStringLiteral("BOB;");
    r.CcNames = cc;
    return r;
}

bool save(QWidget &w, const QString &path)
{
    if (w.grab().save(path))
        return true;
    std::fprintf(stderr, "norvane-window-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvane-window-pictures OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir tmp;
    nv::NullUi ui;
    nv::Files files;
    nv::FixedClock clock(QDateTime(QDate(2008, 2, 24), QTime(9, 45, 0)));
    nv::SeededRandom random(1);
    nv::Workstation ws({ui, files, clock, random});
    ws.ServerDir = tmp.filePath(QStringLiteral("net"));
    ws.LocalDir = tmp.filePath(QStringLiteral("local"));
    ws.iniPath = tmp.filePath(QStringLiteral("NORVANE.INI"));
    ws.settings.UserName = QStringLiteral("BOB");
    ws.settings.Privilege = QStringLiteral("1");
    nv::ComputeFolderBases(ws);
    files.mkpath(ws.queueDir());
    files.mkpath(ws.mailboxDir());

    put(files, ws.serverFile(QStringLiteral("qreplys.txt")),
        "Thanks, will do.\r\nCall me please.\r\nSee you at the meeting.\r\n");
    const char *senders[] = {"ANN", "CAROL", "DAVE", "RECEPTION"};
    for (int i = 0; i < 4; ++i) {
        const QString text = QStringLiteral("%1.tms").arg(1001 + i);
        const nv::TMsgInfoRec r = message(QString::fromLatin1(senders[i]),
                                          QStringLiteral("2008/02/24 09:%1:00").arg(10 + i * 7),
                                          i == 1 ? 1 : 2, i == 1 ? 1 : 2,
                                          i == 1 ? QStringLiteral("DAVE;SHIPPING;") : QString(), text);
        put(files, nv::Files::join(ws.queueDir(), QStringLiteral("BOB.m%1").arg(i + 1, 2, 10, QLatin1Char('0'))),
            nv::encodeMsgInfoRec(r));
        put(files, nv::Files::join(ws.queueDir(), text),
            "Message number " + QByteArray::number(i + 1)
                + " about the quarterly figures and the meeting on Friday\r\nSecond line\r\n");
    }
    put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("_iBOB.mbx")),
        nv::encodeMsgInfoRec(message(QStringLiteral("SHIPPING"), QStringLiteral("2008/02/23 16:45:12"), 2, 2,
                                     QString(), QStringLiteral("5000.tms"))));
    put(files, nv::Files::join(ws.mailboxDir(), QStringLiteral("5000.tms")), "Parcel for you at the front desk\r\n");

    nv::TNewMsgsForm inbox(ws);
    inbox.show();
    QCoreApplication::processEvents();
    inbox.Timer1->stop();
    if (auto *grid = inbox.findChild<QTableWidget *>(QStringLiteral("gridList")))
        grid->setCurrentCell(2, 0);
    QCoreApplication::processEvents();
    bool ok = save(inbox, out + QStringLiteral("/message_inbox.png"));

    nv::TReadMsgForm *read = inbox.readWindow();
    read->setReplyHandler([](const nv::read_msg::ReplyRequest &) {});
    if (inbox.NewMsgCount() > 2 && read->fillFromInboxRow(inbox.NewMsgItems()[2])) {
        read->show();
        QCoreApplication::processEvents();
        read->FormActivate();
        QCoreApplication::processEvents();
        ok = save(*read, out + QStringLiteral("/read_message.png")) && ok;
        // A text longer than a workstation reads whole, shown cut, at the
        // default size and at a small one.
        nv::ReadMsgContent cut = read->content();
        cut.textCut = true;
        read->fill(cut, false);
        QCoreApplication::processEvents();
        ok = save(*read, out + QStringLiteral("/read_message_cut.png")) && ok;
        read->resizeOuter(420, 260);
        QCoreApplication::processEvents();
        ok = save(*read, out + QStringLiteral("/read_message_cut_small.png")) && ok;
        read->hide();
    }
    inbox.hide();
    std::printf("pictures in %s\n", qPrintable(out));
    return ok ? 0 : 1;
}
