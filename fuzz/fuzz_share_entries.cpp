// A network directory and a mailbox planted by a stranger: regular files
// of any bytes, links to a private file, FIFOs, directories, huge sparse
// files, names that are not valid UTF-8, of any age, under the names the
// program looks for. The poll, the Message Inbox list and the read window's
// loader, the folder list, the start-up sweep and the share check with its
// repair meet them: none may block (a FIFO opened to wait never returns, so
// the run would time out), read or change the private file, or remove
// anything but a leftover of ours that the check called removable.
#include "store_fuzz_support.h"

#include "mainwin/poll.h"
#include "reading/new_msgs.h"
#include "store/folders.h"
#include "store/share_check.h"

#include <QFile>
#include <QSet>

#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nv;
using namespace nvstorefuzz;

namespace {

// Names the program looks for, so that the planted entries meet its readers.
const char *const kNames[] = {
    "BOB.m01",  "BOB.m02",     "bob.m03",       "BOB.m\xff", "ANN.m01",       "1.tms",   "2.tms",
    "3.TMS",    "~t1_a_1.tmq", "~lBOB.m01.tmq", "Inbox.mbx", "_iBOB.mbx",     "BOB.dat", "NOTES.mbx",
    "users.dat", "qreplys.txt", "~tx.tmq",       "BOB.mXY",  "groups.dat",
};
constexpr int kNameCount = int(sizeof kNames / sizeof kNames[0]);

// Ages from now: in flight, minutes, stale temporary, stale text, in the future.
const qint64 kAges[] = {5, 30 * 60, 2 * 3600, 8 * 24 * 3600, 30 * 24 * 3600, -3600};

struct Input {
    const std::uint8_t *p;
    size_t n;
    size_t pos = 0;
    bool more() const { return pos < n; }
    std::uint8_t byte() { return pos < n ? p[pos++] : 0; }
    QByteArray bytes(size_t len)
    {
        len = std::min(len, n - pos);
        QByteArray out(reinterpret_cast<const char *>(p + pos), qsizetype(len));
        pos += len;
        return out;
    }
};

QByteArray nameFrom(Input &in)
{
    const std::uint8_t sel = in.byte();
    if (sel < kNameCount)
        return QByteArray(kNames[sel]);
    QByteArray raw = in.bytes(size_t(in.byte() % 16) + 1);
    raw.replace('/', 'x').replace('\0', 'x');
    if (raw.isEmpty() || raw == "." || raw == "..")
        raw.prepend('n');
    return raw;
}

void setAge(const QByteArray &path, qint64 nowSecs, qint64 age)
{
    const struct timespec t = {time_t(nowSecs - age), 0};
    const struct timespec times[2] = {t, t};
    ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
}

struct Snapshot {
    QSet<QByteArray> paths;
};

// Every entry below dir, by raw path (not followed).
void snapshot(const QByteArray &dir, Snapshot &out)
{
    Files files;
    for (const DirEntry &e : files.entries(QFile::decodeName(dir)))
        out.paths.insert(dir + '/' + e.raw);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    Station st;
    Workstation &ws = st.ws;
    const QDateTime now = QDateTime::currentDateTime();
    st.clock.set(now);
    QDir().mkpath(ws.activityDir());
    // Drawn for each run, so that no input can hold it.
    const QByteArray secretText = "private " + QByteArray::number(std::random_device{}(), 16);
    const QByteArray secretPath = QFile::encodeName(ws.ServerDir) + "/../private";
    {
        QFile f(QFile::decodeName(secretPath));
        NV_STORE_FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(secretText);
    }
    const QByteArray dirs[] = {QFile::encodeName(ws.queueDir()), QFile::encodeName(ws.mailboxDir()),
                               QFile::encodeName(ws.activityDir()), QFile::encodeName(ws.ServerDir)};

    Input in{data, size};
    for (int planted = 0; in.more() && planted < 24; ++planted) {
        const std::uint8_t op = in.byte();
        const QByteArray path = dirs[(op >> 3) & 3] + '/' + nameFrom(in);
        const qint64 age = kAges[in.byte() % 6];
        const size_t len = size_t(in.byte()) | (size_t(in.byte()) << 8);
        const QByteArray content = in.bytes(len);
        struct stat st0;
        if (::lstat(path.constData(), &st0) == 0)
            continue;
        switch (op & 7) {
        case 1:
            ::symlink(secretPath.constData(), path.constData());
            break;
        case 2:
            ::mkfifo(path.constData(), 0600);
            break;
        case 3:
            ::mkdir(path.constData(), 0700);
            break;
        case 4: { // content, then holes: far more than any reader takes
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd >= 0) {
                (void)!::write(fd, content.constData(), size_t(content.size()));
                (void)!::ftruncate(fd, (op & 0x20) ? (off_t(1) << 30) : (off_t(300) << 20));
                ::close(fd);
            }
            break;
        }
        default: {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd >= 0) {
                (void)!::write(fd, content.constData(), size_t(content.size()));
                ::close(fd);
            }
            break;
        }
        }
        setAge(path, now.toSecsSinceEpoch(), age);
    }

    // The check changes nothing; its repair removes removable findings only.
    Snapshot before;
    for (const QByteArray &d : dirs)
        snapshot(d, before);
    const std::vector<ShareFinding> findings = CheckShare(st.files, ws.ServerDir, ws.LocalDir, now);
    Snapshot checked;
    for (const QByteArray &d : dirs)
        snapshot(d, checked);
    NV_STORE_FUZZ_CHECK(checked.paths == before.paths);
    QSet<QByteArray> removable;
    for (const ShareFinding &f : findings) {
        NV_STORE_FUZZ_CHECK(!f.path.isEmpty() && !f.detail.isEmpty());
        if (f.removable) {
            NV_STORE_FUZZ_CHECK(f.kind == ShareFinding::Kind::Temporary || f.kind == ShareFinding::Kind::UnnamedText);
            removable.insert(QFile::encodeName(f.dir) + '/' + f.raw);
        }
    }
    const std::vector<bool> gone = RepairShare(st.files, findings);
    Snapshot repaired;
    for (const QByteArray &d : dirs)
        snapshot(d, repaired);
    for (const QByteArray &p : before.paths)
        NV_STORE_FUZZ_CHECK(repaired.paths.contains(p) || removable.contains(p));
    for (size_t i = 0; i < findings.size(); ++i)
        NV_STORE_FUZZ_CHECK(!gone[i] || findings[i].removable);

    // The readers and the sweep meet what is left.
    SweepStaleTemporaries(ws);
    ws.settings.UseInbox = (size & 1) != 0;
    CheckForMsgs(ws, true);
    for (const NewMsgRow &row : new_msgs::BuildMsgList(ws)) {
        const auto content = new_msgs::ContentForRow(ws, row);
        if (content)
            NV_STORE_FUZZ_CHECK(!content->InMessage.join(QString()).contains(QString::fromLatin1(secretText)));
    }
    ScanFolders(ws);

    QFile secret(QFile::decodeName(secretPath));
    NV_STORE_FUZZ_CHECK(secret.open(QIODevice::ReadOnly) && secret.readAll() == secretText);
    // Nothing any of them wrote carries the private file's bytes.
    for (const QByteArray &d : dirs) {
        Files files;
        for (const DirEntry &e : files.entries(QFile::decodeName(d))) {
            if (e.kind != DirEntry::Kind::File || e.size > 4096)
                continue;
            const auto bytes = files.readAll(QFile::decodeName(d + '/' + e.raw));
            NV_STORE_FUZZ_CHECK(!bytes || !bytes->contains(secretText));
        }
    }
    return 0;
}
