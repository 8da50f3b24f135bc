#pragma once
// Every file call of the program goes through Files, so that tests can inject
// failures (a read or write that fails with EIO or ENOSPC, a refused rename, a
// file server without hard links) and count the system calls made.
//
// The share is hostile. A file is opened without following a symlink
// (O_NOFOLLOW), non-blocking (a FIFO never blocks), accepted only as a regular
// file, and read only as far as the caller asks. Writes never go through a
// link. Below a share root (setShareRoots) every directory on the way must be
// a real directory as well.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct stat;
struct statfs;

namespace nv {

class Files;

struct FileError {
    int code = 0;      // errno
    QString text;      // strerror or a clearer text of our own, for messages
    QString path;      // the file it is about, where a call handles several
};

enum class PublishResult { Published, Exists, Failed };

// Now: a file is synced before the call that writes it returns. Deferred:
// it is only written; the caller makes it durable with syncFiles() before
// anything that relies on it can be seen, so that many files share one sync.
// A whole-file rewrite with Deferred is never synced (window geometry).
enum class Sync { Now, Deferred };

// One entry of a directory as it is, never followed (entries()).
struct DirEntry {
    enum class Kind { File, Directory, Link, Special };
    QByteArray raw;        // the name on disk
    QString name;          // the same name as text; empty when it is not valid UTF-8
    Kind kind = Kind::File;
    qint64 size = 0;       // of a regular file
    qint64 modifiedMs = 0; // last modification, milliseconds since the epoch (the server's clock)
    quint64 device = 0, inode = 0; // which file it was, for removeEntry
};

// The names of one directory search.
struct DirListing {
    QStringList names;             // matching names that are valid UTF-8, sorted
    QStringList special;           // those of names that are FIFOs, devices or sockets, sorted
    QList<QByteArray> undecodable; // matching names on disk that are not valid UTF-8, as they are
    FileError error;               // code 0 when the whole directory was read
};

class Files {
public:
    Files() = default;
    virtual ~Files() = default;
    Files(const Files &) = delete;
    Files &operator=(const Files &) = delete;

    // The most a whole-file read takes; a larger file is refused (EFBIG).
    static constexpr qint64 kReadAllLimit = qint64(128) << 20;

    // Paths are joined with the native separator; one trailing separator of a
    // directory setting is dropped elsewhere.
    static QString join(const QString &dir, const QString &name);

    // The directory settings (ServerDir, LocalDir) are followed as configured;
    // every component named below one of them (queue, activity, mailbox) must
    // be a real directory, never a symlink, ".", ".." or empty. roots() is
    // asked at each call, so the settings stay the one place that holds them.
    // Without roots, only the last component of a path is guarded.
    void setShareRoots(std::function<QStringList()> roots) { m_roots = std::move(roots); }

    // exists: a name is there (a symlink counts: the name is taken). isFile:
    // a regular file, not a symlink. isDir: a directory; below a share root a
    // symlink to one does not count.
    bool exists(const QString &path) const;
    bool isDir(const QString &path) const;
    bool isFile(const QString &path) const;
    // The last modification time of a directory (by isDir's rule), in
    // nanoseconds since the epoch by the server's clock; it changes when a
    // name is created or removed in it. Nothing when path is not one.
    std::optional<qint64> dirModifiedNs(const QString &path) const;

    // Names (not paths) in dir that match pattern ('*' and '?'), ASCII letter
    // case ignored, sorted by name. Directories and symlinks are left out, and
    // so are names that are not valid UTF-8 (list() hands those back apart).
    QStringList find(const QString &dir, const QString &pattern) const;
    DirListing list(const QString &dir, const QString &pattern) const;
    // One pass over dir for several patterns: per pattern, what list()
    // gives. A directory of thousands of names is read once, not once each.
    std::vector<DirListing> listEach(const QString &dir, const QStringList &patterns) const;
    // The names that match pattern but are not valid UTF-8: a name shown or
    // opened through a QString would not be the same file. For the caller to
    // report once; displayRawName() makes one readable.
    QList<QByteArray> findUndecodable(const QString &dir, const QString &pattern) const;
    static QString displayRawName(const QByteArray &raw);
    // Every entry of dir but "." and "..", with what lstat() tells of it:
    // symlinks, directories, special files and undecodable names included.
    // For the share check; sorted by raw name. With a pattern, only the
    // names that match it (as find() matches) are looked at.
    std::vector<DirEntry> entries(const QString &dir, FileError *err = nullptr,
                                  const QString &pattern = QString()) const;

    // Searches for names that begin with exactPrefix, taken literally ('*'
    // and '?' in it are plain characters), ASCII letter case ignored, followed
    // by a rest that matches suffixPattern. A name that comes from the share
    // or from the user is passed as exactPrefix, never inside a pattern:
    // findPrefix(queue, user, ".m*"). findExact is findPrefix with no rest.
    QStringList findPrefix(const QString &dir, const QString &exactPrefix, const QString &suffixPattern) const;
    DirListing listPrefix(const QString &dir, const QString &exactPrefix, const QString &suffixPattern) const;
    QStringList findExact(const QString &dir, const QString &name) const;
    static bool matchPattern(const QString &pattern, const QString &name);

    bool mkpath(const QString &dir, FileError *err = nullptr);

    // Whole regular file, at most kReadAllLimit bytes; read with one read the
    // size fstat() gives, and still whole when the file grows meanwhile.
    std::optional<QByteArray> readAll(const QString &path, FileError *err = nullptr) const;
    // The same file as readAll reads (at most kReadAllLimit bytes, read on
    // while it grows), handed to take piece by piece as it is read, so that a
    // big file is never held whole: every piece but the last is pieceBytes
    // long, the last is what is left (none for an empty file). fileSize is
    // what fstat() told at the open, for reserving room. When take returns
    // false, reading stops there; that is no failure.
    bool readInPieces(const QString &path, qint64 pieceBytes,
                      const std::function<bool(QByteArrayView piece, qint64 fileSize)> &take,
                      FileError *err = nullptr) const;
    // Whole regular file of at most maxBytes; a larger one is refused (EFBIG).
    std::optional<QByteArray> readBounded(const QString &path, qint64 maxBytes, FileError *err = nullptr) const;
    // The first maxBytes of a regular file; *truncated tells that there was more.
    std::optional<QByteArray> readHead(const QString &path, qint64 maxBytes, bool *truncated = nullptr,
                                       FileError *err = nullptr) const;
    // The first line (up to, not including, the first CR or LF) within the
    // first maxBytes of a regular file; only that head is read.
    std::optional<QByteArray> readFirstLine(const QString &path, qint64 maxBytes, FileError *err = nullptr) const;

    // Of a regular file (not a symlink); nothing otherwise.
    std::optional<qint64> size(const QString &path) const;
    std::optional<QDateTime> lastModified(const QString &path) const; // local time
    // The same in milliseconds since the epoch, for callers that convert
    // many times through one time zone.
    std::optional<qint64> lastModifiedMs(const QString &path) const;

    bool remove(const QString &path, FileError *err = nullptr);
    // Removes an entry of dir as entries() listed it, only while its name
    // still holds that very file (same device, inode, kind and time): a
    // file put there since is left alone (ESTALE). A directory goes only
    // when empty.
    bool removeEntry(const QString &dir, const DirEntry &entry, FileError *err = nullptr);
    // Removes an empty directory (a lock of publishExclusive's).
    bool removeDir(const QString &path, FileError *err = nullptr);
    bool rename(const QString &from, const QString &to, FileError *err = nullptr);

    // Copies src to dst; fails when dst exists. The copy is written under a
    // temporary name and linked into place, so a half copy never shows.
    bool copyNoOverwrite(const QString &src, const QString &dst, FileError *err = nullptr);

    // Rewrites a file whole: temporary file in the same directory with the
    // old file's permission bits, sync, rename over the old one. Where the
    // rename is refused (another client holds the file open), retries for a
    // moment, then keeps the old file and reports: the only copy is never
    // truncated. A symlink or special file at path is refused. durableFirst
    // names files written with Sync::Deferred that the new contents rely on
    // (the text file a new record names): they share the sync and are durable
    // before the new contents show; when one of them is not, the old file
    // stays and err->path names it.
    bool writeWhole(const QString &path, const QByteArray &data, FileError *err = nullptr,
                    const QStringList &durableFirst = {});
    // The same; Sync::Deferred leaves out the sync, for contents whose loss
    // costs nothing (window geometry).
    bool writeWhole(const QString &path, const QByteArray &data, Sync sync, FileError *err = nullptr);

    // Creates a new file that must not exist yet (O_CREAT|O_EXCL) and writes it.
    // On a failed write the partial file is removed.
    PublishResult createExclusive(const QString &path, const QByteArray &data, FileError *err = nullptr,
                                  Sync sync = Sync::Now);

    // Publishes a whole file under a name that must not exist yet: written and
    // synced under a temporary name no search pattern matches, then link()ed to
    // its final name. Without hard links, see linkExclusive.
    // The two steps on their own: writeTemp, then linkExclusive.
    PublishResult publishExclusive(const QString &path, const QByteArray &data, FileError *err = nullptr);

    // Writes data under a fresh temporary name in dir (tempName). Returns
    // that path, or "" with err set and nothing left behind.
    QString writeTemp(const QString &dir, const QByteArray &data, FileError *err = nullptr, Sync sync = Sync::Now);

    // Links the whole, durable temporary file tmp to path, which must not
    // exist yet: Exists when it does; tmp stays for the caller to remove.
    // Without hard links (an SMB share through FUSE), where an exclusive
    // create is only enforced by the local kernel, the name is claimed with
    // a lock directory (lockName) that the server creates only once; then,
    // while path is still free, tmp is renamed to it, so the whole file
    // appears at once and tmp is gone. A lock older than tmp by
    // kStaleLockSeconds (by the server's times) was left by a sender that
    // died, and is taken over.
    PublishResult linkExclusive(const QString &tmp, const QString &path, FileError *err = nullptr);
    static constexpr int kStaleLockSeconds = 120;
    // "~l" + name + ".tmq", beside it: a name no search of the program matches.
    static QString lockName(const QString &path);

    // Makes files written with Sync::Deferred durable. Returns one entry per
    // path, in order: code 0 when that file is durable, else its error.
    // Several files cost one syncfs() per file system, which reports their
    // write-back errors; only when it reports one (or cannot, on a network or
    // FUSE file system, or before Linux 5.8) is each file fsync()ed, to tell
    // which one failed.
    std::vector<FileError> syncFiles(const QStringList &paths);

    // Appends to a regular file, creating it when missing, and syncs it.
    bool append(const QString &path, const QByteArray &data, FileError *err = nullptr);

    // Replaces the contents of a regular file in place (created when
    // missing), without a sync: for files whose loss costs nothing.
    bool overwrite(const QString &path, const QByteArray &data, FileError *err = nullptr);

    // Sets a regular file's modification time to now without opening or
    // writing it (presence stamps); when it is missing, creates it with
    // contentIfNew, unsynced. A symlink or special file in its place is
    // refused.
    bool touch(const QString &path, const QByteArray &contentIfNew, FileError *err = nullptr);

    // A fresh temporary name ("~t" + random + ".tmq") in dir.
    QString tempName(const QString &dir);
    // Whether a name is one of our temporaries: "~t*.tmq" files and "~l*.tmq"
    // locks, which only a writer that died leaves behind.
    static bool isTemporaryName(const QString &name);

protected:
    // The system calls; a test implementation overrides them to count them
    // and to fail. Each returns what the call returns, with errno set.
    virtual int sysOpen(const QByteArray &path, int flags, int mode);
    virtual long sysRead(int fd, char *buf, unsigned long len);
    virtual long sysWrite(int fd, const char *data, unsigned long len);
    virtual int sysFstat(int fd, struct stat *st);
    virtual int sysStat(const QByteArray &path, struct stat *st);
    virtual int sysLstat(const QByteArray &path, struct stat *st);
    virtual long sysGetdents(int fd, char *buf, unsigned long len);
    virtual int sysFstatfs(int fd, struct statfs *st);
    virtual int sysClose(int fd);
    virtual int sysFsync(int fd);
    virtual int sysSyncfs(int fd);
    virtual int sysRename(const QByteArray &from, const QByteArray &to);
    virtual int sysLink(const QByteArray &from, const QByteArray &to);
    virtual int sysUnlink(const QByteArray &path);
    virtual int sysMkdir(const QByteArray &path, int mode);
    virtual int sysRmdir(const QByteArray &path);
    virtual int sysUtimens(const QByteArray &path); // both times to now, never through a link
    virtual int sysFchmod(int fd, int mode);
    virtual int sysFtruncate(int fd, qint64 length);
    virtual void sysSleep(int milliseconds);
    // Whether a successful syncfs() means no write-back error (Linux 5.8 on).
    virtual bool syncfsReportsWriteErrors() const;

private:
    friend class HeldDir;
    struct Guard {
        bool ok = false;
        bool belowRoot = false; // the last component is below a share root too
    };
    // A directory a HeldDir keeps open: the calls on a file directly in it
    // go through fd (the *at() calls) instead of walking the path again.
    struct Held {
        QString dir;     // as the caller named it, without trailing separator
        QByteArray ndir; // the same, native
        int fd = -1;
        bool childrenBelowRoot = false;
    };
    // Where a native path is reached from: a held directory's descriptor and
    // the name in it, or AT_FDCWD and the whole path.
    struct At {
        int fd;
        const char *name;
    };
    At at(const QByteArray &path) const;
    // Runs call (a rename or unlink) again while it fails with one of the
    // errors of a file another client holds open on the server, for a
    // moment (10 + 20 + 40 + ... + 320 ms: a busy server may close late);
    // then gives up. 0, or the last errno.
    int retryWhileHeld(const std::function<int()> &call, std::initializer_list<int> heldErrors);
    const Held *heldParentOf(const QString &path) const;
    std::vector<Held> m_held;
    // The hooks count and fail calls; reading does not change what Files is.
    Files &sys() const { return const_cast<Files &>(*this); }
    Guard guard(const QString &path, FileError *err) const;
    // dir (without trailing separator) is one of the share roots.
    bool isShareRoot(const QString &dir) const;
    int openRegular(const QString &path, int flags, FileError *err, struct stat *st) const;
    std::optional<QByteArray> readLimited(const QString &path, qint64 limit, bool refuseLarger, bool *truncated,
                                          FileError *err) const;
    DirListing search(const QString &dir, const QString &prefix, const QString &pattern) const;
    std::vector<DirListing> searchEach(const QString &dir, const QString &prefix, const QStringList &patterns) const;
    bool mkdirs(const QString &dir, int depth, FileError *err);
    QString writeFreshTemp(const QString &dir, const QByteArray &data, FileError *err, Sync sync, int mode = -1);
    bool syncFd(int fd, FileError *err);
    bool syncPath(const QString &path, FileError *err);
    bool writeFd(int fd, const QByteArray &data, FileError *err, Sync sync);
    bool writeInPlace(const QString &path, const QByteArray &data, int flags, Sync sync, FileError *err);
    bool writeWholeSynced(const QString &path, const QByteArray &data, FileError *err,
                          const QStringList &durableFirst, Sync sync);

    std::function<QStringList()> m_roots;
};

// Holds a directory open while it lives, so that the calls of a batch on the
// files directly in it (a send's queue copies, the text files of a folder)
// reach them through its descriptor: the path to it is checked once, is not
// walked again by every call, and cannot be swapped for a link meanwhile.
// Nothing else changes: the same calls, the same hooks, the same results.
// Where the directory cannot be opened, the calls go by path as before.
// The Files must outlive it; held directories do not nest by name.
class HeldDir {
public:
    HeldDir(Files &files, const QString &dir);
    ~HeldDir();
    HeldDir(const HeldDir &) = delete;
    HeldDir &operator=(const HeldDir &) = delete;
    bool isHeld() const { return m_fd >= 0; }

private:
    Files &m_files;
    int m_fd = -1;
};

QString errorText(const FileError &err);

} // namespace nv
