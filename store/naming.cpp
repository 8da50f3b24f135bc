#include "store/naming.h"

#include "platform/clock.h"
#include "platform/codec.h"
#include "store/helpers.h"
#include "store/msg_info_rec.h"

#include <cerrno>
#include <cstring>

namespace nv {

namespace {

constexpr std::uint32_t kNameRange = 100000000;
// Draws before giving up on finding a free name; with 10^8 names a clash is
// already rare, so this only ends a loop against a broken generator.
constexpr int kMaxDraws = 1000;
FileError makeError(int code)
{
    return FileError{code, QString::fromLocal8Bit(std::strerror(code)), QString()};
}

// The numbers of the user's info files that are there, found the way the
// queue search finds them: ASCII letter case ignored, so that "bob" and
// "BOB" never take the same number on a file server that tells case apart.
// taken[n] for n in 1..99.
// The number of an info file name "USER.mNN", 0 when it ends otherwise.
int queueNumberOf(const QString &name)
{
    if (name.size() < 5 || !name.at(name.size() - 2).isDigit() || !name.back().isDigit())
        return 0;
    const int n = QStringView(name).right(2).toInt();
    return n >= 1 && n <= kMaxQueueFiles ? n : 0;
}

std::bitset<kMaxQueueFiles + 1> takenQueueNumbers(Files &files, const QString &queueDir, const QString &user)
{
    std::bitset<kMaxQueueFiles + 1> taken;
    for (const QString &name : files.findPrefix(queueDir, user, QStringLiteral(".m??")))
        if (const int n = queueNumberOf(name))
            taken.set(size_t(n));
    return taken;
}

QString drawMsgFileName(Random &random) { return QString::number(random.below(kNameRange)) + QStringLiteral(".tms"); }

} // namespace

QString NewMsgFileName(Random &random, Files &files, const QString &dir)
{
    QString name;
    for (int i = 0; i < kMaxDraws; ++i) {
        name = drawMsgFileName(random);
        if (!files.exists(Files::join(dir, name)))
            break;
    }
    return name;
}

QString queueInfoName(const QString &user, int n)
{
    const char digits[2] = {char('0' + n / 10 % 10), char('0' + n % 10)};
    return user + QStringLiteral(".m") + QLatin1String(digits, 2);
}

bool isQueueableUser(const QString &user) { return usableAsFileName(CutAtNul(user)); }

QString QueueFileName(Files &files, const QString &queueDir, const QString &user)
{
    if (!isQueueableUser(user))
        return QString();
    const QString u = CutAtNul(user);
    const auto taken = takenQueueNumbers(files, queueDir, u);
    for (int n = 1; n <= kMaxQueueFiles; ++n) {
        const QString path = Files::join(queueDir, queueInfoName(u, n));
        if (!taken[size_t(n)] && !files.exists(path))
            return path;
    }
    return QString();
}

std::bitset<kMaxQueueFiles + 1> QueueNumbers::taken(const QString &user)
{
    if (++m_asked == 1)
        return takenQueueNumbers(m_files, m_dir, user);
    if (m_asked == 2)
        for (const QString &name : m_files.findPrefix(m_dir, QString(), QStringLiteral("*.m??")))
            if (const int n = queueNumberOf(name))
                m_byUser[asciiLower(name.left(name.size() - 4))].set(size_t(n));
    return m_byUser.value(asciiLower(user));
}

QueuePublish PrepareQueueInfoFile(Files &files, const QString &queueDir, const QString &user, const TMsgInfoRec &rec,
                                  Sync sync, PreparedInfoFile *prepared, QueueNumbers *numbers)
{
    if (!isQueueableUser(user))
        return QueuePublish{QueuePublish::Failed, Files::join(queueDir, queueInfoName(user, 1)), makeError(EINVAL)};
    const QString u = CutAtNul(user);
    const QByteArray bytes = encodeMsgInfoRec(rec);
    const auto taken = numbers ? numbers->taken(u) : takenQueueNumbers(files, queueDir, u);
    for (int n = 1; n <= kMaxQueueFiles; ++n) {
        const QString path = Files::join(queueDir, queueInfoName(u, n));
        if (taken[size_t(n)])
            continue;
        FileError err;
        const QString tmp = files.writeTemp(queueDir, bytes, &err, sync);
        if (tmp.isEmpty())
            return QueuePublish{QueuePublish::Failed, path, err};
        *prepared = PreparedInfoFile{u, n, tmp, bytes, taken};
        return QueuePublish{QueuePublish::Published, path, {}};
    }
    return QueuePublish{QueuePublish::QueueFull, QString(), {}};
}

QueuePublish PublishQueueInfoFile(Files &files, const QString &queueDir, const PreparedInfoFile &prepared)
{
    QueuePublish result{QueuePublish::QueueFull, QString(), {}};
    for (int n = prepared.number; n <= kMaxQueueFiles; ++n) {
        const QString path = Files::join(queueDir, queueInfoName(prepared.user, n));
        // Taken under another spelling when the record was written; a
        // number taken since under this one is told by the link itself.
        if (prepared.taken[size_t(n)] || (n > prepared.number && files.exists(path)))
            continue;
        FileError err;
        const PublishResult r = files.linkExclusive(prepared.tempPath, path, &err);
        if (r == PublishResult::Exists)
            continue; // another sender took this number a moment ago
        result = r == PublishResult::Published ? QueuePublish{QueuePublish::Published, path, {}}
                                               : QueuePublish{QueuePublish::Failed, path, err};
        break;
    }
    files.remove(prepared.tempPath);
    return result;
}

QueuePublish WriteQueueInfoFile(Files &files, const QString &queueDir, const QString &user, const TMsgInfoRec &rec)
{
    PreparedInfoFile prepared;
    const QueuePublish written = PrepareQueueInfoFile(files, queueDir, user, rec, Sync::Now, &prepared);
    if (written.status != QueuePublish::Published)
        return written;
    return PublishQueueInfoFile(files, queueDir, prepared);
}

QByteArray textFileBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += toAnsi(line);
        out += "\r\n";
    }
    return out;
}

NewTextFile CreateNewTextFile(Random &random, Files &files, const QString &dir, const QByteArray &body, Sync sync)
{
    // The exclusive create is the test whether a name is free.
    NewTextFile out;
    for (int i = 0; i < kMaxDraws; ++i) {
        out.name = drawMsgFileName(random);
        out.path = Files::join(dir, out.name);
        switch (files.createExclusive(out.path, body, &out.error, sync)) {
        case PublishResult::Published:
            out.ok = true;
            return out;
        case PublishResult::Exists:
            continue; // created by someone else between the check and now
        case PublishResult::Failed:
            return out;
        }
    }
    out.error = makeError(EEXIST);
    return out;
}

} // namespace nv
