// The timer's poll for BOB while other users' files wait in the queue:
// listing every time, and watched (the queue's time read, the last listing's
// answer kept while it says nothing changed). Beside it the floor: a bare
// scan of the queue directory for BOB's names. Goals: under 0.3 ms with
// nothing waiting; the listing poll within 1.5 times the bare scan.
#include "mainwin/poll.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/workstation.h"
#include "store/msg_info_rec.h"
#include "support/scripted_ui.h"

#include "paired.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <strings.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A network directory whose queue holds `others` files of other users
// (info files and text files), made once per size.
struct Network {
    explicit Network(int others)
    {
        queue = tmp.filePath(QStringLiteral("net/queue"));
        QDir().mkpath(queue);
        QDir().mkpath(tmp.filePath(QStringLiteral("local/mailbox")));
        ws.ServerDir = tmp.filePath(QStringLiteral("net"));
        ws.LocalDir = tmp.filePath(QStringLiteral("local"));
        ws.settings.UserName = QStringLiteral("BOB");
        nv::ComputeFolderBases(ws);
        nv::TMsgInfoRec rec;
        rec.FromUser = QStringLiteral("ANN");
        const QByteArray bytes = nv::encodeMsgInfoRec(rec);
        for (int i = 0; i < others; ++i) {
            const bool info = i % 2 == 0;
            QFile f(queue + QLatin1Char('/')
                    + (info ? QStringLiteral("USER%1.m%2").arg(i / 98).arg(i % 98 + 1, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("%1.tms").arg(10000000 + i)));
            if (f.open(QIODevice::WriteOnly))
                f.write(info ? bytes : QByteArray("text\r\n"));
        }
        // Nothing has changed there for an hour.
        const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
        const struct timespec t[2] = {{time_t(hourAgo), 0}, {time_t(hourAgo), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(queue).constData(), t, 0);
        clock.set(QDateTime::currentDateTime());
        ui.minimized = false;
    }

    QTemporaryDir tmp;
    QString queue;
    ScriptedUi ui;
    nv::Files files;
    nv::FixedClock clock{QDateTime::currentDateTime()};
    nv::SeededRandom random{7};
    nv::Workstation ws{nv::Platform{ui, files, clock, random}};
};

// The floor: the queue directory read once, each name compared with the
// user's prefix, ignoring letter case.
bool floorScan(const QByteArray &queue, int *found)
{
    const int fd = ::open(queue.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    alignas(8) char buf[32768];
    long n;
    *found = 0;
    while ((n = ::getdents64(fd, buf, sizeof buf)) > 0) {
        for (long off = 0; off < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buf + off);
            off += e->d_reclen;
            if (::strncasecmp(e->d_name, "BOB.m", 5) == 0)
                ++*found;
        }
    }
    ::close(fd);
    return n == 0;
}

// args: other users' files, watched
void BM_Poll(benchmark::State &state)
{
    const int others = int(state.range(0));
    const bool watched = state.range(1) != 0;
    Network &net = bench::fixtureOf<Network>(others);
    const QByteArray queue = QFile::encodeName(net.queue);
    nv::QueueWatch watch;
    nv::CheckForMsgs(net.ws, false, watch); // the first listing
    int found = 0;
    bench::runPaired(
        state, [] {},
        [&] {
            const nv::PollResult r = watched ? nv::CheckForMsgs(net.ws, false, watch) : nv::CheckForMsgs(net.ws, false);
            return !r.found && !r.networkLost && net.ui.boxes.empty();
        },
        [&] { return floorScan(queue, &found) && found == 0; });
    state.counters["files"] = others;
}
BENCHMARK(BM_Poll)
    ->ArgNames({"others", "watched"})
    ->ArgsProduct({{0, 10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
