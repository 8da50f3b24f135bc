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
// minutes of now. A stamp later than now (a server clock ahead) counts.
bool UserLoggedIn(Workstation &ws, const QString &user);

// UserLoggedIn for every user of a list at once (norvane-cli who): the
// activity directory is looked up and opened once, and the files' times are
// turned into local times through one load of the time zone. Element i
// answers for users[i].
std::vector<bool> UsersLoggedIn(Workstation &ws, const QStringList &users);

// The clock minute of a local time, counted from a fixed day, so that the
// hour and the day roll over like any other minute.
qint64 clockMinute(const QDateTime &local);

QString activityFilePath(const Workstation &ws, const QString &user);

} // namespace nv
