// norvane-cli watch as a real process: arrivals from a concurrent sender
// printed once each, the queue left as it was, a clean end on SIGINT and
// SIGTERM, and a word when the queue directory goes.
#include "support/cli_runner.h"
#include "support/process_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The path of the tool's binary is fixed at build time through the NV_CLI_PATH macro, and every
// run in this file uses it, the watcher's included.
const QString kCli = QStringLiteral(NV_CLI_PATH);

// Each test gets its own temporary directory, with net/queue made in SetUp. A running watcher
// writes its stdout and stderr to files there, so the test can poll them while the process lives.
class CliWatchTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString net = tmp.filePath("net");
    QString queue = tmp.filePath("net/queue");
    QString out = tmp.filePath("watch.out");
    QString err = tmp.filePath("watch.err");
    // Pid of the running watcher, or -1 when none. TearDown kills whichever is still set, so a
    // failed assertion cannot leave a process behind. stopWatch resets it once it has reaped the
    // child.
    pid_t watcher = -1;

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(queue)); }
    void TearDown() override
    {
        if (watcher > 0) {
            ::kill(watcher, SIGKILL);
            waitProcess(watcher);
        }
    }

    // Reads a whole file. A file that cannot be opened, such as watch.out before anything is
    // written, reads as empty.
    static QByteArray get(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QList<QByteArray> printed() const
    {
        QList<QByteArray> lines = get(out).split('\n');
        // split gives one piece after the final newline, which is empty or a line still being
        // written; for an empty file it gives a single empty piece. Removing it means only
        // finished lines are counted.
        lines.removeLast(); // after the last newline
        return lines;
    }
    // Waits (for a slow machine's worth) until the watcher has printed n lines.
    bool waitForLines(qsizetype n) const
    {
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms. The check after the loop decides the result, so a line that lands
        // right at the deadline still counts.
        while (printed().size() < n && t.elapsed() < 30000)
            QThread::msleep(20);
        return printed().size() >= n;
    }
    // Records each queue file's name, size and modification time in milliseconds, hidden files
    // included, sorted by name. Two equal snapshots mean the watcher added, removed and rewrote
    // nothing.
    QStringList snapshot() const
    {
        QStringList s;
        for (const QFileInfo &fi : QDir(queue).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            s << fi.fileName() + ":" + QString::number(fi.size()) + ":" +
                     QString::number(fi.lastModified().toMSecsSinceEpoch());
        return s;
    }
    // Sends through a separate process of the tool with BOB as sender. A failed ASSERT_EQ here
    // ends only this helper, not the calling test.
    static void send(const QString &server, const QString &to, const QByteArray &text)
    {
        const ProcessRun p = runProcess(kCli, {"send", "--server", server, "--from", "BOB", "--to", to}, text);
        ASSERT_EQ(p.exit.code, 0) << p.err.toStdString();
    }
    void startWatch(const QString &user = QStringLiteral("ANN"))
    {
        // Starts the watcher in the background with its output going to the out and err files,
        // then records its pid for stopWatch and TearDown.
        watcher = spawnProcess(kCli, {"watch", "--server", net, "--user", user}, QString(), out, err);
        ASSERT_GT(watcher, 0);
    }
    // Sends the signal and reaps the process, returning how it ended so a test can tell a normal
    // exit from death by signal.
    ProcessExit stopWatch(int signal)
    {
        ::kill(watcher, signal);
        const ProcessExit e = waitProcess(watcher);
        watcher = -1;
        return e;
    }
};

TEST_F(CliWatchTest, ArrivalsFromAConcurrentSenderArePrintedOnceAndTheQueueStaysAsItWas)
{
    send(net, "ANN", "waiting\n");
    startWatch();
    ASSERT_TRUE(waitForLines(1)) << get(err).toStdString();

    // Another process sends while the watcher runs: four to ANN, one to CAROL.
    const QString server = net;
    // The sender runs in a forked child so its sends overlap the watcher's polling. The child's
    // return value is what waitProcess reports, so any failed send shows up as a non-zero code.
    const pid_t sender = forkProcess([server] {
        for (int i = 1; i <= 4; ++i) {
            const ProcessRun p = runProcess(kCli, {"send", "--server", server, "--from", "BOB", "--to", "ann;carol"},
                                            QByteArray("arrival ") + QByteArray::number(i));
            if (p.exit.code != 0)
                return 1;
        }
        return 0;
    });
    ASSERT_GT(sender, 0);
    EXPECT_EQ(waitProcess(sender).code, 0);
    // Five lines by now: the waiting message and the four ann arrivals.
    ASSERT_TRUE(waitForLines(5)) << get(err).toStdString();

    // The client takes ANN.m01; the next message gets its name again and is news.
    ASSERT_TRUE(QFile::remove(queue + "/ANN.m01"));
    QThread::msleep(10);
    send(net, "ANN", "same name, new message\n");
    ASSERT_TRUE(waitForLines(6)) << get(err).toStdString();

    // The snapshot is taken before the quiet period, so any change the watcher makes to the queue
    // while idle or while stopping shows up in the comparison at the end.
    const QStringList before = snapshot();
    QThread::msleep(2500); // two more looks print nothing again
    EXPECT_EQ(printed().size(), 6);
    const ProcessExit e = stopWatch(SIGTERM);
    // SIGTERM must end the watcher with a normal exit, code 0 and an empty stderr, not with death
    // by the signal.
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(get(err), "");
    EXPECT_EQ(snapshot(), before);

    const QList<QByteArray> lines = printed();
    EXPECT_TRUE(lines[0].startsWith(R"({"file": "ANN.m01", "version": "2.8", "from": "BOB", "to": "ANN")"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(R"("text": "waiting\r\n"})")) << lines[0].toStdString();
    // "ann" is ANN's queue: its numbers go on after ANN.m01.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QByteArray(R"({"file": "ann.m0)") + QByteArray::number(i + 1) + "\""))
            << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains("\"text\": \"arrival " + QByteArray::number(i))) << lines[i].toStdString();
    }
    // The reused name is printed a second time because the file behind it is a new message.
    EXPECT_TRUE(lines[5].startsWith(R"({"file": "ANN.m01")")) << lines[5].toStdString();
    EXPECT_TRUE(lines[5].contains("same name, new message")) << lines[5].toStdString();
}

// Each signal gets a fresh watch.out, so waitForLines(1) sees this watcher's first line and not
// the previous run's.
TEST_F(CliWatchTest, InterruptAndTerminateEndItCleanly)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QFile::remove(out);
        send(net, "ANN", "hello\n");
        startWatch();
        ASSERT_TRUE(waitForLines(1));
        const ProcessExit e = stopWatch(signal);
        EXPECT_TRUE(e.exited) << "ended by signal " << e.signal;
        EXPECT_EQ(e.code, 0);
    }
}

TEST_F(CliWatchTest, AQueueDirectoryThatGoesIsReportedAndEndsIt)
{
    send(net, "ANN", "hello\n");
    startWatch();
    ASSERT_TRUE(waitForLines(1));
    // Deleting the queue under a running watcher must make it exit by itself, with code 1 and one
    // stderr line naming the queue path.
    ASSERT_TRUE(QDir(queue).removeRecursively());
    const ProcessExit e = waitProcess(watcher);
    watcher = -1;
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(get(err), "norvane-cli: " + queue.toUtf8() + ": the queue directory is gone; watch stopped\n");
}

TEST_F(CliWatchTest, AMissingQueueOrAWrongUserFailsAtOnce)
{
    // A server path with no queue fails at once with code 1 and the error the test looks up by its
    // code. A watch without --user is a usage error with code 2.
    const CliRun missing = runCli({"watch", "--server", tmp.filePath("nowhere"), "--user", "ANN"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("Error 0030"), std::string::npos) << missing.err;
    const CliRun usage = runCli({"watch", "--server", net});
    EXPECT_EQ(usage.rc, 2);
    EXPECT_EQ(usage.err.rfind("norvane-cli: watch needs --user\n", 0), 0u) << usage.err;
}

} // namespace
