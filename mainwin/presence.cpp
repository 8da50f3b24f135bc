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
    if (ws.files.isDir(dir))
        return true;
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

namespace {

// True when the stamp is in place.
bool stamp(Workstation &ws, const QString &path)
{
    const QString &user = ws.settings.UserName;
    // The directory is looked at only when the stamp fails: at nearly every
    // poll it is there, and on a file server every look costs a round trip.
    if (usableAsFileName(user) && ws.files.touch(path, QByteArrayLiteral("XX")))
        return true;
    if (!ensureActivityDir(ws)) {
        ws.ui.plain(texts::StampNoActivityDir);
        return false;
    }
    if (!usableAsFileName(user))
        return false;
    if (ws.files.touch(path, QByteArrayLiteral("XX")))
        return true;
    ws.ui.plain(texts::StampWrite1 + path + message_texts::PathEnd);
    return false;
}

// Minutes since the epoch: every time zone in use today is a whole number
// of minutes from UTC, so its minutes turn with these.
qint64 epochMinute(qint64 ms) { return ms >= 0 ? ms / 60000 : (ms - 59999) / 60000; }

} // namespace

void StampActivityFile(Workstation &ws)
{
    if (ws.ServerDir.isEmpty() || ws.settings.UserName.isEmpty())
        return;
    stamp(ws, activityFilePath(ws, ws.settings.UserName));
}

void StampActivityFile(Workstation &ws, PresenceStamp &last)
{
    if (ws.ServerDir.isEmpty() || ws.settings.UserName.isEmpty())
        return;
    const QString path = activityFilePath(ws, ws.settings.UserName);
    const qint64 nowMs = ws.clock.now().toMSecsSinceEpoch();
    // Still the stamp's minute of the last stamp, by the stamp's clock: a
    // reader would learn nothing new. A clock that went back stamps anew.
    if (last.path == path && nowMs >= last.stampedAtMs && nowMs - last.stampedAtMs < 60000
        && epochMinute(nowMs + last.offsetMs) == epochMinute(last.stampedAtMs + last.offsetMs))
        return;
    last = PresenceStamp();
    if (!stamp(ws, path))
        return; // tried again at the next poll
    // The time the stamp got, against ours just before it: off by the time
    // the stamp took and the file system's time granularity, a second or
    // two at most, which is how late the next minute's stamp may come.
    const auto stampedMs = ws.files.lastModifiedMs(path);
    if (!stampedMs)
        return;
    last.path = path;
    last.stampedAtMs = nowMs;
    last.offsetMs = *stampedMs - nowMs;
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
    // Stamps come in few minutes: each is turned into a local one once. A
    // minute of UTC is one minute of local time, as every time zone in use
    // is a whole number of minutes from UTC and changes on a minute.
    QHash<qint64, qint64> localMinutes;
    const auto counts = [&](qint64 ms) {
        const qint64 utcMinute = epochMinute(ms);
        auto it = localMinutes.constFind(utcMinute);
        if (it == localMinutes.cend())
            it = localMinutes.insert(utcMinute, clockMinute(QDateTime::fromMSecsSinceEpoch(ms, zone)));
        return stampCounts(nowMinute, *it, ws.settings.PresenceWindow);
    };
    const QString dirPart = activityFilePath(ws, QString()).chopped(4); // without ".dat"
    std::vector<qsizetype> missing;
    for (qsizetype i = 0; i < users.size(); ++i) {
        if (!usableAsFileName(users[i]))
            continue;
        QString path;
        path.reserve(dirPart.size() + users[i].size() + 4);
        path += dirPart;
        path += users[i];
        path += QLatin1String(".dat");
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
