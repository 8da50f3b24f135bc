// Real norvane-cli processes against one queue directory: senders running at
// the same time never replace each other's messages, and a sender killed at
// any moment never leaves a message that a poller could take for whole
// while it is not.
#include "app/cli/cli.h"
#include "platform/files.h"
#include "store/msg_info_rec.h"
#include "support/process_runner.h"
#include "support/test_share.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>

using nv::decodeMsgInfoRec;
using nv::TMsgInfoRec;

namespace {

const QString kCli = QStringLiteral(NV_CLI_PATH);

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The info files of user as a poller finds them (the pattern "USER.m*").
QStringList infoFiles(const QString &queue, const QString &user)
{
    QStringList out;
    for (const QString &n : filesIn(queue))
        if (nv::Files::matchPattern(user + QStringLiteral(".m*"), n))
            out.append(n);
    return out;
}

// Every info file in the queue under its final name is one whole record
// whose text file is complete (equal to expected, when given). Returns the
// bodies found by info file name.
QMap<QString, QByteArray> checkWholeMessages(const QString &queue, const QStringList &infos,
                                             const QByteArray &expected = QByteArray())
{
    QMap<QString, QByteArray> bodies;
    for (const QString &name : infos) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = get(queue + QLatin1Char('/') + name);
        EXPECT_EQ(bytes.size(), nv::kMsgInfoRecSize) << name.toStdString();
        if (bytes.size() != nv::kMsgInfoRecSize)
            continue;
        const TMsgInfoRec rec = decodeMsgInfoRec(bytes.constData());
        EXPECT_EQ(rec.Version, "2.8") << name.toStdString();
        EXPECT_TRUE(name.startsWith(rec.ToUser + QStringLiteral(".m"))) << name.toStdString();
        const QString textPath = queue + QLatin1Char('/') + rec.TextFileName;
        EXPECT_TRUE(QFile::exists(textPath)) << name.toStdString();
        const QByteArray text = get(textPath);
        if (!expected.isNull()) {
            EXPECT_EQ(text, expected) << name.toStdString() << " names an incomplete text file";
        }
        bodies.insert(name, text);
    }
    return bodies;
}

std::vector<pid_t> startWorkers(int count, const std::function<pid_t(int)> &start)
{
    std::vector<pid_t> pids;
    for (int w = 0; w < count; ++w) {
        SCOPED_TRACE(w);
        const pid_t pid = start(w);
        EXPECT_GT(pid, 0);
        if (pid > 0)
            pids.push_back(pid);
    }
    return pids;
}

class SendReliabilityTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QTemporaryDir share = testShareRoot();
    QString net = share.filePath(QStringLiteral("net"));
    QString queue = share.filePath(QStringLiteral("net/queue"));
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kCli)) << "built norvane-cli expected at " << kCli.toStdString();
        QDir().mkpath(queue);
    }
};

TEST_F(SendReliabilityTest, ConcurrentSendersNeverReplaceEachOthersMessages)
{
    constexpr int kWorkers = 8;
    constexpr int kPerWorker = 10;
    // Each worker is one shell that runs its ten sends one after another,
    // each body unique and handed over on standard input.
    const QString loop = QStringLiteral(
        "i=1; while [ $i -le %1 ]; do "
        "printf 'worker %s message %s\\n' \"$1\" \"$i\" | \"$2\" send --server \"$3\" --from \"W$1\" --to BOB "
        "|| exit 1; i=$((i+1)); done").arg(kPerWorker);
    const auto pids = startWorkers(kWorkers, [&](int w) {
        return spawnProcess(QStringLiteral("/bin/sh"), {"-c", loop, "sh", QString::number(w), kCli, net}, QString(),
                            QString(), tmp.filePath(QStringLiteral("w%1.err").arg(w)));
    });
    for (size_t w = 0; w < pids.size(); ++w) {
        SCOPED_TRACE(w);
        const ProcessExit e = waitProcess(pids[w]);
        EXPECT_TRUE(e.exited && e.code == 0)
            << "worker " << w << ": " << get(tmp.filePath(QStringLiteral("w%1.err").arg(w))).toStdString();
    }

    const QStringList infos = infoFiles(queue, QStringLiteral("BOB"));
    ASSERT_EQ(infos.size(), kWorkers * kPerWorker);
    const auto bodies = checkWholeMessages(queue, infos);
    QSet<QByteArray> seen;
    for (const QByteArray &b : bodies)
        seen.insert(b);
    for (int w = 0; w < kWorkers; ++w)
        for (int i = 1; i <= kPerWorker; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(seen.contains(QStringLiteral("worker %1 message %2\r\n").arg(w).arg(i).toLatin1()))
                << "worker " << w << " message " << i << " arrived";
        }
    EXPECT_EQ(seen.size(), kWorkers * kPerWorker) << "each message exactly once";
    EXPECT_EQ(filesIn(queue).size(), 2 * kWorkers * kPerWorker) << "no temporary or orphaned file";

    // Beyond 99: 24 more senders at once, 19 places left.
    QMap<QString, QByteArray> before;
    for (const QString &n : infos)
        before.insert(n, get(queue + QLatin1Char('/') + n));
    constexpr int kMore = 24;
    const auto more = startWorkers(kMore, [&](int k) {
        const QString body = tmp.filePath(QStringLiteral("more%1.txt").arg(k));
        put(body, QStringLiteral("late message %1\n").arg(k).toLatin1());
        return spawnProcess(kCli, {"send", "--server", net, "--from", "LATE", "--to", "BOB", "--body-file", body},
                            QString(), QString(), tmp.filePath(QStringLiteral("more%1.err").arg(k)));
    });
    int ok = 0, full = 0;
    for (size_t k = 0; k < more.size(); ++k) {
        SCOPED_TRACE(k);
        const ProcessExit e = waitProcess(more[k]);
        ASSERT_TRUE(e.exited);
        const QByteArray err = get(tmp.filePath(QStringLiteral("more%1.err").arg(k)));
        if (e.code == 0) {
            ++ok;
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        } else {
            ++full;
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(err, "Error in NvCommon.SendMsgToUser(): The message queue of \"BOB\" is full.  "
                           "Data was not saved.\n");
        }
    }
    EXPECT_EQ(ok, 99 - kWorkers * kPerWorker);
    EXPECT_EQ(full, kMore - ok);

    const QStringList after = infoFiles(queue, QStringLiteral("BOB"));
    ASSERT_EQ(after.size(), 99);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(get(queue + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString() << " replaced";
    }
    checkWholeMessages(queue, after);
    EXPECT_EQ(filesIn(queue).size(), 2 * 99) << "no text file left for a refused message";
}

// Where a kill landed in a send: judged from what it left behind.
enum class KillPoint {
    BeforeQueueStep, // no info file under its final name yet
    MidQueueStep,    // some recipients' info files published, not all
    BeforeOutbox,    // every recipient served, the Outbox not yet rewritten
    AfterOutbox,     // the Outbox rewritten: the send was done
};

TEST_F(SendReliabilityTest, KilledSenderNeverLeavesAHalfMessage)
{
    // The send runs in a child forked from this process (no program to load,
    // so it starts at once), and is killed at moments spread over the whole
    // length of a send timed first, then placed where the queue step was
    // seen, until kills have landed in the middle of the queue step and
    // after the Outbox rewrite.
    //
    // On the file server when one is given; else in memory where the system
    // has a tmpfs: a kill loses nothing written, so the syncs would only make
    // every send slower there, not the test stronger.
    QTemporaryDir shm(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/nvkill-XXXXXX")
                                                                : QDir::tempPath() + QStringLiteral("/nvkill-XXXXXX"));
    const bool onServer = !qEnvironmentVariableIsEmpty("NV_TEST_SHARE");
    const QString netDir = (onServer ? share.path() : shm.path()) + QStringLiteral("/net");
    const QString queueDir = netDir + QStringLiteral("/queue");
    const QString local = shm.filePath(QStringLiteral("local"));
    const QString mailbox = local + QStringLiteral("/mailbox");
    const QString outbox = mailbox + QStringLiteral("/_oANN.mbx");
    constexpr int kRecipients = 120;
    QStringList names;
    for (int r = 0; r < kRecipients; ++r)
        names.append(QStringLiteral("U%1").arg(r, 3, 10, QLatin1Char('0')));
    QByteArray body;
    for (int line = 0; line < 40; ++line)
        body += QStringLiteral("line %1 ").arg(line).toLatin1() + QByteArray(60, 'x') + "\n";
    const QByteArray expectedText = QByteArray(body).replace("\n", "\r\n");
    const QString bodyPath = shm.filePath(QStringLiteral("body.txt"));
    put(bodyPath, body);
    const QStringList args{"send", "--server", netDir, "--from", "ANN", "--local", local, "--to",
                           names.join(QLatin1Char(';')), "--body-file", bodyPath};
    const auto startSend = [&] {
        return forkProcess([&] {
            FILE *null = std::fopen("/dev/null", "w");
            return nv::cli::run(args, null, null);
        });
    };
    const auto freshQueue = [&] {
        QDir(queueDir).removeRecursively();
        QDir().mkpath(queueDir);
    };

    // One send that is not killed: how long a send takes here.
    freshQueue();
    QElapsedTimer clock;
    clock.start();
    const pid_t timed = startSend();
    ASSERT_GT(timed, 0);
    const ProcessExit whole = waitProcess(timed);
    const qint64 sendNs = clock.nsecsElapsed();
    ASSERT_TRUE(whole.exited && whole.code == 0);
    for (const QString &user : names) {
        SCOPED_TRACE(user.toStdString());
        ASSERT_EQ(infoFiles(queueDir, user).size(), 1) << user.toStdString();
    }

    // Kills after delayNs; returns where it landed, having checked the files.
    const auto killAfter = [&](qint64 delayNs) {
        freshQueue();
        const QByteArray outboxBefore = get(outbox);
        QElapsedTimer since;
        since.start();
        const pid_t pid = startSend();
        EXPECT_GT(pid, 0);
        // Asleep for the most of the wait, awake for its last stretch.
        const qint64 spinNs = 300000;
        if (delayNs > spinNs)
            std::this_thread::sleep_for(std::chrono::nanoseconds(delayNs - spinNs));
        while (since.nsecsElapsed() < delayNs) {
        }
        ::kill(pid, SIGKILL);
        waitProcess(pid);

        int delivered = 0;
        for (const QString &user : names) {
            SCOPED_TRACE(user.toStdString());
            const QStringList infos = infoFiles(queueDir, user);
            EXPECT_LE(infos.size(), 1) << user.toStdString();
            checkWholeMessages(queueDir, infos, expectedText);
            delivered += int(infos.size());
        }
        for (const QString &n : filesIn(queueDir)) {
            SCOPED_TRACE(n.toStdString());
            const bool info = nv::Files::matchPattern(QStringLiteral("U???.m*"), n);
            const bool text = n.endsWith(QStringLiteral(".tms"));
            const bool temp = nv::Files::isTemporaryName(n);
            EXPECT_TRUE(info || text || temp) << n.toStdString();
        }
        // The Outbox is the old one, or the old one with the new record,
        // whose text file is then complete.
        const QByteArray outboxNow = get(outbox);
        if (outboxNow != outboxBefore) {
            EXPECT_EQ(outboxNow.size(), outboxBefore.size() + nv::kMsgInfoRecSize);
            EXPECT_EQ(outboxNow.left(outboxBefore.size()), outboxBefore);
            if (outboxNow.size() == outboxBefore.size() + nv::kMsgInfoRecSize) {
                const TMsgInfoRec rec = decodeMsgInfoRec(outboxNow.constData() + outboxBefore.size());
                EXPECT_EQ(get(mailbox + QLatin1Char('/') + rec.TextFileName), expectedText);
            }
            EXPECT_EQ(delivered, kRecipients) << "the Outbox copy comes last";
            return KillPoint::AfterOutbox;
        }
        if (delivered == 0)
            return KillPoint::BeforeQueueStep;
        return delivered < kRecipients ? KillPoint::MidQueueStep : KillPoint::BeforeOutbox;
    };

    std::mt19937 gen(20080224);
    std::map<KillPoint, int> landed;
    qint64 lastBefore = 0, firstServed = sendNs; // around the queue step, as seen so far
    qint64 lastUnfinished = 0;                   // the latest kill before the Outbox rewrite
    int kills = 0;
    const auto kill = [&](qint64 fromNs, qint64 toNs) {
        const qint64 delay = std::uniform_int_distribution<qint64>(fromNs, std::max(fromNs, toNs))(gen);
        SCOPED_TRACE("kill after " + std::to_string(delay / 1000) + " µs");
        const KillPoint p = killAfter(delay);
        ++landed[p];
        ++kills;
        // A kill after the whole send bounds the queue step too: the timed
        // send may have been slower than the ones killed.
        if (p == KillPoint::BeforeQueueStep)
            lastBefore = std::max(lastBefore, delay);
        else
            firstServed = std::min(firstServed, delay);
        if (p != KillPoint::AfterOutbox)
            lastUnfinished = std::max(lastUnfinished, delay);
    };
    // Over the whole send, a little beyond its end.
    for (int i = 0; i < 24; ++i)
        kill(0, sendNs + sendNs / 10);
    // Then where the queue step was seen, and past the latest unfinished send.
    QElapsedTimer budget;
    budget.start();
    while (kills < 200 && budget.elapsed() < 60000
           && (landed[KillPoint::MidQueueStep] < 3 || landed[KillPoint::AfterOutbox] < 1)) {
        if (landed[KillPoint::MidQueueStep] < 3) {
            const qint64 lo = std::min(lastBefore, firstServed), hi = std::max(lastBefore, firstServed);
            kill(std::max<qint64>(0, lo - (hi - lo) / 2), hi + (hi - lo) / 2);
        }
        if (landed[KillPoint::AfterOutbox] < 1)
            kill(lastUnfinished, 2 * lastUnfinished + 1000000);
    }

    std::printf("[          ] one send: %lld µs; %d kills: %d before the queue step, %d in its middle, "
                "%d before the Outbox rewrite, %d after it\n",
                static_cast<long long>(sendNs / 1000), kills, landed[KillPoint::BeforeQueueStep],
                landed[KillPoint::MidQueueStep], landed[KillPoint::BeforeOutbox], landed[KillPoint::AfterOutbox]);
    RecordProperty("midQueueStepKills", landed[KillPoint::MidQueueStep]);
    RecordProperty("afterOutboxKills", landed[KillPoint::AfterOutbox]);
    EXPECT_GE(landed[KillPoint::MidQueueStep], 1) << "no kill landed in the middle of the queue step";
    EXPECT_GE(landed[KillPoint::AfterOutbox], 1) << "no kill landed after the Outbox rewrite";
}

} // namespace
