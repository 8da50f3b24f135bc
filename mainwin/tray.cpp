/*
 * Builds what the tray icon shows from the message queue and the signed-in user. lookAtQueue lists
 * the user's info files in the queue and reads a note for each one not in `known`. arrivalNotice
 * turns those notes into one notification, trayToolTip states the waiting count, and trayMenuFor
 * picks the commands from the privilege level. Nothing here writes to or reports on the queue.
 */
#include "mainwin/tray.h"

#include "directory/privileges.h"
#include "mainwin/tray_texts.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/workstation.h"
#include "store/helpers.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"

namespace nv {

namespace {

// A first line is cut to 120 characters, and at most 4 × 120 = 480 bytes of the text file are read
// for it.
constexpr qsizetype kLineShown = 120;
constexpr qsizetype kNoticesListed = 3;

// When the record is missing, larger or shorter than kMsgInfoRecSize, or of another version, the
// note keeps only its file name, so the notice shows UnknownSender.
QueueNote readNote(Workstation &ws, const QString &queue, const QString &file)
{
    QueueNote n;
    n.file = file;
    const auto bytes = ws.files.readBounded(Files::join(queue, file), kMsgInfoRecSize);
    if (!bytes || bytes->size() != kMsgInfoRecSize)
        return n;
    const TMsgInfoRec rec = decodeMsgInfoRec(bytes->constData());
    if (rec.Version != kRecVersion)
        return n; // an older layout: the poll converts it; the notice names no one
    n.from = rec.FromUser;
    n.urgent = rec.Urgent == 1;
    const QString text = bareFileName(rec.TextFileName);
    if (!text.isEmpty()) {
        if (const auto line = ws.files.readFirstLine(Files::join(queue, text), 4 * kLineShown))
            n.firstLine = fromAnsi(*line).trimmed().left(kLineShown);
    }
    return n;
}

} // namespace

QueueLook lookAtQueue(Workstation &ws, const QStringList &known)
{
    QueueLook look;
    const QString user = ws.settings.UserName;
    // A user name the queue cannot hold gives an empty look: no files and no arrivals.
    if (!isQueueableUser(user))
        return look;
    const QString queue = ws.queueDir();
    // The names come back sorted, matched on the exact user prefix with ASCII case ignored.
    look.files = ws.files.listPrefix(queue, user, QStringLiteral(".m*")).names;
    for (const QString &f : look.files)
        if (!known.contains(f))
            look.arrived << readNote(ws, queue, f);
    return look;
}

QString trayToolTip(const QString &userName, qsizetype waiting)
{
    QString head = message_texts::AppTitle;
    if (!userName.isEmpty())
        head += QStringLiteral(" - ") + userName;
    // For example, 0 gives NoneWaiting, 1 gives OneWaiting, and 5 gives "5 messages waiting".
    const QString count = waiting == 0   ? tray_texts::NoneWaiting
                          : waiting == 1 ? tray_texts::OneWaiting
                                         : tray_texts::SomeWaiting.arg(waiting);
    return head + QLatin1Char('\n') + count;
}

TrayNotice arrivalNotice(const QList<QueueNote> &arrived, bool windowAway)
{
    TrayNotice n;
    if (!windowAway || arrived.isEmpty())
        return n;
    n.show = true;
    for (const QueueNote &a : arrived)
        n.urgent = n.urgent || a.urgent;
    const auto sender = [](const QueueNote &a) { return a.from.isEmpty() ? tray_texts::UnknownSender : a.from; };
    if (arrived.size() == 1) {
        const QueueNote &a = arrived.first();
        n.title = (a.urgent ? tray_texts::UrgentFrom : tray_texts::MessageFrom).arg(sender(a));
        n.body = a.firstLine;
        return n;
    }
    n.title = tray_texts::NewMessages.arg(arrived.size());
    QStringList lines;
    // For example, 5 arrivals give "5 new messages", three sender lines, and then "and 2 more".
    for (qsizetype i = 0; i < arrived.size() && i < kNoticesListed; ++i) {
        const QueueNote &a = arrived[i];
        lines << (a.urgent ? tray_texts::UrgentMark : QString()) + sender(a) + QStringLiteral(": ") + a.firstLine;
    }
    if (arrived.size() > kNoticesListed)
        lines << tray_texts::AndMore.arg(arrived.size() - kNoticesListed);
    n.body = lines.join(QLatin1Char('\n'));
    return n;
}

TrayMenu trayMenuFor(const QString &privilege, bool windowOpen)
{
    TrayMenu m;
    // While a window is open, every command stays false.
    if (windowOpen)
        return m;
    m.inbox = m.exit = true;
    m.create = privilegesFor(privilege).mayCreate;
    return m;
}

} // namespace nv
