#include "mainwin/presence.h"

#include "mainwin/main_texts.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/helpers.h"

#include <QHash>
#include <QTimeZone>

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

// A server clock a little ahead of ours still counts; a stamp further in
// the future comes from a wrong clock and would show its user for days.
bool stampCounts(qint64 nowMinute, qint64 stampMinute, int window)
{
    const qint64 age = nowMinute - stampMinute;
    return age <= window && age >= -qint64(window);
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
    return stampCounts(clockMinute(now), clockMinute(stamp->toLocalTime()), ws.settings.PresenceWindow);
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
    const auto counts = [&](qint64 ms) {
        return stampCounts(nowMinute, clockMinute(QDateTime::fromMSecsSinceEpoch(ms, zone)), ws.settings.PresenceWindow);
    };
    QString path = activityFilePath(ws, QString());
    const qsizetype dirPart = path.size() - 4; // without ".dat"
    std::vector<qsizetype> missing;
    for (qsizetype i = 0; i < users.size(); ++i) {
        if (!usableAsFileName(users[i]))
            continue;
        path.truncate(dirPart);
        path += users[i];
        path += QStringLiteral(".dat");
        if (const auto ms = ws.files.lastModifiedMs(path))
            in[size_t(i)] = counts(*ms);
        else
            missing.push_back(i);
    }
    if (missing.empty())
        return in;
    // The file servers match names ignoring letter case: a stamp written as
    // "dave.dat" answers for DAVE. One listing answers for all the others.
    QHash<QString, qint64> folded;
    for (const DirEntry &e : ws.files.entries(ws.activityDir()))
        if (e.kind == DirEntry::Kind::File && !e.name.isEmpty())
            folded.insert(asciiLower(e.name), e.modifiedMs);
    for (const qsizetype i : missing)
        if (const auto it = folded.constFind(asciiLower(users[i] + QStringLiteral(".dat"))); it != folded.cend())
            in[size_t(i)] = counts(*it);
    return in;
}

} // namespace nv
