// A send as the multiple-recipient window does it: a text file and an info
// file per recipient in the queue, then the Outbox copy with its own text
// file, into an Outbox of 20 records. Beside it the floor: the same files written the cheapest safe way.
// Goals: at most 2 disk flushes per send on a disk, within 1.5 times the
// floor on a memory file system (/dev/shm), where nothing is flushed.
#include "compose/dispatch.h"
#include "directory/users_and_groups.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/workstation.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"
#include "support/scripted_ui.h"

#include "paired.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString baseDir(bool memory)
{
    return memory && QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

const QStringList kBody = {QStringLiteral("The quarterly figures are on the shared drive."),
                           QStringLiteral("Please read them before Monday's meeting."), QString(),
                           QStringLiteral("Ann")};

int openDir(const QString &dir)
{
    return ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool writeNew(int dirfd, const char *name, const QByteArray &data)
{
    const int fd = ::openat(dirfd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    return ::close(fd) == 0 && ok;
}

void putString(QByteArray &rec, int offset, const QByteArray &s)
{
    rec[offset] = char(s.size());
    std::memcpy(rec.data() + offset + 1, s.constData(), size_t(s.size()));
}

// The floor of a send: for every recipient the text file and the info file
// (under a temporary name) created new, never through a link; one
// syncfs(); every info file linked to its name and its temporary name
// removed. Then the Outbox: the old one looked for, the text file and the
// new contents under a temporary name, one syncfs(), renamed into place.
// A memory file system is not synced.
bool floorSend(const QString &queue, const QString &mailbox, const QStringList &to, const QByteArray &text,
               const QByteArray &recTemplate, bool sync, int round)
{
    const int q = openDir(queue), m = openDir(mailbox);
    bool ok = q >= 0 && m >= 0;
    char textName[32], tmpName[32], infoName[64];
    for (int i = 0; ok && i < to.size(); ++i) {
        std::snprintf(textName, sizeof textName, "%d%06d.tms", round % 100, i);
        std::snprintf(tmpName, sizeof tmpName, "~t%d.tmq", i);
        QByteArray rec = recTemplate;
        putString(rec, 29, to[i].toLatin1());
        putString(rec, 80, textName);
        ok = writeNew(q, textName, text) && writeNew(q, tmpName, rec);
    }
    ok = ok && (!sync || ::syncfs(q) == 0);
    for (int i = 0; ok && i < to.size(); ++i) {
        std::snprintf(tmpName, sizeof tmpName, "~t%d.tmq", i);
        std::snprintf(infoName, sizeof infoName, "%s.m01", to[i].toLatin1().constData());
        ok = ::linkat(q, tmpName, q, infoName, 0) == 0 && ::unlinkat(q, tmpName, 0) == 0;
    }
    if (ok) {
        QByteArray outbox;
        const int old = ::openat(m, "_oANN.mbx", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (old >= 0 && ::fstat(old, &st) == 0 && S_ISREG(st.st_mode)) {
            outbox.resize(qsizetype(st.st_size));
            ok = ::read(old, outbox.data(), size_t(outbox.size())) == outbox.size();
        }
        if (old >= 0)
            ::close(old);
        QByteArray rec = recTemplate;
        putString(rec, 80, "1000001.tms");
        outbox += rec;
        ok = ok && writeNew(m, "1000001.tms", text) && writeNew(m, "~t0.tmq", outbox)
            && (!sync || ::syncfs(m) == 0) && ::renameat(m, "~t0.tmq", m, "_oANN.mbx") == 0;
    }
    if (q >= 0)
        ::close(q);
    if (m >= 0)
        ::close(m);
    return ok;
}

// args: recipients, on /dev/shm
void BM_Send(benchmark::State &state)
{
    const int recipients = int(state.range(0));
    const bool memory = state.range(1) != 0;
    QTemporaryDir tmp(baseDir(memory) + QStringLiteral("/nvbench-XXXXXX"));
    const QString queue = tmp.filePath(QStringLiteral("net/queue"));
    const QString mailbox = tmp.filePath(QStringLiteral("local/mailbox"));

    ScriptedUi ui;
    nv::Files files;
    nv::FixedClock clock{QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0))};
    nv::SeededRandom random{7};
    nv::Workstation ws{nv::Platform{ui, files, clock, random}};
    nv::UsersAndGroups dir;
    ws.ServerDir = tmp.filePath(QStringLiteral("net"));
    ws.LocalDir = tmp.filePath(QStringLiteral("local"));
    ws.settings.UserName = QStringLiteral("ANN");
    ws.settings.UseOutBox = true;
    nv::ComputeFolderBases(ws);

    QStringList to;
    for (int i = 0; i < recipients; ++i)
        to.append(QStringLiteral("USER%1").arg(i, 4, 10, QLatin1Char('0')));
    nv::TMsgInfoRec rec;
    rec.FromUser = QStringLiteral("ANN");
    rec.SentAt = QStringLiteral("2008/02/24 09:05:00");
    rec.ToNames = nv::addressListText(to);
    const QByteArray recTemplate = nv::encodeMsgInfoRec(rec);
    const QByteArray text = nv::textFileBytes(kBody);
    QByteArray outbox;
    for (int i = 0; i < 20; ++i)
        outbox += recTemplate;

    int round = 0;
    const bool sync = !memory;
    bench::runPaired(
        state,
        [&] {
            QDir(queue).removeRecursively();
            QDir(mailbox).removeRecursively();
            QDir().mkpath(queue);
            QDir().mkpath(mailbox);
            // The Outbox of a user who has sent before.
            QFile f(mailbox + QStringLiteral("/_oANN.mbx"));
            if (f.open(QIODevice::WriteOnly))
                f.write(outbox);
            ++round;
        },
        [&] {
            return nv::SendMessage(ws, dir, nv::kMultiRecipientCaller, to, {}, {}, false, false, kBody)
                       == nv::DispatchResult::Yes
                && ui.boxes.empty();
        },
        [&] { return floorSend(queue, mailbox, to, text, recTemplate, sync, round); },
        bench::PairedOptions{memory ? QString() : tmp.path()});
    state.SetItemsProcessed(state.iterations() * recipients);
}
BENCHMARK(BM_Send)
    ->ArgNames({"recipients", "shm"})
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The create window's worst Outbox: 99 records read and rewritten whole.
void BM_WriteToOutbox99(benchmark::State &state)
{
    QTemporaryDir tmp;
    const QString mailbox = tmp.filePath(QStringLiteral("local/mailbox"));
    ScriptedUi ui;
    nv::Files files;
    nv::FixedClock clock{QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0))};
    nv::SeededRandom random{7};
    nv::Workstation ws{nv::Platform{ui, files, clock, random}};
    nv::UsersAndGroups dir;
    ws.LocalDir = tmp.filePath(QStringLiteral("local"));
    ws.settings.UserName = QStringLiteral("ANN");
    nv::ComputeFolderBases(ws);
    QDir().mkpath(mailbox);
    const QString outbox = mailbox + QStringLiteral("/_oANN.mbx");
    nv::TMsgInfoRec rec;
    rec.FromUser = QStringLiteral("ANN");
    rec.ToNames = QStringLiteral("bob;");
    QByteArray old;
    for (int i = 0; i < 99; ++i)
        old += nv::encodeMsgInfoRec(rec);

    for (auto _ : state) {
        state.PauseTiming();
        files.writeWhole(outbox, old);
        state.ResumeTiming();
        if (nv::WriteToOutbox(ws, nv::kCreateMsgCaller, QStringLiteral("bob;"), {}, {}, false,
                              {QStringLiteral("Hello")}) != nv::DispatchResult::Yes) {
            state.SkipWithError("the Outbox write failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteToOutbox99)->Unit(benchmark::kMillisecond);

} // namespace
