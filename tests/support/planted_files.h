#pragma once
// What a stranger with write access to the share can plant there: links to
// a user's private files, FIFOs, huge files that take no room on the disk,
// names that are not valid UTF-8, and files of any age.
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace planted {

inline QByteArray raw(const QString &path) { return QFile::encodeName(path); }

inline void file(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void link(const QString &target, const QString &at)
{
    ASSERT_EQ(::symlink(raw(target).constData(), raw(at).constData()), 0) << at.toStdString();
}

inline void fifo(const QString &at) { ASSERT_EQ(::mkfifo(raw(at).constData(), 0600), 0) << at.toStdString(); }

// head, then holes up to size: a file of any length that takes no room.
inline void sparse(const QString &at, qint64 size, const QByteArray &head = QByteArray())
{
    QFile f(at);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << at.toStdString();
    f.write(head);
    ASSERT_TRUE(f.resize(size));
}

// A file in dir under a name of raw bytes (not valid UTF-8, say).
inline void rawName(const QString &dir, const QByteArray &name, const QByteArray &data)
{
    const QByteArray p = raw(dir) + '/' + name;
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
    ::close(fd);
}

inline bool rawNameExists(const QString &dir, const QByteArray &name)
{
    struct stat st;
    return ::lstat((raw(dir) + '/' + name).constData(), &st) == 0;
}

// QTemporaryDir cannot remove such a name: the test does.
inline void removeRawName(const QString &dir, const QByteArray &name)
{
    ::unlink((raw(dir) + '/' + name).constData());
}

// Last modified ageSeconds before now (a link itself, not its target).
inline void age(const QString &path, qint64 ageSeconds)
{
    const struct timespec t = {time_t(QDateTime::currentSecsSinceEpoch() - ageSeconds), 0};
    const struct timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, raw(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << path.toStdString();
}

inline bool isLink(const QString &path)
{
    struct stat st;
    return ::lstat(raw(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace planted
