#pragma once
// Presence: a running copy rewrites its user's activity file at every poll;
// others judge from the file's time whether that user is logged in.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

namespace nv {

class Workstation;

// Rewrites the signed-in user's activity file.
void StampActivityFile(Workstation &ws);

// Whether user's activity file was written within PresenceWindow clock
// minutes of now, before or after (a server clock a little ahead of ours).
bool UserLoggedIn(Workstation &ws, const QString &user);

// UserLoggedIn for many users at once, from one listing of the activity
// directory: those of users who are logged in. A name is matched exactly,
// else ignoring ASCII letter case, as the file servers match names.
QSet<QString> UsersLoggedIn(Workstation &ws, const QStringList &users);

// The clock minute of a local time, counted from a fixed day, so that the
// hour and the day roll over like any other minute.
qint64 clockMinute(const QDateTime &local);

QString activityFilePath(const Workstation &ws, const QString &user);

} // namespace nv
