#include "mainwin/presence.h"

#include "mainwin/main_texts.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"

#include <QTimeZone>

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
    const QString path = activityFilePath(ws, user);
    // The directory is looked at only when the stamp fails: at nearly every
    // poll it is there, and on a file server every look costs a round trip.
    if (usableAsFileName(user) && ws.files.touch(path, QByteArrayLiteral("XX")))
        return;
    if (!ensureActivityDir(ws)) {
        ws.ui.plain(texts::StampNoActivityDir);
        return;
    }
    if (!usableAsFileName(user))
        return;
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
    return clockMinute(now) - clockMinute(stamp->toLocalTime()) <= ws.settings.PresenceWindow;
}

std::vector<bool> UsersLoggedIn(Workstation &ws, const QStringList &users)
{
    std::vector<bool> in(size_t(users.size()), false);
    const QDateTime now = ws.clock.now();
    if (!ensureActivityDir(ws)) {
        ws.ui.plain(texts::LoggedInNoActivityDir);
        return in;
    }
    // Every file looked at through the directory held open, every time
    // converted through this one zone: a local time of its own would look
    // at the system's time zone again each time.
    const HeldDir held(ws.files, ws.activityDir());
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const qint64 nowMinute = clockMinute(now);
    QString path = activityFilePath(ws, QString());
    const qsizetype dirPart = path.size() - 4; // without ".dat"
    for (qsizetype i = 0; i < users.size(); ++i) {
        if (!usableAsFileName(users[i]))
            continue;
        path.truncate(dirPart);
        path += users[i];
        path += QStringLiteral(".dat");
        if (const auto ms = ws.files.lastModifiedMs(path))
            in[size_t(i)] = nowMinute - clockMinute(QDateTime::fromMSecsSinceEpoch(*ms, zone)) <= ws.settings.PresenceWindow;
    }
    return in;
}

} // namespace nv
