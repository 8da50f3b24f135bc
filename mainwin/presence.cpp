#include "mainwin/presence.h"

#include "mainwin/main_texts.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"

namespace nv {

namespace {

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
        ws.ui.plain(texts::StampNoActivityDir);
        return;
    }
    if (!usableAsFileName(user))
        return;
    const QString path = activityFilePath(ws, user);
    if (!ws.files.touch(path, QByteArrayLiteral("XX")))
        ws.ui.plain(texts::StampWrite1 + path + message_texts::PathEnd);
}

bool UserLoggedIn(Workstation &ws, const QString &user)
{
    const QDateTime now = ws.clock.now();
    if (!ensureActivityDir(ws)) {
        ws.ui.plain(texts::LoggedInNoActivityDir);
        return false;
    }
    if (!usableAsFileName(user)) // never a path: its file counts as missing
        return false;
    const auto stamp = ws.files.lastModified(activityFilePath(ws, user));
    if (!stamp)
        return false;
    // A server clock a little ahead of ours still counts; a stamp further in
    // the future comes from a wrong clock and would show its user for days.
    const qint64 age = clockMinute(now) - clockMinute(stamp->toLocalTime());
    return age <= ws.settings.PresenceWindow && age >= -qint64(ws.settings.PresenceWindow);
}

} // namespace nv
