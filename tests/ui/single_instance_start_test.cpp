// One copy per user: the channel a later start uses, and the real client
// started twice for one user, once for another, and after a killed copy.
#include "mainwin/qt_instance_channel.h"
#include "mainwin/single_instance.h"
#include "support/process_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace {

TEST(SingleInstanceStart, ALaterStartAsksTheRunningCopyToComeForward)
{
    QTemporaryDir tmp;
    const QString name = tmp.filePath("norvane-test");
    nv::QtInstanceChannel channel(name);
    int raised = 0;
    ASSERT_TRUE(channel.listen([&] { ++raised; }));
    const pid_t later = forkProcess([&] { return nv::QtInstanceChannel::askToRaise(name) ? 0 : 1; });
    ASSERT_GT(later, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 20000));
    EXPECT_EQ(waitProcess(later).code, 0);

    // Nobody listening: the request fails after its wait instead of hanging.
    EXPECT_FALSE(nv::QtInstanceChannel::askToRaise(tmp.filePath("nobody"), 300));
}

class ClientStarts : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QList<pid_t> started;

    void SetUp() override
    {
        QDir().mkpath(tmp.filePath("config"));
        QDir().mkpath(tmp.filePath("run"));
        QFile::setPermissions(tmp.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.filePath("run")));
    }
    void TearDown() override
    {
        for (pid_t p : started) {
            ::kill(p, SIGKILL);
            waitProcess(p);
        }
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
    pid_t start(const QStringList &args = {})
    {
        const pid_t p = spawnProcess(QStringLiteral(NV_CLIENT_PATH), args);
        if (p > 0)
            started << p;
        return p;
    }
    // Whether the copy is still running after a while (it has not ended on its own).
    static bool stillRunning(pid_t p)
    {
        QThread::msleep(1500);
        return ::kill(p, 0) == 0 && ::waitpid(p, nullptr, WNOHANG) == 0;
    }
    bool waitForLock(const QString &user) const
    {
        const QString lock =
            nv::instanceKey(tmp.filePath("config/norvane/NORVANE.INI"), user, tmp.filePath("run")).lockPath;
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(lock) && t.elapsed() < 20000)
            QThread::msleep(20);
        return QFile::exists(lock);
    }
};

TEST_F(ClientStarts, TheSecondStartOfAUserEndsAndAnotherUserStillStarts)
{
    const pid_t first = start();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitForLock(QString()));

    const pid_t second = start();
    ASSERT_GT(second, 0);
    int status = 0;
    QElapsedTimer t;
    t.start();
    while (::waitpid(second, &status, WNOHANG) == 0 && t.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_LT(t.elapsed(), 20000) << "the second start kept running";
    started.removeAll(second);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(stillRunning(first));

    // BOB's section of the same settings file.
    const pid_t bob = start({"N", "BOB"});
    ASSERT_TRUE(waitForLock("BOB"));
    EXPECT_TRUE(stillRunning(bob));

    // A copy killed outright leaves its lock file; the next start runs all the same.
    ::kill(first, SIGKILL);
    waitProcess(first);
    started.removeAll(first);
    const pid_t next = start();
    EXPECT_TRUE(stillRunning(next));
}

} // namespace
