#include "mainwin/presence.h"

#include "mainwin/main_texts.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"

#include <QHash>

namespace nv {

namespace {

QString asciiLower(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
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

QSet<QString> UsersLoggedIn(Workstation &ws, const QStringList &users)
{
    QSet<QString> in;
    const qint64 now = clockMinute(ws.clock.now());
    if (!ensureActivityDir(ws)) {
        ws.ui.plain(texts::LoggedInNoActivityDir);
        return in;
    }
    QHash<QString, qint64> exact, folded;
    for (const DirEntry &e : ws.files.entries(ws.activityDir())) {
        if (e.kind != DirEntry::Kind::File || e.name.isEmpty())
            continue;
        exact.insert(e.name, e.modifiedMs);
        folded.insert(asciiLower(e.name), e.modifiedMs);
    }
    for (const QString &user : users) {
        if (!usableAsFileName(user))
            continue;
        const QString name = user + QStringLiteral(".dat");
        auto it = exact.constFind(name);
        if (it == exact.cend() && (it = folded.constFind(asciiLower(name))) == folded.cend())
            continue;
        if (now - clockMinute(QDateTime::fromMSecsSinceEpoch(*it).toLocalTime()) <= ws.settings.PresenceWindow)
            in.insert(user);
    }
    return in;
}

} // namespace nv
