#include "mainwin/presence.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"

namespace nv {

namespace {

// A name holding a separator never becomes a path: its file counts as missing.
bool usableName(const QString &user)
{
    return !user.isEmpty() && !user.contains(QLatin1Char('/')) && !user.contains(QLatin1Char('\\')) &&
           !user.contains(QChar(0)) && user != QLatin1String(".") && user != QLatin1String("..");
}

bool ensureActivityDir(Workstation &ws)
{
    const QString dir = ws.activityDir();
    if (!ws.files.isDir(dir))
        ws.files.mkpath(dir);
    return ws.files.isDir(dir);
}

} // namespace

qint64 clockMinute(const QDateTime &local)
{
    const QTime t = local.time();
    return local.date().toJulianDay() * 1440 + t.hour() * 60 + t.minute();
}

QString activityFilePath(const Workstation &ws, const QString &user)
{
    return Files::join(ws.activityDir(), user + QStringLiteral(".dat"));
}

void StampActivityFile(Workstation &ws)
{
    const QString &user = ws.settings.UserName;
    if (ws.ServerDir.isEmpty() || user.isEmpty())
        return;
    if (!ensureActivityDir(ws)) {
        ws.ui.plain(QStringLiteral("Error 0029: Unable to create User Activity directory!"));
        return;
    }
    if (!usableName(user))
        return;
    const QString path = activityFilePath(ws, user);
    if (!ws.files.overwrite(path, QByteArrayLiteral("XX")))
        ws.ui.plain(QStringLiteral("Error encountered in NvMainForm.StampActivityFile(): Unable to write activity file: \"") +
                     path + QStringLiteral("\"."));
}

bool UserLoggedIn(Workstation &ws, const QString &user)
{
    const QDateTime now = ws.clock.now();
    if (!ensureActivityDir(ws)) {
        ws.ui.plain(QStringLiteral("Error 0019: Unable to create User Activity directory!"));
        return false;
    }
    if (!usableName(user))
        return false;
    const auto stamp = ws.files.lastModified(activityFilePath(ws, user));
    if (!stamp)
        return false;
    return clockMinute(now) - clockMinute(stamp->toLocalTime()) <= ws.settings.PresenceWindow;
}

} // namespace nv
