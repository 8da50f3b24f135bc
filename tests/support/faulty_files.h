#pragma once
// Files whose system calls are counted and fail on request: the Nth read or
// write with EIO or ENOSPC, an open, read or stat of a chosen file, the Nth
// fsync, syncfs, every rename, hard links. Lets a test prove that nothing is
// lost, and count the calls a routine makes.
#include "platform/files.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

class FaultyFiles : public nv::Files {
public:
    int failWriteAt = 0;         // 1-based number of the write call that fails; 0 none
    int writeErrno = EIO;
    bool failAllWritesAfter = false; // keep failing once the first one failed
    bool refuseRename = false;
    int refuseRenames = 0;       // the next this many renames are refused, then they go through
    int renameErrno = EACCES;
    bool noHardLinks = false;
    // Opens for writing, links and renames whose target path contains this
    // fail with pathErrno: one chosen file cannot be written, whatever the
    // order. Reading it still works.
    QByteArray failPathContaining;
    int pathErrno = EIO;
    // An open for writing of a file without write permission bits fails
    // with EACCES, as it does for anyone but root.
    bool readOnlyBitsHold = false;
    // Unlinks of a path containing this fail with unlinkErrno (a sticky-bit
    // directory, a read-only share).
    QByteArray failUnlinkContaining;
    int unlinkErrno = EACCES;
    // The next this many unlinks fail with EBUSY (the file is still held
    // open on the server), then they go through.
    int busyUnlinks = 0;
    // Any open (reading too) of a path containing this fails with openErrno.
    QByteArray failOpenContaining;
    int openErrno = EACCES;
    // Reads of files whose path contains one of these fail with EIO (a
    // damaged disk): the file opens, and its size is there.
    QList<QByteArray> unreadable;
    // The Nth read call fails with readErrno (0 none).
    int failReadAt = 0;
    int readErrno = EIO;
    // stat() and lstat() of a path containing this fail with statErrno.
    QByteArray failStatContaining;
    int statErrno = EACCES;
    // The Nth directory read fails with getdentsErrno (0 none).
    int failGetdentsAt = 0;
    int getdentsErrno = EIO;
    // The Nth fsync() fails with fsyncErrno (0 none). A write-back error
    // shows in its file system too: while that fsync failure is still to
    // come, syncfs() fails with fsyncErrno as well. syncfs() fails with
    // syncfsErrno when set (ENOSYS: no syncfs at all).
    int failFsyncAt = 0;
    int fsyncErrno = EIO;
    int syncfsErrno = 0;
    // The file system type fstatfs() reports: a local disk (ext4) unless
    // set (0xFF534D42: an SMB share); 0 asks the real one.
    unsigned long fsType = 0xEF53;
    // A kernel before 5.8, whose syncfs() does not report write-back errors.
    bool oldKernel = false;

    // Calls made.
    int opens = 0, reads = 0, writes = 0, fstats = 0, stats = 0, lstats = 0, getdents = 0, fstatfses = 0, closes = 0;
    int fsyncs = 0, syncfsCalls = 0, renames = 0, links = 0, unlinks = 0, mkdirs = 0, rmdirs = 0, utimenses = 0,
        fchmods = 0, ftruncates = 0, sleeps = 0;
    long long bytesRead = 0; // what the reads gave back
    long long largestRead = 0; // the most one read gave back

    void resetCounts()
    {
        opens = reads = writes = fstats = stats = lstats = getdents = fstatfses = closes = 0;
        fsyncs = syncfsCalls = renames = links = unlinks = mkdirs = rmdirs = utimenses = fchmods = ftruncates = sleeps =
            0;
        bytesRead = largestRead = 0;
        m_opened.clear();
        m_renamedTo.clear();
    }
    // Counts the opens of and renames onto the paths that end with suffix
    // (a whole-file rewrite ends in one rename onto its file).
    void watch(const QByteArray &suffix) { m_watched.append(suffix); }
    int opensOf(const QByteArray &suffix) const { return m_opened.value(suffix); }
    int renamesTo(const QByteArray &suffix) const { return m_renamedTo.value(suffix); }

protected:
    static bool contains(const QByteArray &path, const QByteArray &part)
    {
        return !part.isEmpty() && path.contains(part);
    }
    bool pathFails(const QByteArray &path) const { return contains(path, failPathContaining); }

    int sysOpen(const QByteArray &path, int flags, int mode) override
    {
        ++opens;
        for (const QByteArray &w : m_watched)
            if (path.endsWith(w))
                ++m_opened[w];
        const bool writing = (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
        if ((writing && pathFails(path)) || contains(path, failOpenContaining)) {
            errno = writing && pathFails(path) ? pathErrno : openErrno;
            return -1;
        }
        struct stat st;
        if (readOnlyBitsHold && (flags & (O_WRONLY | O_RDWR)) && ::stat(path.constData(), &st) == 0 &&
            !(st.st_mode & 0222)) {
            errno = EACCES;
            return -1;
        }
        const int fd = nv::Files::sysOpen(path, flags, mode);
        if (fd >= 0)
            m_paths.insert(fd, path);
        return fd;
    }
    long sysRead(int fd, char *buf, unsigned long len) override
    {
        ++reads;
        const QByteArray path = m_paths.value(fd);
        for (const QByteArray &u : unreadable)
            if (contains(path, u)) {
                errno = EIO;
                return -1;
            }
        if (reads == failReadAt) {
            errno = readErrno;
            return -1;
        }
        const long n = nv::Files::sysRead(fd, buf, len);
        if (n > 0) {
            bytesRead += n;
            largestRead = std::max<long long>(largestRead, n);
        }
        return n;
    }
    long sysWrite(int fd, const char *data, unsigned long len) override
    {
        ++writes;
        if (failWriteAt > 0 && (writes == failWriteAt || (failAllWritesAfter && writes > failWriteAt))) {
            errno = writeErrno;
            return -1;
        }
        return nv::Files::sysWrite(fd, data, len);
    }
    int sysFstat(int fd, struct stat *st) override
    {
        ++fstats;
        return nv::Files::sysFstat(fd, st);
    }
    int sysStat(const QByteArray &path, struct stat *st) override
    {
        ++stats;
        if (contains(path, failStatContaining)) {
            errno = statErrno;
            return -1;
        }
        return nv::Files::sysStat(path, st);
    }
    int sysLstat(const QByteArray &path, struct stat *st) override
    {
        ++lstats;
        if (contains(path, failStatContaining)) {
            errno = statErrno;
            return -1;
        }
        return nv::Files::sysLstat(path, st);
    }
    long sysGetdents(int fd, char *buf, unsigned long len) override
    {
        ++getdents;
        if (getdents == failGetdentsAt) {
            errno = getdentsErrno;
            return -1;
        }
        return nv::Files::sysGetdents(fd, buf, len);
    }
    int sysFstatfs(int fd, struct statfs *st) override
    {
        ++fstatfses;
        const int r = nv::Files::sysFstatfs(fd, st);
        if (r == 0 && fsType != 0)
            st->f_type = static_cast<decltype(st->f_type)>(fsType);
        return r;
    }
    int sysClose(int fd) override
    {
        ++closes;
        m_paths.remove(fd);
        return nv::Files::sysClose(fd);
    }
    int sysFsync(int fd) override
    {
        ++fsyncs;
        if (fsyncs == failFsyncAt) {
            errno = fsyncErrno;
            return -1;
        }
        return nv::Files::sysFsync(fd);
    }
    int sysSyncfs(int fd) override
    {
        ++syncfsCalls;
        if (syncfsErrno != 0) {
            errno = syncfsErrno;
            return -1;
        }
        if (failFsyncAt > fsyncs) {
            errno = fsyncErrno;
            return -1;
        }
        return nv::Files::sysSyncfs(fd);
    }
    int sysRename(const QByteArray &from, const QByteArray &to) override
    {
        ++renames;
        for (const QByteArray &w : m_watched)
            if (to.endsWith(w))
                ++m_renamedTo[w];
        if (pathFails(to)) {
            errno = pathErrno;
            return -1;
        }
        if (refuseRename || refuseRenames > 0) {
            if (refuseRenames > 0)
                --refuseRenames;
            errno = renameErrno;
            return -1;
        }
        return nv::Files::sysRename(from, to);
    }
    int sysLink(const QByteArray &from, const QByteArray &to) override
    {
        ++links;
        if (pathFails(to)) {
            errno = pathErrno;
            return -1;
        }
        if (noHardLinks) {
            errno = EPERM;
            return -1;
        }
        return nv::Files::sysLink(from, to);
    }
    int sysUnlink(const QByteArray &path) override
    {
        ++unlinks;
        if (contains(path, failUnlinkContaining)) {
            errno = unlinkErrno;
            return -1;
        }
        if (busyUnlinks > 0) {
            --busyUnlinks;
            errno = EBUSY;
            return -1;
        }
        return nv::Files::sysUnlink(path);
    }
    int sysMkdir(const QByteArray &path, int mode) override
    {
        ++mkdirs;
        return nv::Files::sysMkdir(path, mode);
    }
    int sysRmdir(const QByteArray &path) override
    {
        ++rmdirs;
        return nv::Files::sysRmdir(path);
    }
    int sysUtimens(const QByteArray &path) override
    {
        ++utimenses;
        return nv::Files::sysUtimens(path);
    }
    int sysFchmod(int fd, int mode) override
    {
        ++fchmods;
        return nv::Files::sysFchmod(fd, mode);
    }
    int sysFtruncate(int fd, qint64 length) override
    {
        ++ftruncates;
        return nv::Files::sysFtruncate(fd, length);
    }
    // Retries wait for nothing in a test: only the count is kept.
    void sysSleep(int) override { ++sleeps; }
    bool syncfsReportsWriteErrors() const override { return !oldKernel; }

private:
    QHash<int, QByteArray> m_paths; // open descriptors
    QList<QByteArray> m_watched;
    QHash<QByteArray, int> m_opened, m_renamedTo;
};
