// Showing a big folder: LoadFolder reads the folder file, the first line of
// every text file, and sorts newest first. Beside it the floor: the folder
// file in one read, then every text file opened once and its head read.
// Goals: within 1.5 times the floor at 10,000 and 100,000 messages, and
// equal sent times cost no more than distinct ones.
#include "store/folders.h"
#include "store/legacy_formats.h"
#include "store/msg_info_rec.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/workstation.h"
#include "support/scripted_ui.h"

#include "paired.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// A mailbox with the folders BIG (distinct times, shuffled) and SAME (every
// message sent in the same second) of the same records and text files.
// Made once per size for all runs.
struct BigMailbox {
    explicit BigMailbox(int messages)
    {
        mailbox = dir.filePath(QStringLiteral("mailbox"));
        QDir().mkpath(mailbox);
        ws.LocalDir = dir.path();
        ws.settings.UserName = QStringLiteral("BOB");
        nv::ComputeFolderBases(ws);
        QByteArray big, same;
        big.reserve(qsizetype(messages) * nv::kMsgInfoRecSize);
        same.reserve(big.capacity());
        for (int i = 0; i < messages; ++i) {
            nv::TMsgInfoRec r;
            r.FromUser = QStringLiteral("ANN");
            r.ToUser = QStringLiteral("BOB");
            const int n = int((qint64(i) * 7919) % messages); // shuffled
            r.SentAt = QDateTime(QDate(2008, 1, 1), QTime(0, 0)).addSecs(qint64(n) * 60).toString(u"yyyy/MM/dd hh:mm:ss");
            r.TextFileName = QString::number(10000000 + i) + QStringLiteral(".tms");
            r.ToNames = QStringLiteral("bob;(g)SALES;");
            put(mailbox + QLatin1Char('/') + r.TextFileName,
                "Message number " + QByteArray::number(i) + "\r\nSecond line of the text\r\n");
            big += nv::encodeMsgInfoRec(r);
            r.SentAt = QStringLiteral("2008/02/24 09:05:00");
            same += nv::encodeMsgInfoRec(r);
        }
        put(mailbox + QStringLiteral("/BIG.mbx"), big);
        put(mailbox + QStringLiteral("/SAME.mbx"), same);
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    nv::Files files;
    nv::FixedClock clock{QDateTime(QDate(2008, 2, 24), QTime(9, 5, 0))};
    nv::SeededRandom random{7};
    nv::Workstation ws{nv::Platform{ui, files, clock, random}};
    QString mailbox;
};

// The floor of a folder load: the folder file in one read of the size
// fstat() gives, then for each record its text file opened once (never
// through a link, never blocking, a regular file only) and as much of it
// read as a preview shows.
bool floorLoad(const QString &mailbox, const char *folderFile, int messages)
{
    const int dir = ::open(QFile::encodeName(mailbox).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return false;
    bool ok = false;
    const int fd = ::openat(dir, folderFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    QByteArray bytes;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(qsizetype(st.st_size));
        ok = ::read(fd, bytes.data(), size_t(bytes.size())) == bytes.size();
    }
    if (fd >= 0)
        ::close(fd);
    int previews = 0;
    char name[82], head[81];
    for (qsizetype off = 0; ok && off + nv::kMsgInfoRecSize <= bytes.size(); off += nv::kMsgInfoRecSize) {
        const int len = std::min<int>(static_cast<unsigned char>(bytes[off + 80]), 80);
        std::memcpy(name, bytes.constData() + off + 81, size_t(len));
        name[len] = 0;
        const int t = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (t < 0)
            continue;
        if (::fstat(t, &st) == 0 && S_ISREG(st.st_mode) && ::read(t, head, sizeof head) > 0)
            ++previews;
        ::close(t);
    }
    ::close(dir);
    return ok && previews == messages;
}

// args: messages, equal times
void BM_LoadFolder(benchmark::State &state)
{
    const int messages = int(state.range(0));
    const bool equal = state.range(1) != 0;
    BigMailbox &m = bench::fixtureOf<BigMailbox>(messages);
    const QString folder = equal ? QStringLiteral("SAME") : QStringLiteral("BIG");
    const QByteArray folderFile = (folder + nv::kFolderExt).toLatin1();
    size_t heap = 0;
    nv::FolderMsgs shown; // as the main window keeps it
    bench::runPaired(
        state, [&] { shown = nv::FolderMsgs(); },
        [&] {
            const size_t before = mallinfo2().uordblks;
            shown = nv::LoadFolder(m.ws, folder);
            heap = mallinfo2().uordblks - before;
            return shown.Msgs.size() == size_t(messages) && shown.MsgTexts.size() == messages && m.ui.boxes.empty();
        },
        [&] { return floorLoad(m.mailbox, folderFile.constData(), messages); });
    state.counters["heap_MB"] = double(heap) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * messages);
}
BENCHMARK(BM_LoadFolder)
    ->ArgNames({"messages", "equal"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Converting a "2.0" folder in memory (no files written).
void BM_ParseFolderFile_TwoNought_10000(benchmark::State &state)
{
    constexpr int kMessages = 10000;
    QByteArray old;
    for (int i = 0; i < kMessages; ++i) {
        QByteArray rec(nv::kMsgInfoRec20Size, '\0');
        const QByteArray from = "ANN", sent = "1999/01/01 10:00:00", text = "An old message kept inside";
        rec[0] = char(from.size());
        rec.replace(1, from.size(), from);
        rec[34] = char(sent.size());
        rec.replace(35, sent.size(), sent);
        rec[64] = char(text.size());
        rec.replace(65, text.size(), text);
        old += rec;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::parseFolderFile(old));
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ParseFolderFile_TwoNought_10000)->Unit(benchmark::kMillisecond);

} // namespace
