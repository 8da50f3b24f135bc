// One copy per user per workstation: the key of a copy and its lock.
#include "mainwin/single_instance.h"
#include "support/process_runner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using nv::InstanceKey;
using nv::InstanceLock;
using nv::instanceKey;

namespace {

TEST(SingleInstance, OneKeyPerSettingsFileAndUser)
{
    // The lock file lies beside the settings file, and the channel name lies inside the given
    // runtime folder.
    const InstanceKey ann = instanceKey("/home/a/.config/norvane/NORVANE.INI", "ANN", "/run/user/1000");
    EXPECT_EQ(QFileInfo(ann.lockPath).absolutePath(), "/home/a/.config/norvane");
    EXPECT_TRUE(ann.channelName.startsWith("/run/user/1000/norvane-"));
    const struct {
        const char *ini, *user;
        bool same;
    } cases[] = {
        {"/home/a/.config/norvane/NORVANE.INI", "ann", true}, // letter case names the same user
        {"/home/a/.config/norvane/NORVANE.INI", "BOB", false},
        {"/home/b/.config/norvane/NORVANE.INI", "ANN", false},
    };
    // User names compare without regard to case. Another user or another settings file changes
    // both the lock path and the channel name.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ini) + " " + c.user);
        const InstanceKey k = instanceKey(c.ini, c.user, "/run/user/1000");
        EXPECT_EQ(k.lockPath == ann.lockPath, c.same);
        EXPECT_EQ(k.channelName == ann.channelName, c.same);
    }
}

TEST(SingleInstance, TheSecondLockOfAUserWaitsForTheFirstToEnd)
{
    QTemporaryDir tmp;
    const QString path = instanceKey(tmp.filePath("NORVANE.INI"), "ANN", tmp.path()).lockPath;
    const QString other = instanceKey(tmp.filePath("NORVANE.INI"), "BOB", tmp.path()).lockPath;
    {
        InstanceLock first(path);
        EXPECT_EQ(first.acquire(), InstanceLock::Result::Acquired);
        InstanceLock second(path);
        // A second lock on the same path, even within this process, is refused and does not count
        // as held.
        EXPECT_EQ(second.acquire(), InstanceLock::Result::HeldByOther);
        EXPECT_FALSE(second.held());
        InstanceLock bob(other);
        // Another user's lock beside the same settings file is independent.
        EXPECT_EQ(bob.acquire(), InstanceLock::Result::Acquired);
    }
    // Leaving the block destroys the three locks, and the file of the first lock is gone, so the
    // next acquire starts afresh.
    EXPECT_FALSE(QFile::exists(path));
    InstanceLock next(path);
    EXPECT_EQ(next.acquire(), InstanceLock::Result::Acquired);
}

TEST(SingleInstance, AKilledHolderDoesNotBlockTheNextStart)
{
    QTemporaryDir tmp;
    const QString path = instanceKey(tmp.filePath("NORVANE.INI"), "ANN", tmp.path()).lockPath;
    const QString ready = tmp.filePath("ready");
    // The child takes the lock, creates the ready file once it holds it, and then waits in pause
    // until it is killed.
    const pid_t holder = forkProcess([&] {
        InstanceLock lock(path);
        if (lock.acquire() != InstanceLock::Result::Acquired)
            return 1;
        QFile(ready).open(QIODevice::WriteOnly);
        ::pause();
        return 0;
    });
    ASSERT_GT(holder, 0);
    QElapsedTimer t;
    t.start();
    // Polls for up to 20 seconds for the child to signal.
    while (!QFile::exists(ready) && t.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(ready));
    {
        InstanceLock meanwhile(path);
        EXPECT_EQ(meanwhile.acquire(), InstanceLock::Result::HeldByOther);
    }
    ::kill(holder, SIGKILL);
    const ProcessExit e = waitProcess(holder);
    ASSERT_FALSE(e.exited);
    EXPECT_EQ(e.signal, SIGKILL);
    // SIGKILL runs no destructor, so the lock file stays behind. Yet acquire succeeds, so it goes
    // by whether a live process holds the lock, not by whether the file exists.
    EXPECT_TRUE(QFile::exists(path)) << "the dead holder's lock file is still there";
    InstanceLock next(path);
    EXPECT_EQ(next.acquire(), InstanceLock::Result::Acquired);
}

TEST(SingleInstance, ALockThatCannotBeMadeLetsTheCopyRun)
{
    QTemporaryDir tmp;
    // The folder for the lock does not exist, so acquire reports Unavailable and does not fail.
    InstanceLock lock(tmp.filePath("missing/.norvane-x.lock"));
    EXPECT_EQ(lock.acquire(), InstanceLock::Result::Unavailable);
}

} // namespace
