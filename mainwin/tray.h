#pragma once
// What the tray icon shows and says: the count of messages waiting in its
// tooltip, a desktop notification for messages that arrive while the main
// window is minimized or hidden, and which of its menu commands the signed-in
// user may use. The tray window only shows what these decide.
#include <QString>
#include <QStringList>

namespace nv {

class Workstation;

// A message waiting in the queue, as the notification tells of it.
struct QueueNote {
    QString file;      // its info file in the queue
    QString from;      // "" when the record cannot be read
    QString firstLine; // of its text
    bool urgent = false;
};

// The user's info files in the queue (sorted) and what the notification
// tells of those not in `known`. The records are read as they are, without
// a word on failure and without filing anything: the poll reports and files.
struct QueueLook {
    QStringList files;
    QList<QueueNote> arrived;
};
QueueLook lookAtQueue(Workstation &ws, const QStringList &known);

QString trayToolTip(const QString &userName, qsizetype waiting);

struct TrayNotice {
    bool show = false;
    QString title;
    QString body;
    bool urgent = false;
};
// A notice for the messages that arrived, when the window was away
// (minimized or hidden) as the poll began.
TrayNotice arrivalNotice(const QList<QueueNote> &arrived, bool windowAway);

struct TrayMenu {
    bool inbox = false;
    bool create = false; // Create and Phone Msg, as on the main window
    bool exit = false;
};
// The commands of the privilege level; none while a window of the program
// is open over the main window (its commands are blocked then too).
TrayMenu trayMenuFor(const QString &privilege, bool windowOpen);

} // namespace nv
