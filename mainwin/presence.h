#pragma once
// Presence: a running copy renews its user's activity file as it polls;
// others judge from the file's time whether that user is logged in.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace nv {

class Workstation;

// Rewrites the signed-in user's activity file.
void StampActivityFile(Workstation &ws);

// What a poller knows of its last stamp. Others read only the clock minute
// of a stamp, so one stamp a minute tells them as much as one at every
// poll; on a file server the stamp is three of the four round trips of a
// poll with nothing new. The stamp takes the clock of whatever sets the
// file's time (the server, or this workstation); its distance from ours is
// read back from the file after each stamp, so that the next one comes as
// soon as that clock, not ours, has reached the next minute.
struct PresenceStamp {
    QString path;           // the file last stamped; "" before the first stamp
    qint64 stampedAtMs = 0; // our clock just before that stamp
    qint64 offsetMs = 0;    // the stamp's clock minus ours, as read back
};

// StampActivityFile at a poll: stamps only when the stamp's clock has moved
// into another minute since last's stamp (or last knows of none), and
// keeps what it learnt in last.
void StampActivityFile(Workstation &ws, PresenceStamp &last);

// Whether user's activity file was written within PresenceWindow clock
// minutes of now, before or after (a server clock a little ahead of ours).
bool UserLoggedIn(Workstation &ws, const QString &user);

// UserLoggedIn for every user of a list at once (norvane-cli who, Show
// Active Only): the activity directory is looked up and opened once, and
// the files' times are turned into local times through one load of the time
// zone. A name without its file is matched ignoring ASCII letter case, as
// the file servers match names, from one listing. Element i answers for
// users[i].
std::vector<bool> UsersLoggedIn(Workstation &ws, const QStringList &users);

// The clock minute of a local time, counted from a fixed day, so that the
// hour and the day roll over like any other minute.
qint64 clockMinute(const QDateTime &local);

QString activityFilePath(const Workstation &ws, const QString &user);

} // namespace nv
