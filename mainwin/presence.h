#pragma once
// Presence: a running copy rewrites its user's activity file at every poll;
// others judge from the file's time whether that user is logged in.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace nv {

class Workstation;

// Rewrites the signed-in user's activity file.
void StampActivityFile(Workstation &ws);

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
