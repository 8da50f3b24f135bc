/*
 * Tests nv::Files through FaultyFiles, a subclass whose hooks (sysOpen, sysRead, sysUtimens and
 * the like) count calls and inject errors, either at a given call number or for paths containing a
 * given fragment, over a real temporary directory. Helpers at the top plant what a share might
 * hold: symlinks, FIFOs, bound sockets, sparse files, and a file outside the working area. They do
 * this with raw POSIX calls that do not pass through the hooks. The tests cover pattern search and
 * listing, exclusive publishing with and without hard links, rewrites through a temporary file and
 * rename, size-bounded reads, refusal of links and special files, and how syncs are shared through
 * syncfs or fall back to one fsync per file. Counters are zeroed with resetCounts just before the
 * step each test measures.
 */
#include "support/faulty_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

using nv::Files;
using nv::PublishResult;

namespace {

QByteArray slurp(const QString &path)
{
    QFile f(path);
    // A failed open gives "<missing>", so a missing file never compares equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList leftovers(const QString &dir)
{
    // Names Files uses for temporary files ("~t") and locks ("~l"). Directories are included
    // because a lock is a directory, and System because that takes in special files and dangling
    // links.
    return QDir(dir).entryList({"~t*", "~l*"}, QDir::Files | QDir::Dirs | QDir::System);
}

// The bytes the file system sees, for the POSIX calls below.
QByteArray raw(const QString &path) { return QFile::encodeName(path); }

void link(const QString &target, const QString &at) { ASSERT_EQ(::symlink(raw(target).constData(), raw(at).constData()), 0); }
void fifo(const QString &at) { ASSERT_EQ(::mkfifo(raw(at).constData(), 0600), 0); }

// A socket bound in the directory, as another program could leave one.
void socketAt(const QString &at)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = raw(at);
    // sun_path must hold the path and its terminating NUL; addr was zeroed, so the copy stays
    // terminated.
    ASSERT_LT(size_t(p.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    // bind leaves a socket file at the path, and that file stays after the descriptor is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ::close(fd);
}

// A file of the given size that takes no room on the disk.
void sparse(const QString &at, qint64 size)
{
    QFile f(at);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Extending with resize writes no data, so a 1 GiB file costs nothing on disk.
    ASSERT_TRUE(f.resize(size));
}

int modeOf(const QString &path)
{
    struct stat st;
    // lstat reports a link's own mode, not its target's. The mask keeps the permission bits
    // together with the setuid, setgid and sticky bits.
    return ::lstat(raw(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

qint64 mtimeOf(const QString &path)
{
    struct stat st;
    return ::lstat(raw(path).constData(), &st) == 0 ? qint64(st.st_mtim.tv_sec) : -1;
}

void setMtime(const QString &path, qint64 secs)
{
    struct utimbuf t;
    t.actime = t.modtime = time_t(secs);
    ASSERT_EQ(::utime(raw(path).constData(), &t), 0);
}

class FilesTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    FaultyFiles files;
    QString path(const QString &name) const { return tmp.filePath(name); }
    // A file of someone else's, outside the directory the code works in.
    QString privateFile()
    {
        // The contents are written only the first time, but the mtime is reset to 1000000000 on
        // every call, so any later change of time shows in mtimeOf.
        QDir().mkpath(path("private"));
        const QString p = path("private/secret");
        if (!QFile::exists(p))
            put(p, "secret");
        setMtime(p, 1000000000);
        return p;
    }
};

} // namespace

TEST_F(FilesTest, FindMatchesAsciiCaseInsensitivelyAndSorts)
{
    for (const char *n : {"BOB.m01", "bob.M02", "Bobby.m03", "BOB.dat", "ann.m01", "b\xc3\xb6" "b.m01"})
        put(path(QString::fromUtf8(n)), "x");
    // A directory whose name matches the pattern is never returned.
    QDir().mkdir(path("BOB.m99")); // a directory never counts
    EXPECT_EQ(files.find(tmp.path(), "BOB.m*"), (QStringList{"BOB.m01", "bob.M02"}));
    // The result is sorted by bytes: 'B' (0x42) before 'a' (0x61) before 'b' (0x62), and a name
    // holding non-ASCII UTF-8 bytes (0x80 and up) comes last.
    EXPECT_EQ(files.find(tmp.path(), "*.M0?"), (QStringList{"BOB.m01", "Bobby.m03", "ann.m01", "bob.M02", QString::fromUtf8("b\xc3\xb6" "b.m01")}));
    // Only ASCII letters fold: ö does not match Ö.
    EXPECT_TRUE(files.find(tmp.path(), QString::fromUtf8("B\xc3\x96" "B.*")).isEmpty());
    // A directory that does not exist gives an empty list.
    EXPECT_TRUE(files.find(path("missing"), "*").isEmpty());
}

// A mailbox of thousands of text files is read once for its export and
// folder files, and a name that cannot end as a pattern does is passed over
// undecoded; what matches is what each pattern alone finds.
TEST_F(FilesTest, OneListingServesSeveralPatterns)
{
    // "mbx" and "x.mbxx" contain the letters but do not end in ".mbx", so "*.mbx" must pass over
    // them.
    for (const char *n : {"A.exp", "b.EXP", "WORK.mbx", "Inbox.MBX", "mbx", "x.mbxx", "b\xc3\xb6" "b.mbx",
                          "caf\xc3\xa9", "1.tms", "2.tms"})
        put(path(QString::fromUtf8(n)), "x");
    // Created with raw bytes that are not valid UTF-8, which a QString name could not express.
    const int fd = ::open((raw(tmp.path()) + "/caf\xe9.mbx").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    fifo(path("pipe.mbx"));
    QDir().mkdir(path("DIR.mbx"));
    // A FIFO, a directory and a link, all named like folder files.
    link(path("WORK.mbx"), path("LINK.mbx"));

    const QStringList patterns{"*.exp", "*.mbx", "*.ex?", QString::fromUtf8("*\xc3\xa9"), "*"};
    files.resetCounts();
    const std::vector<nv::DirListing> each = files.listEach(tmp.path(), patterns);
    // One open of the directory serves all five patterns.
    EXPECT_EQ(files.opens, 1);
    // The number of directory reads for the whole set, compared below with each pattern read
    // alone.
    const int getdents = files.getdents;
    ASSERT_EQ(each.size(), 5u);
    EXPECT_EQ(each[0].names, (QStringList{"A.exp", "b.EXP"}));
    // The FIFO is listed and also reported in `special`; the directory and the link are left out.
    EXPECT_EQ(each[1].names, (QStringList{"Inbox.MBX", "WORK.mbx", QString::fromUtf8("b\xc3\xb6" "b.mbx"), "pipe.mbx"}));
    EXPECT_EQ(each[1].special, QStringList{"pipe.mbx"});
    // The name that is not UTF-8 is kept apart as its raw bytes.
    EXPECT_EQ(each[1].undecodable, QList<QByteArray>{"caf\xe9.mbx"});
    EXPECT_EQ(each[2].names, (QStringList{"A.exp", "b.EXP"}));
    EXPECT_EQ(each[3].names, QStringList{QString::fromUtf8("caf\xc3\xa9")});
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        SCOPED_TRACE(patterns[i].toStdString());
        files.resetCounts();
        const nv::DirListing alone = files.list(tmp.path(), patterns[i]);
        EXPECT_EQ(files.getdents, getdents) << "each pattern alone reads the directory as often as all together";
        EXPECT_EQ(each[size_t(i)].names, alone.names);
        EXPECT_EQ(each[size_t(i)].special, alone.special);
        EXPECT_EQ(each[size_t(i)].undecodable, alone.undecodable);
        EXPECT_EQ(each[size_t(i)].error.code, 0);
    }

    // The next directory read fails, so every listing from the cut-short read reports EIO.
    files.failGetdentsAt = files.getdents + 1;
    for (const nv::DirListing &l : files.listEach(tmp.path(), {"*.exp", "*.mbx"}))
        EXPECT_EQ(l.error.code, EIO) << "a listing cut short is not taken as complete";
    ::unlink((raw(tmp.path()) + "/caf\xe9.mbx").constData()); // which the temporary directory cannot remove
}

TEST(FilesPattern, GlobCases)
{
    struct Case { const char *pattern, *name; bool match; };
    // "*" matches the empty name, a run of stars acts as one, "?" takes exactly one character,
    // letters match in either case, and the whole name must match, so a trailing ".bak" fails.
    const Case cases[] = {
        {"*.mbx", "NOTES.MBX", true}, {"*.mbx", "NOTES.MBX.bak", false}, {"USER.m*", "user.m", true},
        {"a*b*c", "aXXbYYc", true},   {"a*b*c", "aXXbYY", false},         {"?.tms", "1.tms", true},
        {"?.tms", "12.tms", false},   {"*", "", true},                    {"**x", "abx", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Files::matchPattern(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST_F(FilesTest, CopyNeverOverwritesAndLeavesNoTemporaryFile)
{
    put(path("src"), "new");
    put(path("dst"), "old");
    nv::FileError err;
    // The existing destination is refused with EEXIST and keeps its old bytes.
    EXPECT_FALSE(files.copyNoOverwrite(path("src"), path("dst"), &err));
    EXPECT_EQ(err.code, EEXIST);
    EXPECT_EQ(slurp(path("dst")), "old");
    EXPECT_TRUE(files.copyNoOverwrite(path("src"), path("fresh")));
    EXPECT_EQ(slurp(path("fresh")), "new");
    EXPECT_EQ(slurp(path("src")), "new");
    // No temporary file from the copy is left behind.
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
}

TEST_F(FilesTest, PublishExclusiveRefusesAnExistingNameAndKeepsIt)
{
    put(path("BOB.m01"), "waiting");
    // An existing name is reported as Exists and its contents stay.
    EXPECT_EQ(files.publishExclusive(path("BOB.m01"), "intruder"), PublishResult::Exists);
    EXPECT_EQ(slurp(path("BOB.m01")), "waiting");
    EXPECT_EQ(files.publishExclusive(path("BOB.m02"), "mine"), PublishResult::Published);
    EXPECT_EQ(slurp(path("BOB.m02")), "mine");
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
}

TEST_F(FilesTest, PublishWithoutHardLinksRenamesUnderALock)
{
    // Hard links are turned off, so publishing takes the lock-and-rename route.
    files.noHardLinks = true;
    put(path("BOB.m01"), "waiting");
    EXPECT_EQ(files.publishExclusive(path("BOB.m01"), "intruder"), PublishResult::Exists);
    EXPECT_EQ(slurp(path("BOB.m01")), "waiting");
    // Counts opens of, and renames onto, BOB.m02 only.
    files.watch("BOB.m02");
    EXPECT_EQ(files.publishExclusive(path("BOB.m02"), "mine"), PublishResult::Published);
    EXPECT_EQ(slurp(path("BOB.m02")), "mine");
    // The whole file takes the name at once: never created empty and then written.
    EXPECT_EQ(files.opensOf("BOB.m02"), 0);
    EXPECT_EQ(files.renamesTo("BOB.m02"), 1);
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty()) << "neither the temporary file nor the lock stays";
}

// On an SMB share through FUSE an exclusive create is only exclusive on one
// workstation; a directory is created on the server once.
TEST_F(FilesTest, WithoutHardLinksANameIsClaimedByALockTheServerMakesOnce)
{
    files.noHardLinks = true;
    // A temporary file holding the contents; its mtime is the reference against which lock ages
    // are measured.
    const QString temp = files.writeTemp(tmp.path(), "mine");
    const qint64 written = mtimeOf(temp);
    const QString lock = path("~lBOB.m01.tmq");
    // The lock is "~l" plus the name plus ".tmq", in the same directory.
    EXPECT_EQ(Files::lockName(path("BOB.m01")), lock);

    struct Case {
        const char *what;
        qint64 lockAge; // seconds before the temporary file was written; -1 no lock
        PublishResult result;
        bool lockStays;
    };
    const Case cases[] = {
        {"another sender holds the name", 0, PublishResult::Exists, true},
        {"another sender took the name a minute ago", 60, PublishResult::Exists, true},
        {"the lock of a sender that died", Files::kStaleLockSeconds + 5, PublishResult::Published, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("BOB.m01"));
        ASSERT_TRUE(QDir().mkpath(lock));
        // The lock's age is set against the temporary file's time, not the clock.
        setMtime(lock, written - c.lockAge);
        EXPECT_EQ(files.linkExclusive(temp, path("BOB.m01")), c.result);
        EXPECT_EQ(QFileInfo(lock).isDir(), c.lockStays);
        if (c.result == PublishResult::Published) {
            EXPECT_EQ(slurp(path("BOB.m01")), "mine");
            EXPECT_FALSE(QFile::exists(temp)) << "renamed into place";
        } else {
            EXPECT_FALSE(QFile::exists(path("BOB.m01")));
            // On refusal the temporary file stays, for the caller to retry with or remove.
            EXPECT_EQ(slurp(temp), "mine") << "left to the caller";
        }
        // Each case makes its own lock, so any lock left over is cleared.
        QDir().rmdir(lock);
    }

    // A name already taken is never replaced, and its lock goes again.
    put(path("BOB.m02"), "waiting");
    const QString other = files.writeTemp(tmp.path(), "intruder");
    EXPECT_EQ(files.linkExclusive(other, path("BOB.m02")), PublishResult::Exists);
    EXPECT_EQ(slurp(path("BOB.m02")), "waiting");
    // The lock taken to claim the name is removed again even though the name was taken.
    EXPECT_FALSE(QFile::exists(Files::lockName(path("BOB.m02"))));
    QFile::remove(other);
}

TEST_F(FilesTest, FailedWritesNeverLeaveAFileUnderTheFinalName)
{
    for (int err : {EIO, ENOSPC}) {
        // Set relative to the current count, so the very next write fails whatever came before.
        files.failWriteAt = files.writes + 1;
        files.writeErrno = err;
        nv::FileError fe;
        EXPECT_EQ(files.publishExclusive(path("BOB.m03"), "body", &fe), PublishResult::Failed);
        EXPECT_EQ(fe.code, err);
        EXPECT_FALSE(QFile::exists(path("BOB.m03")));
        // Re-armed because the fault above has been used.
        files.failWriteAt = files.writes + 1;
        EXPECT_EQ(files.createExclusive(path("x.tms"), "body"), PublishResult::Failed);
        EXPECT_FALSE(QFile::exists(path("x.tms")));
    }
    // Neither call leaves a temporary file or a lock.
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
}

TEST_F(FilesTest, WriteWholeKeepsTheOldFileWhenTheDiskIsFull)
{
    put(path("NOTES.mbx"), "old contents");
    files.failWriteAt = 1;
    files.writeErrno = ENOSPC;
    // Every write from the first one on fails, not just one.
    files.failAllWritesAfter = true;
    nv::FileError err;
    EXPECT_FALSE(files.writeWhole(path("NOTES.mbx"), "new contents", &err));
    EXPECT_EQ(err.code, ENOSPC);
    EXPECT_EQ(slurp(path("NOTES.mbx")), "old contents");
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
    // The same when the caller asks for no error record.
    EXPECT_FALSE(files.writeWhole(path("NOTES.mbx"), "new contents"));
    EXPECT_EQ(slurp(path("NOTES.mbx")), "old contents");
}

TEST_F(FilesTest, ReadMissingFileReportsTheError)
{
    nv::FileError err;
    // A failed read returns an empty optional and fills err.
    EXPECT_FALSE(files.readAll(path("nope"), &err).has_value());
    EXPECT_EQ(err.code, ENOENT);
    // errorText gives a readable message for the error.
    EXPECT_FALSE(nv::errorText(err).isEmpty());
    EXPECT_TRUE(files.mkpath(path("a/b/c")));
    EXPECT_TRUE(files.isDir(path("a/b/c")));
    EXPECT_TRUE(files.append(path("a/b/c/log"), "1"));
    EXPECT_TRUE(files.append(path("a/b/c/log"), "2"));
    // Each append adds to the end of the file.
    EXPECT_EQ(slurp(path("a/b/c/log")), "12");
}

// ---- writes that share one sync

TEST_F(FilesTest, DeferredWritesAreSyncedTogetherByOneSyncfs)
{
    // Sync::Deferred writes and publishes the file but does not sync it; syncFiles does that
    // later.
    ASSERT_EQ(files.createExclusive(path("1.tms"), "text", nullptr, nv::Sync::Deferred), PublishResult::Published);
    const QString temp = files.writeTemp(tmp.path(), "record", nullptr, nv::Sync::Deferred);
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_TRUE(temp.endsWith(".tmq"));
    EXPECT_EQ(slurp(temp), "record");
    EXPECT_EQ(files.fsyncs, 0) << "a deferred write does not sync";

    // syncFiles returns one FileError per path, in the order given. Two files on one file system
    // are covered by a single syncfs with no fsync.
    const auto synced = files.syncFiles({path("1.tms"), temp});
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_EQ(synced[0].code, 0);
    EXPECT_EQ(synced[1].code, 0);
    EXPECT_EQ(files.syncfsCalls, 1);
    EXPECT_EQ(files.fsyncs, 0);

    // A single file needs no syncfs().
    EXPECT_EQ(files.syncFiles({path("1.tms")}).at(0).code, 0);
    EXPECT_EQ(files.syncfsCalls, 1);
    // A single file is synced with fsync.
    EXPECT_EQ(files.fsyncs, 1);
    // An empty list gives an empty result.
    EXPECT_TRUE(files.syncFiles({}).empty());

    // A file system in memory (tmpfs) has nothing to write back.
    files.fsType = 0x01021994;
    // The counters are zeroed so the check below sees only the syncs on the in-memory file system.
    files.resetCounts();
    const auto inMemory = files.syncFiles({path("1.tms"), temp});
    EXPECT_EQ(inMemory[0].code, 0);
    EXPECT_EQ(inMemory[1].code, 0);
    EXPECT_EQ(files.syncfsCalls + files.fsyncs, 0);
}

TEST_F(FilesTest, SyncFilesTellsEachFileApartAndDoesNotRelyOnSyncfs)
{
    for (const char *n : {"a", "b", "c"})
        put(path(n), "x");
    files.syncfsErrno = ENOSYS; // a kernel without syncfs(): only slower
    files.failFsyncAt = 2;      // b's write-back failed
    // Each path keeps its own result: only b reports EIO, and the missing file reports ENOENT.
    const auto synced = files.syncFiles({path("a"), path("b"), path("c"), path("gone")});
    ASSERT_EQ(synced.size(), 4u);
    EXPECT_EQ(synced[0].code, 0);
    EXPECT_EQ(synced[1].code, EIO);
    EXPECT_EQ(synced[2].code, 0);
    EXPECT_EQ(synced[3].code, ENOENT);
}

TEST_F(FilesTest, LinkExclusiveNeverReplacesAndLeavesTheTemporaryFileToTheCaller)
{
    put(path("BOB.m01"), "waiting");
    const QString temp = files.writeTemp(tmp.path(), "mine");
    nv::FileError err;
    // The existing name is refused with EEXIST, and both the temporary file and the target keep
    // their contents.
    EXPECT_EQ(files.linkExclusive(temp, path("BOB.m01"), &err), PublishResult::Exists);
    EXPECT_EQ(err.code, EEXIST);
    EXPECT_EQ(slurp(path("BOB.m01")), "waiting");
    EXPECT_EQ(files.linkExclusive(temp, path("BOB.m02")), PublishResult::Published);
    EXPECT_EQ(slurp(path("BOB.m02")), "mine");
    // With hard links the temporary file still exists after publishing, as a second name for the
    // same data.
    EXPECT_EQ(slurp(temp), "mine");

    files.noHardLinks = true;
    // Without hard links the taken name is still refused, and the temporary file is left intact.
    EXPECT_EQ(files.linkExclusive(temp, path("BOB.m02")), PublishResult::Exists);
    EXPECT_EQ(slurp(temp), "mine");
    EXPECT_EQ(files.linkExclusive(temp, path("BOB.m03")), PublishResult::Published);
    EXPECT_EQ(slurp(path("BOB.m03")), "mine");
}

TEST_F(FilesTest, FailedDeferredWriteLeavesNothing)
{
    for (int err : {EIO, ENOSPC}) {
        files.failWriteAt = files.writes + 1;
        files.writeErrno = err;
        nv::FileError fe;
        // A failed deferred write returns an empty name and the errno.
        EXPECT_TRUE(files.writeTemp(tmp.path(), "record", &fe, nv::Sync::Deferred).isEmpty());
        EXPECT_EQ(fe.code, err);
        files.failWriteAt = files.writes + 1;
        EXPECT_EQ(files.createExclusive(path("1.tms"), "text", nullptr, nv::Sync::Deferred), PublishResult::Failed);
    }
    // Nothing at all is left in the directory, not even a hidden file.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FilesTest, WriteWholeShowsNothingNewUnlessWhatItReliesOnIsDurable)
{
    struct Case {
        const char *what;
        // The fault applies to the first or second fsync; 0 arms none.
        int failFsyncAt; // 1: the text file, 2: the new contents
        bool written;
        const char *errPath;
    };
    // The fourth argument of writeWhole lists files the new contents rely on. If syncing either
    // fails, the rename is not done, and err.path names the text file only when that one failed.
    const Case cases[] = {
        {"both durable", 0, true, ""},
        {"the text file is not durable", 1, false, "1.tms"},
        {"the new contents are not durable", 2, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put(path("_oANN.mbx"), "old");
        QFile::remove(path("1.tms"));
        ASSERT_EQ(files.createExclusive(path("1.tms"), "text", nullptr, nv::Sync::Deferred), PublishResult::Published);
        // Only the syncs of writeWhole itself are counted.
        files.fsyncs = 0;
        files.syncfsCalls = 0;
        files.failFsyncAt = c.failFsyncAt;
        nv::FileError err;
        EXPECT_EQ(files.writeWhole(path("_oANN.mbx"), "new", &err, {path("1.tms")}), c.written);
        EXPECT_EQ(slurp(path("_oANN.mbx")), c.written ? "new" : "old");
        // An empty errPath means no path is expected in the error.
        EXPECT_EQ(err.path, *c.errPath ? path(c.errPath) : QString());
        EXPECT_EQ(err.code, c.written ? 0 : EIO);
        EXPECT_EQ(files.syncfsCalls, 1) << "one sync for both files";
        EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
    }
}

namespace {

// The first temporary name drawn is already another writer's file.
class ClashingTempFiles : public FaultyFiles {
public:
    // The temporary path at which the other writer's file was planted.
    QByteArray theirs;

protected:
    int sysOpen(const QByteArray &path, int flags, int mode) override
    {
        // At the first exclusive open of a "~t" name, a file holding "theirs" is put there and
        // EEXIST is returned, as if another writer had just taken that name; later opens go
        // through unchanged.
        if (theirs.isEmpty() && path.contains("/~t") && (flags & O_EXCL)) {
            theirs = path;
            QFile f(QFile::decodeName(path));
            if (f.open(QIODevice::WriteOnly))
                f.write("theirs");
            errno = EEXIST;
            return -1;
        }
        return FaultyFiles::sysOpen(path, flags, mode);
    }
};

} // namespace

TEST(FilesTempNames, AClashingTemporaryNameIsLeftToItsOwner)
{
    QTemporaryDir tmp;
    ClashingTempFiles files;
    // writeWhole must draw a fresh temporary name and succeed.
    EXPECT_TRUE(files.writeWhole(tmp.filePath("NOTES.mbx"), "mine"));
    EXPECT_EQ(slurp(tmp.filePath("NOTES.mbx")), "mine");
    ASSERT_FALSE(files.theirs.isEmpty());
    // The other writer's file is neither removed nor overwritten.
    EXPECT_EQ(slurp(QFile::decodeName(files.theirs)), "theirs");
}

// ---- every call goes through the hooks

TEST_F(FilesTest, ReadsFailOnRequestLikeWrites)
{
    put(path("users.dat"), "contents");
    struct Case {
        const char *what;
        std::function<void(FaultyFiles &)> arm;
        int code;
    };
    const Case cases[] = {
        {"the next read fails", [](FaultyFiles &f) { f.failReadAt = f.reads + 1; }, EIO},
        {"the file is on a damaged disk", [](FaultyFiles &f) { f.unreadable = {"users.dat"}; }, EIO},
        {"the file may not be opened", [](FaultyFiles &f) { f.failOpenContaining = "users.dat"; }, EACCES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh FaultyFiles so faults do not carry over between cases.
        FaultyFiles f;
        c.arm(f);
        nv::FileError err;
        EXPECT_FALSE(f.readAll(path("users.dat"), &err).has_value());
        EXPECT_EQ(err.code, c.code);
        // Armed again because the read above used it up, and failReadAt is counted from the reads
        // so far.
        c.arm(f);
        // A copy whose source cannot be read creates nothing at the destination.
        EXPECT_FALSE(f.copyNoOverwrite(path("users.dat"), path("copy")));
        EXPECT_FALSE(QFile::exists(path("copy")));
    }
    // A write-only fault leaves reading alone.
    files.failPathContaining = "users.dat";
    EXPECT_EQ(files.readAll(path("users.dat")).value_or("<failed>"), "contents");
    EXPECT_FALSE(files.writeWhole(path("users.dat"), "new"));

    // A failing stat makes the file look absent to exists, isFile and lastModified.
    files.failStatContaining = "users.dat";
    EXPECT_FALSE(files.exists(path("users.dat")));
    EXPECT_FALSE(files.isFile(path("users.dat")));
    EXPECT_FALSE(files.lastModified(path("users.dat")).has_value());

    files.failGetdentsAt = files.getdents + 1;
    const nv::DirListing listing = files.list(tmp.path(), "*");
    EXPECT_EQ(listing.error.code, EIO) << "a listing cut short is not taken as complete";
}

TEST_F(FilesTest, AWholeFileIsReadWithOneReadOfItsSize)
{
    // The buffer is sized from fstat, so 200000 bytes come in one read.
    const QByteArray big(200000, 'x');
    put(path("NOTES.mbx"), big);
    files.resetCounts();
    EXPECT_EQ(files.readAll(path("NOTES.mbx")).value_or(""), big);
    EXPECT_EQ(files.opens, 1);
    EXPECT_EQ(files.fstats, 1);
    EXPECT_EQ(files.reads, 1) << "all that fstat() promised is the end";
    EXPECT_EQ(files.closes, 1);
}

namespace {

// The file grows while it is read: another copy appends to it.
class GrowingFiles : public FaultyFiles {
public:
    QString growing;
    QByteArray more;

protected:
    // The first read after `more` is set appends it to the file, then clears it, so the file grows
    // only once.
    long sysRead(int fd, char *buf, unsigned long len) override
    {
        if (!more.isEmpty()) {
            QFile f(growing);
            if (f.open(QIODevice::Append))
                f.write(more);
            more.clear();
        }
        return FaultyFiles::sysRead(fd, buf, len);
    }
};

} // namespace

TEST(FilesGrowth, AFileThatGrowsWhileReadIsReadWhole)
{
    QTemporaryDir tmp;
    GrowingFiles files;
    files.growing = tmp.filePath("ARCHIVE.mbx");
    put(files.growing, "start");
    files.more = QByteArray(10000, 'g');
    // readAll reads past the size fstat reported until the real end.
    EXPECT_EQ(files.readAll(files.growing).value_or(""), "start" + QByteArray(10000, 'g'));

    // The same, piece by piece: the pieces grow to their full size.
    put(files.growing, "start");
    files.more = QByteArray(2500, 'g');
    QByteArray read;
    std::vector<qsizetype> lengths;
    ASSERT_TRUE(files.readInPieces(files.growing, 1000, [&](QByteArrayView piece, qint64) {
        read += piece.toByteArray();
        lengths.push_back(piece.size());
        return true;
    }));
    EXPECT_EQ(read, "start" + QByteArray(2500, 'g'));
    // 5 + 2500 = 2505 bytes in pieces of 1000: two full pieces and 505.
    EXPECT_EQ(lengths, (std::vector<qsizetype>{1000, 1000, 505}));
}

// ---- reading in pieces

namespace {

// Keeps a copy of each piece handed over, and the file size the callback was told with it.
struct Pieces {
    std::vector<QByteArray> got;
    std::vector<qint64> sizesTold;
    QByteArray joined() const
    {
        QByteArray all;
        for (const QByteArray &p : got)
            all += p;
        return all;
    }
    std::vector<qsizetype> lengths() const
    {
        std::vector<qsizetype> out;
        for (const QByteArray &p : got)
            out.push_back(p.size());
        return out;
    }
};

// Reads `path` in pieces of `piece` bytes. A stopAfter of -1 never stops; otherwise the callback
// returns false once that many pieces have arrived, which ends the read.
bool readPieces(const Files &files, const QString &path, qint64 piece, Pieces &out, nv::FileError *err = nullptr,
                int stopAfter = -1)
{
    return files.readInPieces(
        path, piece,
        [&](QByteArrayView bytes, qint64 size) {
            out.got.push_back(bytes.toByteArray());
            out.sizesTold.push_back(size);
            // With stopAfter 1: after the first piece got.size() is 1, 1 < 1 is false, and reading
            // stops.
            return stopAfter < 0 || int(out.got.size()) < stopAfter;
        },
        err);
}

} // namespace

TEST_F(FilesTest, AFileIsHandedOverInPiecesOfTheSizeAsked)
{
    struct Case {
        int size;
        std::vector<qsizetype> pieces;
    };
    // Sizes around the piece size of 1000; an empty file calls back not at all.
    const Case cases[] = {
        {0, {}},           {1, {1}},         {999, {999}},           {1000, {1000}},
        {1001, {1000, 1}}, {3000, {1000, 1000, 1000}}, {3001, {1000, 1000, 1000, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray data(c.size, Qt::Uninitialized);
        for (int i = 0; i < c.size; ++i)
            data[i] = char('a' + i % 26);
        put(path("WORK.mbx"), data);
        files.resetCounts();
        Pieces p;
        ASSERT_TRUE(readPieces(files, path("WORK.mbx"), 1000, p));
        EXPECT_EQ(p.lengths(), c.pieces);
        EXPECT_EQ(p.joined(), data);
        // Every callback is told the size of the whole file.
        for (const qint64 told : p.sizesTold)
            EXPECT_EQ(told, c.size);
        // The file is closed afterwards, and no more bytes were read than it holds.
        EXPECT_EQ(files.opens, files.closes);
        EXPECT_EQ(files.bytesRead, c.size);
    }

    // Stopped after the first piece: nothing more is read, and that is no failure.
    put(path("WORK.mbx"), QByteArray(5000, 'w'));
    files.resetCounts();
    Pieces first;
    // Stopping early counts as success; only the first 1000 bytes are read, and the file is
    // closed.
    EXPECT_TRUE(readPieces(files, path("WORK.mbx"), 1000, first, nullptr, 1));
    EXPECT_EQ(first.lengths(), std::vector<qsizetype>{1000});
    EXPECT_EQ(files.bytesRead, 1000);
    EXPECT_EQ(files.closes, 1);
}

TEST_F(FilesTest, PiecesFollowTheRulesOfAWholeRead)
{
    // What readAll refuses, without blocking or reading.
    const QString secret = privateFile();
    fifo(path("fifo"));
    link(secret, path("to-private"));
    QDir().mkdir(path("dir"));
    socketAt(path("sock"));
    // 1 << 30 bytes, which is refused with EFBIG as too large.
    sparse(path("huge.mbx"), qint64(1) << 30);
    // A link fails with ELOOP even when its target is a regular file, and a device, FIFO or socket
    // fails with EINVAL.
    const std::pair<QString, int> refused[] = {{path("fifo"), EINVAL}, {path("to-private"), ELOOP},
                                               {path("dir"), EISDIR},  {path("sock"), EINVAL},
                                               {"/dev/zero", EINVAL},  {path("huge.mbx"), EFBIG},
                                               {path("missing"), ENOENT}};
    for (const auto &[p, code] : refused) {
        SCOPED_TRACE(p.toStdString());
        files.resetCounts();
        Pieces got;
        nv::FileError err;
        EXPECT_FALSE(readPieces(files, p, 1000, got, &err));
        EXPECT_EQ(err.code, code);
        EXPECT_TRUE(got.got.empty());
        // Each is refused before any content is read.
        EXPECT_EQ(files.bytesRead, 0);
    }

    // A read that fails midway fails the whole, after the pieces before it.
    put(path("WORK.mbx"), QByteArray(3000, 'w'));
    files.resetCounts();
    // The second read fails, after the first piece has been handed over.
    files.failReadAt = 2;
    Pieces cut;
    nv::FileError err;
    EXPECT_FALSE(readPieces(files, path("WORK.mbx"), 1000, cut, &err));
    EXPECT_EQ(err.code, EIO);
    EXPECT_EQ(cut.lengths(), std::vector<qsizetype>{1000});
    EXPECT_EQ(files.opens, files.closes);
}

// ---- what the share may plant

TEST_F(FilesTest, SpecialFilesAndLinksAreRefusedWithoutBlocking)
{
    const QString secret = privateFile();
    fifo(path("fifo"));
    link(secret, path("to-private"));
    // A link is refused as a link before its target is looked at, so a link to a device gives
    // ELOOP rather than EINVAL.
    link("/dev/zero", path("to-zero"));
    QDir().mkdir(path("dir"));
    socketAt(path("sock"));
    struct Case {
        QString path;
        int code;
    };
    const Case cases[] = {
        {path("fifo"), EINVAL},       {path("to-private"), ELOOP}, {path("to-zero"), ELOOP},
        {"/dev/zero", EINVAL},        {path("dir"), EISDIR},       {path("sock"), EINVAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        nv::FileError err;
        EXPECT_FALSE(files.readAll(c.path, &err).has_value());
        EXPECT_EQ(err.code, c.code);
        EXPECT_FALSE(err.text.isEmpty());
        err = {};
        // readHead takes the same refusals as readAll.
        EXPECT_FALSE(files.readHead(c.path, 80, nullptr, &err).has_value());
        EXPECT_EQ(err.code, c.code);
        EXPECT_FALSE(files.readFirstLine(c.path, 80).has_value());
        EXPECT_FALSE(files.isFile(c.path));
        EXPECT_FALSE(files.size(c.path).has_value());
        EXPECT_FALSE(files.lastModified(c.path).has_value());
    }
    // None of these calls read any content.
    EXPECT_EQ(files.bytesRead, 0);
    EXPECT_EQ(slurp(secret), "secret");
}

TEST_F(FilesTest, ReadsTakeNoMoreThanAsked)
{
    sparse(path("huge.tms"), qint64(1) << 30);
    nv::FileError err;
    EXPECT_FALSE(files.readAll(path("huge.tms"), &err).has_value());
    EXPECT_EQ(err.code, EFBIG);
    EXPECT_EQ(files.bytesRead, 0) << "refused by its size, before reading";
    bool cut = false;
    // readHead returns the first 16 MiB (16 << 20) of the 1 GiB file and sets cut, where readAll
    // refused the whole file.
    EXPECT_EQ(files.readHead(path("huge.tms"), 16 << 20, &cut).value_or("").size(), 16 << 20);
    EXPECT_TRUE(cut);

    put(path("BOB.m01"), QByteArray(932, 'r'));
    // readBounded accepts a file exactly its limit (932 bytes) long; one byte less as the limit
    // gives EFBIG.
    EXPECT_EQ(files.readBounded(path("BOB.m01"), 932).value_or("").size(), 932);
    err = {};
    EXPECT_FALSE(files.readBounded(path("BOB.m01"), 931, &err).has_value());
    EXPECT_EQ(err.code, EFBIG);
    // A head as long as the file is not cut; a 10-byte head is.
    EXPECT_EQ(files.readHead(path("BOB.m01"), 932, &cut).value_or("").size(), 932);
    EXPECT_FALSE(cut);
    EXPECT_EQ(files.readHead(path("BOB.m01"), 10, &cut).value_or(""), QByteArray(10, 'r'));
    EXPECT_TRUE(cut);
}

TEST_F(FilesTest, TheFirstLineReadsOnlyTheHead)
{
    struct Case {
        QByteArray contents, line;
    };
    // A line ends at "\r" or "\n"; the 5000-byte line is cut to the 80 bytes asked for.
    const Case cases[] = {
        {"Hello Bob\r\nSecond line\r\n", "Hello Bob"},
        {"no line end", "no line end"},
        {"\r\nafter an empty line", ""},
        {"cr only\rnext", "cr only"},
        {"", ""},
        {QByteArray(5000, 'a') + "\r\n", QByteArray(80, 'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents.left(20).toStdString());
        put(path("1.tms"), c.contents);
        files.resetCounts();
        EXPECT_EQ(files.readFirstLine(path("1.tms"), 80).value_or("<failed>"), c.line);
        // However long the file, at most 81 bytes in at most two reads.
        EXPECT_LE(files.bytesRead, 81);
        EXPECT_LE(files.reads, 2);
    }
}

TEST_F(FilesTest, NothingBelowAShareRootIsFollowed)
{
    // The setting itself may be a link; "queue" below it is a real directory,
    // "activity" a link someone put there to another place.
    const QString secret = privateFile();
    QDir().mkpath(path("net/queue"));
    put(path("net/queue/BOB.m01"), "mine");
    link(path("net"), path("server"));
    link(path("private"), path("net/activity"));
    const QString root = path("server");
    // The roots are given as a function returning a list; here the list also holds an entry that
    // is not a path, beside the real root.
    files.setShareRoots([root] { return QStringList{QStringLiteral("ERROR"), root}; });

    // The root is itself a link, reached from the configured setting; "queue" below it is a real
    // directory, so it can be read and listed.
    EXPECT_EQ(files.readAll(root + "/queue/BOB.m01").value_or(""), "mine");
    EXPECT_TRUE(files.isDir(root));
    EXPECT_TRUE(files.isDir(root + "/queue"));
    EXPECT_EQ(files.find(root + "/queue", "BOB.m*"), QStringList{"BOB.m01"});

    // "activity" is a link below the root, so every call through it is refused.
    const QString away = root + "/activity/secret";
    nv::FileError err;
    EXPECT_FALSE(files.readAll(away, &err).has_value());
    EXPECT_EQ(err.code, ELOOP);
    EXPECT_FALSE(files.isDir(root + "/activity"));
    EXPECT_FALSE(files.exists(away));
    EXPECT_EQ(files.list(root + "/activity", "*").error.code, ELOOP);
    EXPECT_TRUE(files.list(root + "/activity", "*").names.isEmpty());
    EXPECT_FALSE(files.touch(away, "XX"));
    EXPECT_FALSE(files.writeWhole(away, "new"));
    EXPECT_FALSE(files.remove(away));
    EXPECT_FALSE(files.rename(away, root + "/queue/taken"));
    EXPECT_NE(files.createExclusive(root + "/activity/ANN.dat", "XX"), PublishResult::Published);
    // mkpath refuses as well, rather than treating the link as the directory it points to.
    EXPECT_FALSE(files.mkpath(root + "/activity"));
    // A way out through "..".
    EXPECT_FALSE(files.readAll(root + "/queue/../activity/secret").has_value());
    EXPECT_FALSE(files.readAll(root + "/queue/../../private/secret").has_value());

    EXPECT_EQ(slurp(secret), "secret");
    // The private file keeps its contents and its time, its directory gains no file, and the
    // rename did not happen.
    EXPECT_EQ(mtimeOf(secret), 1000000000);
    EXPECT_EQ(QDir(path("private")).entryList(QDir::Files), QStringList{"secret"});
    EXPECT_FALSE(QFile::exists(path("net/queue/taken")));
}

// ---- a directory held open

TEST_F(FilesTest, AHeldDirectoryIsReachedThroughItsDescriptorWithoutWalkingThePath)
{
    privateFile();
    QDir().mkpath(path("net/queue"));
    const QString root = path("net"), queue = path("net/queue");
    files.setShareRoots([root] { return QStringList{root}; });
    {
        // While held, the directory is reached through its open descriptor, so a path under it is
        // not walked again.
        nv::HeldDir held(files, queue);
        ASSERT_TRUE(held.isHeld());
        files.resetCounts();
        EXPECT_EQ(files.createExclusive(queue + "/1.tms", "text"), PublishResult::Published);
        EXPECT_TRUE(files.exists(queue + "/1.tms"));
        // Only the new name itself was looked up.
        EXPECT_EQ(files.lstats, 1) << "the name itself; no directory on the way";

        // Someone swaps the directory for a link meanwhile: what is held stays.
        ASSERT_TRUE(QDir().rename(queue, path("net/moved")));
        link(path("private"), queue);
        // The new file goes into the directory held open, which now sits at net/moved, not through
        // the link.
        EXPECT_EQ(files.createExclusive(queue + "/2.tms", "text"), PublishResult::Published);
        EXPECT_EQ(files.readAll(queue + "/1.tms").value_or(""), "text");
        // Listed through it too, each time afresh.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(files.find(queue, "*"), QStringList({"1.tms", "2.tms"}));
        // Faults are injected as before: the hooks see the whole path.
        files.failPathContaining = "/3.tms";
        // The failure switch still sees the full path.
        EXPECT_EQ(files.createExclusive(queue + "/3.tms", "text"), PublishResult::Failed);
        files.failPathContaining.clear();
    }
    // Both files ended up in the directory that was held, and none in the private one.
    EXPECT_EQ(QDir(path("net/moved")).entryList(QDir::Files), QStringList({"1.tms", "2.tms"}));
    EXPECT_EQ(QDir(path("private")).entryList(QDir::Files), QStringList{"secret"});
    // Let go of: the path is walked again, and the link is refused.
    EXPECT_NE(files.createExclusive(queue + "/4.tms", "text"), PublishResult::Published);
    EXPECT_EQ(QDir(path("private")).entryList(QDir::Files), QStringList{"secret"});
}

// ---- the presence stamp

TEST_F(FilesTest, TouchSetsTheTimeWithoutWriting)
{
    // Stands for a stamp left by an older client: its text must stay as it is.
    put(path("ANN.dat"), "XX from an older client");
    setMtime(path("ANN.dat"), 1000000000);
    files.resetCounts();
    // The existing file has only its time set, with one utimens call and no open, write, truncate
    // or sync.
    EXPECT_TRUE(files.touch(path("ANN.dat"), "XX"));
    EXPECT_EQ(slurp(path("ANN.dat")), "XX from an older client");
    EXPECT_GT(mtimeOf(path("ANN.dat")), 1000000000);
    EXPECT_EQ(files.utimenses, 1);
    EXPECT_EQ(files.opens, 0) << "not even opened";
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(files.ftruncates, 0);
    EXPECT_EQ(files.fsyncs + files.syncfsCalls, 0);

    // Missing: made with its contents, unsynced.
    EXPECT_TRUE(files.touch(path("BOB.dat"), "XX"));
    EXPECT_EQ(slurp(path("BOB.dat")), "XX");
    EXPECT_EQ(files.fsyncs + files.syncfsCalls, 0);
}

TEST_F(FilesTest, TouchRefusesWhatIsNotARegularFile)
{
    const QString secret = privateFile();
    link(secret, path("to-private"));
    link(path("nowhere"), path("dangling"));
    fifo(path("fifo"));
    QDir().mkdir(path("dir"));
    struct Case {
        const char *name;
        int code;
    };
    // A dangling link is refused too, and nothing is created at its target.
    const Case cases[] = {{"to-private", ELOOP}, {"dangling", ELOOP}, {"fifo", EINVAL}, {"dir", EISDIR}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nv::FileError err;
        EXPECT_FALSE(files.touch(path(c.name), "XX", &err));
        EXPECT_EQ(err.code, c.code);
    }
    EXPECT_EQ(slurp(secret), "secret");
    EXPECT_EQ(mtimeOf(secret), 1000000000);
    EXPECT_FALSE(QFile::exists(path("nowhere")));
    // Refusal comes before any time is set.
    EXPECT_EQ(files.utimenses, 0);
}

TEST_F(FilesTest, ALinkSwappedInJustBeforeTheStampHasOnlyItsOwnTimeMoved)
{
    // The file is looked at, then a stranger puts a link in its place
    // before its time is set.
    class Swapping : public FaultyFiles {
    public:
        std::function<void()> beforeUtimens;

    protected:
        // Runs the swap once, just before the time is set; std::exchange clears it first, so later
        // calls go straight through.
        int sysUtimens(const QByteArray &path) override
        {
            if (beforeUtimens)
                std::exchange(beforeUtimens, nullptr)();
            return FaultyFiles::sysUtimens(path);
        }
    } swapping;
    const QString secret = privateFile();
    put(path("ANN.dat"), "XX");
    swapping.beforeUtimens = [&] {
        ASSERT_TRUE(QFile::remove(path("ANN.dat")));
        link(secret, path("ANN.dat"));
    };
    swapping.touch(path("ANN.dat"), "XX");
    EXPECT_FALSE(swapping.beforeUtimens) << "the swap came in between";
    // The time set did not follow the newly planted link to the private file.
    EXPECT_EQ(mtimeOf(secret), 1000000000);
    EXPECT_EQ(slurp(secret), "secret");
}

TEST_F(FilesTest, InPlaceWritesNeverGoThroughALink)
{
    const QString secret = privateFile();
    link(secret, path("to-private"));
    // Neither an in-place overwrite nor an append follows a symlink.
    EXPECT_FALSE(files.overwrite(path("to-private"), "XX"));
    EXPECT_FALSE(files.append(path("to-private"), "XX"));
    // A second name of the file would change with it.
    ASSERT_EQ(::link(raw(secret).constData(), raw(path("hard")).constData()), 0);
    // A hard link, a second name for the private file, is refused as well, since writing through
    // it would change the private file.
    EXPECT_FALSE(files.overwrite(path("hard"), "XX"));
    EXPECT_FALSE(files.append(path("hard"), "XX"));
    EXPECT_EQ(slurp(secret), "secret");

    put(path("mine"), "a longer old text");
    // The overwrite replaces the longer old text completely and leaves only "new".
    EXPECT_TRUE(files.overwrite(path("mine"), "new"));
    EXPECT_EQ(slurp(path("mine")), "new");
}

// ---- whole-file rewrites

TEST_F(FilesTest, ABrieflyRefusedRenameIsRetried)
{
    put(path("users.dat"), "old");
    // The first two renames are refused: three attempts with two sleeps between them.
    files.refuseRenames = 2;
    EXPECT_TRUE(files.writeWhole(path("users.dat"), "new"));
    EXPECT_EQ(slurp(path("users.dat")), "new");
    EXPECT_EQ(files.renames, 3);
    EXPECT_EQ(files.sleeps, 2);
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
}

TEST_F(FilesTest, AFileHeldOpenElsewhereIsRemovedOnceLetGoAndOnlyThen)
{
    struct Case {
        const char *what;
        int busy;
        bool removed;
    };
    const Case cases[] = {
        {"let go after two refusals", 2, true},
        {"held on", 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put(path("BOB.m01"), "info");
        FaultyFiles f;
        // How many removals fail with EBUSY before one is let through; 100 outlasts the retries.
        f.busyUnlinks = c.busy;
        nv::FileError err;
        EXPECT_EQ(f.remove(path("BOB.m01"), &err), c.removed);
        EXPECT_EQ(QFile::exists(path("BOB.m01")), !c.removed);
        // Giving up reports EBUSY and keeps the file.
        EXPECT_EQ(err.code, c.removed ? 0 : EBUSY);
        EXPECT_LE(f.sleeps, 6) << "retries stay under a second";
        // Clears a file left by a case that gave up.
        QFile::remove(path("BOB.m01"));
    }
}

TEST_F(FilesTest, WriteWholeNeverTruncatesTheOnlyCopy)
{
    struct Case {
        const char *what;
        std::function<void(FaultyFiles &)> arm;
        int code;
    };
    // Each case blocks the rewrite at a different step. The second case also arms a failing write,
    // so falling back to writing in place would be caught. The temporary-file cases report the
    // errno as it came.
    const Case cases[] = {
        {"the rename stays refused", [](FaultyFiles &f) { f.refuseRename = true; }, EACCES},
        {"the rename stays refused, and a rewrite in place would fail",
         [](FaultyFiles &f) {
             f.refuseRename = true;
             f.failWriteAt = 2;
         },
         EACCES},
        {"no temporary file may be made", [](FaultyFiles &f) { f.failOpenContaining = "/~t"; }, EACCES},
        {"the temporary file cannot be written (EIO)", [](FaultyFiles &f) { f.failWriteAt = 1; }, EIO},
        {"the temporary file cannot be written (EFBIG)",
         [](FaultyFiles &f) {
             f.failWriteAt = 1;
             f.writeErrno = EFBIG;
         },
         EFBIG},
        {"the temporary file cannot be written (EPERM)",
         [](FaultyFiles &f) {
             f.failWriteAt = 1;
             f.writeErrno = EPERM;
         },
         EPERM},
        {"the quota is used up",
         [](FaultyFiles &f) {
             f.failWriteAt = 1;
             f.writeErrno = EDQUOT;
         },
         EDQUOT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put(path("users.dat"), "the only copy of every user");
        FaultyFiles f;
        c.arm(f);
        nv::FileError err;
        EXPECT_FALSE(f.writeWhole(path("users.dat"), "new", &err));
        EXPECT_EQ(err.code, c.code);
        EXPECT_EQ(slurp(path("users.dat")), "the only copy of every user");
        // At most seven rename attempts and six sleeps in any case.
        EXPECT_LE(f.renames, 7);
        EXPECT_LE(f.sleeps, 6) << "retries stay under a second";
        EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
    }
}

TEST_F(FilesTest, ARewriteKeepsThePermissionBits)
{
    // 0444 is read-only, yet the rewrite still replaces it, and each mode must carry over to the
    // new file.
    for (int mode : {0600, 0640, 0444, 0664}) {
        SCOPED_TRACE(mode);
        put(path("SALES.nvg"), "old");
        ASSERT_EQ(::chmod(raw(path("SALES.nvg")).constData(), mode_t(mode)), 0);
        EXPECT_TRUE(files.writeWhole(path("SALES.nvg"), "new"));
        EXPECT_EQ(slurp(path("SALES.nvg")), "new");
        EXPECT_EQ(modeOf(path("SALES.nvg")), mode);
        // With a file it relies on, on a share where each file is synced on its own.
        FaultyFiles smb;
        smb.fsType = 0xFF534D42;
        smb.readOnlyBitsHold = true;
        put(path("1.tms"), "text");
        EXPECT_TRUE(smb.writeWhole(path("SALES.nvg"), "newer", nullptr, {path("1.tms")}));
        // On this file-system type, one fsync for the text file it relies on and one for the new
        // contents.
        EXPECT_EQ(smb.fsyncs, 2);
        EXPECT_EQ(slurp(path("SALES.nvg")), "newer");
        EXPECT_EQ(modeOf(path("SALES.nvg")), mode);
        // Removed so the next mode starts from a fresh file.
        QFile::remove(path("SALES.nvg"));
    }
}

TEST_F(FilesTest, WriteWholeRefusesALinkOrSpecialFileAtTheTarget)
{
    const QString secret = privateFile();
    link(secret, path("users.dat"));
    link(path("nowhere"), path("dangling.dat"));
    fifo(path("groups.dat"));
    QDir().mkdir(path("SALES.nvg"));
    struct Case {
        const char *name;
        int code;
    };
    // Each of these is refused with its errno; links stay links, and nothing is created at the
    // dangling link's target.
    const Case cases[] = {{"users.dat", ELOOP}, {"dangling.dat", ELOOP}, {"groups.dat", EINVAL}, {"SALES.nvg", EISDIR}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nv::FileError err;
        EXPECT_FALSE(files.writeWhole(path(c.name), "new", &err));
        EXPECT_EQ(err.code, c.code);
    }
    EXPECT_TRUE(QFileInfo(path("users.dat")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("dangling.dat")).isSymLink());
    EXPECT_FALSE(QFile::exists(path("nowhere")));
    EXPECT_EQ(slurp(secret), "secret");
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
}

TEST_F(FilesTest, ARewriteIsSyncedThroughItsOwnDescriptorOrNotAtAll)
{
    put(path("NORVANE.INI"), "old");
    files.resetCounts();
    EXPECT_TRUE(files.writeWhole(path("NORVANE.INI"), "synced"));
    // By default one fsync, through the descriptor that wrote the temporary file.
    EXPECT_EQ(files.fsyncs, 1);
    EXPECT_EQ(files.syncfsCalls, 0);
    EXPECT_EQ(files.opens, 1) << "the file just written is not opened again";

    files.resetCounts();
    // Deferred: the rename happens, but no sync.
    EXPECT_TRUE(files.writeWhole(path("NORVANE.INI"), "geometry", nv::Sync::Deferred));
    EXPECT_EQ(slurp(path("NORVANE.INI")), "geometry");
    EXPECT_EQ(files.fsyncs + files.syncfsCalls, 0);
    EXPECT_EQ(files.renames, 1);
}

// ---- one sync for many files

TEST_F(FilesTest, AHundredDeferredFilesCostOneSyncfsAndNoFsync)
{
    QStringList written;
    for (int i = 0; i < 100; ++i) {
        written << path(QStringLiteral("%1.tms").arg(i));
        ASSERT_EQ(files.createExclusive(written.last(), "text", nullptr, nv::Sync::Deferred), PublishResult::Published);
    }
    files.resetCounts();
    const auto synced = files.syncFiles(written);
    ASSERT_EQ(synced.size(), 100u);
    for (const nv::FileError &e : synced)
        EXPECT_EQ(e.code, 0);
    // A hundred files on one file system: one syncfs, reached through a single open of the
    // directory.
    EXPECT_EQ(files.syncfsCalls, 1);
    EXPECT_EQ(files.fsyncs, 0);
    EXPECT_EQ(files.opens, 1) << "the directory only";

    // Two directories of one file system share it.
    QDir().mkdir(path("queue"));
    put(path("queue/1.tms"), "x");
    files.resetCounts();
    // Files in two directories of one file system share a single syncfs.
    files.syncFiles({path("0.tms"), path("queue/1.tms")});
    EXPECT_EQ(files.syncfsCalls, 1);
    EXPECT_EQ(files.fsyncs, 0);
}

TEST_F(FilesTest, EachFileIsSyncedOnItsOwnOnlyWhereSyncfsCannotTell)
{
    QStringList written;
    for (int i = 0; i < 100; ++i) {
        written << path(QStringLiteral("%1.tms").arg(i));
        put(written.last(), "text");
    }
    struct Case {
        const char *what;
        std::function<void(FaultyFiles &)> arm;
    };
    // Each case is one where syncfs cannot tell which file failed, so every file is synced with
    // its own fsync. Failing the 37th fsync must mark index 36 alone with EIO.
    const Case cases[] = {
        {"syncfs reports the write-back error", [](FaultyFiles &) {}},
        {"syncfs fails on its own", [](FaultyFiles &f) { f.syncfsErrno = EIO; }},
        {"no syncfs on this system", [](FaultyFiles &f) { f.syncfsErrno = ENOSYS; }},
        {"an SMB share", [](FaultyFiles &f) { f.fsType = 0xFF534D42; }},
        {"an NFS share", [](FaultyFiles &f) { f.fsType = 0x6969; }},
        {"a FUSE file system", [](FaultyFiles &f) { f.fsType = 0x65735546; }},
        {"a kernel before 5.8", [](FaultyFiles &f) { f.oldKernel = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FaultyFiles f;
        c.arm(f);
        f.failFsyncAt = 37; // the 37th file's write-back failed
        const auto synced = f.syncFiles(written);
        ASSERT_EQ(synced.size(), 100u);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(synced[size_t(i)].code, i == 36 ? EIO : 0) << i;
        EXPECT_EQ(f.fsyncs, 100);
    }
}

// ---- directory search

TEST_F(FilesTest, NamesThatAreNotUtf8ComeBackApart)
{
    // Created with raw open because two of these names are not valid UTF-8.
    for (const QByteArray &name : {QByteArray("BOB.m01"), QByteArray("BOB.m\xff"), QByteArray("caf\xe9.mbx"),
                                   QByteArray("b\xc3\xb6" "b.mbx")}) {
        const int fd = ::open((raw(tmp.path()) + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.toStdString();
        ::close(fd);
    }
    // find leaves out a name that is not UTF-8, while list returns it apart in `undecodable`.
    EXPECT_EQ(files.find(tmp.path(), "BOB.m*"), QStringList{"BOB.m01"});
    const nv::DirListing bob = files.list(tmp.path(), "BOB.m*");
    EXPECT_EQ(bob.names, QStringList{"BOB.m01"});
    EXPECT_EQ(bob.undecodable, QList<QByteArray>{"BOB.m\xff"});
    EXPECT_EQ(bob.error.code, 0);
    EXPECT_EQ(files.find(tmp.path(), "*.mbx"), QStringList{QString::fromUtf8("b\xc3\xb6" "b.mbx")});
    EXPECT_EQ(files.findUndecodable(tmp.path(), "*.mbx"), QList<QByteArray>{"caf\xe9.mbx"});
    // displayRawName writes each byte that is not valid UTF-8, and each control byte such as 0x01,
    // as a \xHH escape in upper-case hex; valid UTF-8 is kept as it is.
    EXPECT_EQ(Files::displayRawName("caf\xe9.mbx"), "caf\\xE9.mbx");
    EXPECT_EQ(Files::displayRawName("BOB.m\xff"), "BOB.m\\xFF");
    EXPECT_EQ(Files::displayRawName("b\xc3\xb6" "b\x01"), QString::fromUtf8("b\xc3\xb6" "b\\x01"));
    // Every name found opens as the same file.
    for (const QString &n : files.find(tmp.path(), "*"))
        EXPECT_TRUE(files.readAll(path(n)).has_value()) << n.toStdString();
}

TEST_F(FilesTest, NamesFromTheShareAreNeverPatterns)
{
    for (const char *n : {"A*B.m01", "AXB.m01", "a*b.M02", "A*B.dat", "USERS.DAT", "A?B.m03"})
        put(path(n), "x");
    // Read as a pattern, the name would take in other users' files.
    EXPECT_EQ(files.find(tmp.path(), "A*B.m*"), (QStringList{"A*B.m01", "A?B.m03", "AXB.m01", "a*b.M02"}));
    struct Case {
        const char *prefix, *suffix;
        QStringList found;
    };
    // findPrefix takes the prefix literally, ignoring ASCII case, and only the suffix as a
    // pattern. So "A*B" finds the names that really start with "A*B" and not "AXB.m01". "A*" with
    // an empty suffix finds nothing, since no file is named exactly that.
    const Case cases[] = {
        {"A*B", ".m*", {"A*B.m01", "a*b.M02"}},
        {"A?B", ".m*", {"A?B.m03"}},
        {"AXB", ".m??", {"AXB.m01"}},
        {"A", "*B.dat", {"A*B.dat"}},
        {"A*", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(files.findPrefix(tmp.path(), c.prefix, c.suffix), c.found);
    }
    // findExact matches the whole name ignoring ASCII case; wildcards and the empty name find
    // nothing.
    EXPECT_EQ(files.findExact(tmp.path(), "users.dat"), QStringList{"USERS.DAT"});
    EXPECT_EQ(files.findExact(tmp.path(), "user?.dat"), QStringList());
    EXPECT_EQ(files.findExact(tmp.path(), "*"), QStringList());
    EXPECT_EQ(files.findExact(tmp.path(), ""), QStringList());
}

TEST_F(FilesTest, LinksAreLeftOutOfASearch)
{
    put(path("BOB.m01"), "x");
    link(privateFile(), path("BOB.m02"));
    link(path("private"), path("BOB.m03"));
    fifo(path("BOB.m04"));
    // Links to a file and to a directory are left out, while the FIFO is still listed.
    EXPECT_EQ(files.find(tmp.path(), "BOB.m*"), (QStringList{"BOB.m01", "BOB.m04"}));
    EXPECT_TRUE(files.exists(path("BOB.m02"))) << "the name is taken all the same";
}
