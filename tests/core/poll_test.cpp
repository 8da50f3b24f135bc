#include "mainwin/poll.h"
#include "store/folders.h"
#include "support/record_builder.h"
#include "support/workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class PollTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    Station st{tmp.filePath("net"), tmp.filePath("local"), "BOB"};

    void SetUp() override
    {
        QDir().mkpath(tmp.filePath("net/queue"));
        QDir().mkpath(tmp.filePath("local/mailbox"));
        nv::ComputeFolderBases(st.ws);
        st.ws.settings.LastFolder = "NOTES";
    }
    void put(const QString &rel, const QByteArray &data)
    {
        QFile f(tmp.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    void queue(const char *name, int urgent)
    {
        put(QString("net/queue/") + name,
            msgInfo28({"2.8", "ANN", "BOB", "2008/02/24 09:05:00", urgent, 2, "1.tms", "BOB;", "", ""}));
        put("net/queue/1.tms", "Hi\r\n");
    }
};

} // namespace

TEST_F(PollTest, NothingWaitingOnlyStampsPresence)
{
    const nv::PollResult r = nv::CheckForMsgs(st.ws, false);
    EXPECT_FALSE(r.found || r.show || r.flash || r.networkLost);
    EXPECT_TRUE(QFile::exists(tmp.filePath("net/activity/BOB.dat")));
    EXPECT_TRUE(st.ui.beeps.empty());
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(PollTest, AttentionByTheSettingsAndTheWindowState)
{
    struct Case {
        bool minimized, autoPopUp, urgent, forced, beepOnNew;
        bool show, flash;
        int beeps;
    };
    const Case cases[] = {
        {false, true, false, false, true, true, false, 1},   // plain arrival
        {true, false, false, false, true, false, true, 1},   // minimized, no pop-up: flash and one beep
        {true, false, true, false, true, true, false, 1},    // urgent wins over no pop-up
        {true, false, false, true, true, true, false, 0},    // "&Inbox": opens without a beep
        {false, true, false, false, false, true, false, 0},  // beep switched off
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        st.ui.clear();
        st.ui.beeps.clear();
        st.ui.restoreCalls = 0;
        st.ui.minimized = c.minimized;
        st.ws.settings.AutoPopUp = c.autoPopUp;
        st.ws.settings.BeepOnNew = c.beepOnNew;
        st.ws.settings.BeepSound = 48;
        QFile::remove(tmp.filePath("net/queue/BOB.m01"));
        queue("BOB.m01", c.urgent ? 1 : 2);
        const nv::PollResult r = nv::CheckForMsgs(st.ws, c.forced);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.show, c.show);
        EXPECT_EQ(r.flash, c.flash);
        EXPECT_EQ(static_cast<int>(st.ui.beeps.size()), c.beeps);
        if (c.beeps) {
            EXPECT_EQ(st.ui.beeps[0], 48);
        }
        EXPECT_EQ(st.ui.restoreCalls, c.show ? 1 : 0);
        EXPECT_TRUE(QFile::exists(tmp.filePath("net/queue/BOB.m01"))); // the poll moves nothing
    }
}

TEST_F(PollTest, OnDemandTheReadInboxCountsAndTheFolderShownStays)
{
    EXPECT_FALSE(nv::CheckForMsgs(st.ws, true).show);
    put("local/mailbox/_iBOB.mbx", msgInfo28({"2.8", "ANN", "BOB", "2008/02/24 09:05:00", 2, 2, "", "", "", ""}));
    put("local/mailbox/NOTES.mbx", QByteArray());
    const nv::PollResult r = nv::CheckForMsgs(st.ws, true);
    EXPECT_TRUE(r.show);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(st.ws.settings.LastFolder, "NOTES");
}

TEST_F(PollTest, WithUseInboxAWaitingMessageIsCopiedOnce)
{
    st.ws.settings.UseInbox = true;
    queue("BOB.m01", 2);
    for (int i = 0; i < 3; ++i)
        nv::CheckForMsgs(st.ws, false);
    QFile inbox(tmp.filePath("local/mailbox/Inbox.mbx"));
    ASSERT_TRUE(inbox.open(QIODevice::ReadOnly));
    EXPECT_EQ(inbox.size(), 932);
}

TEST_F(PollTest, ALostQueueDirectoryEndsTheProgram)
{
    QDir(tmp.filePath("net/queue")).removeRecursively();
    const nv::PollResult r = nv::CheckForMsgs(st.ws, false);
    EXPECT_TRUE(r.networkLost);
    EXPECT_EQ(st.ui.texts(),
              (std::vector<QString>{"Error 0030: Unable to locate Norvane network directory.  Your network may have gone down."}));
}

TEST_F(PollTest, AQueueFileThatFailsToReadIsReportedStillCountsAndStays)
{
    queue("BOB.m01", 1);
    const QString info = tmp.filePath("net/queue/BOB.m01");
    st.files.unreadable.append(QFile::encodeName(info));
    const nv::PollResult r = nv::CheckForMsgs(st.ws, false);
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.show) << "the Message Inbox opens: not minimized";
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error 0016: File access error on message file"});
    EXPECT_EQ(st.ui.boxes[0].kind, nv::MsgKind::Error);
    st.files.unreadable.clear();
    QFile f(info);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 932) << "the poll never removes what it could not read";
}

// ---- the watched poll

namespace {

class WatchedPollTest : public PollTest {
protected:
    // Now, on the workstation's clock, is a round time near the real one,
    // so that the queue's time can be set around it.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
    nv::QueueWatch watch;

    void SetUp() override
    {
        PollTest::SetUp();
        st.clock.set(QDateTime::fromMSecsSinceEpoch(nowMs));
    }
    // The queue directory's time, as a change at that moment leaves it.
    void queueTime(qint64 ms)
    {
        const struct timespec t[2] = {{time_t(ms / 1000), long(ms % 1000) * 1000000},
                                      {time_t(ms / 1000), long(ms % 1000) * 1000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(tmp.filePath("net/queue")).constData(), t, 0), 0);
    }
    // A message that arrives without moving the queue's time: another
    // change in the same tick as the one the last poll saw.
    void arriveUnseen(const char *name, qint64 queueMs)
    {
        queue(name, 2);
        queueTime(queueMs);
    }
    nv::PollResult poll(bool forced = false) { return nv::CheckForMsgs(st.ws, forced, watch); }
};

} // namespace

TEST_F(WatchedPollTest, NothingNewReadsOnlyTheQueuesTimeAndAnswersAsBefore)
{
    queue("BOB.m01", 1);
    queueTime(nowMs - 3600000);
    st.ui.minimized = true;
    st.ws.settings.AutoPopUp = false;
    EXPECT_TRUE(poll().show) << "urgent";
    st.files.resetCounts();
    const nv::PollResult again = poll();
    EXPECT_TRUE(again.found);
    EXPECT_TRUE(again.show) << "still urgent, from the last listing";
    EXPECT_EQ(st.files.getdents, 0) << "the queue is not listed";
    EXPECT_EQ(st.files.reads, 0) << "nor its files read";
    EXPECT_TRUE(QFile::exists(tmp.filePath("net/activity/BOB.dat"))) << "presence is stamped all the same";
}

TEST_F(WatchedPollTest, AChangeOfTheQueuesTimeIsListed)
{
    queueTime(nowMs - 3600000);
    EXPECT_FALSE(poll().found);
    queue("BOB.m01", 2); // a real change: the time moves on
    EXPECT_TRUE(poll().found);
    QFile::remove(tmp.filePath("net/queue/BOB.m01"));
    queueTime(nowMs - 1800000); // taken away by the Message Inbox
    EXPECT_FALSE(poll().found);
}

TEST_F(WatchedPollTest, ATimeWithinTheGranularityOfTheListingIsNotTrusted)
{
    struct Case {
        const char *what;
        qint64 queueAge;   // how long before the listing the queue last changed
        qint64 later;      // when the next poll comes
        bool forced, found;
    };
    // The queue's times below are whole seconds (a disk that may keep 2 s)
    // or have a fraction (a finer one).
    const Case cases[] = {
        {"changed in the tick of the listing", 1000, 10000, false, true},
        {"changed at the granularity", nv::QueueWatch::kCoarseGranularityMs, 10000, false, true},
        {"changed well before: trusted", 10000, 10000, false, false},
        {"a fine time, changed within its tick", nv::QueueWatch::kFineGranularityMs - 5, 10000, false, true},
        {"a fine time, changed a moment before: trusted", 1500, 10000, false, false},
        {"trusted, but a minute has gone", 10000, nv::QueueWatch::kListEveryMs, false, true},
        {"trusted, but the clock went back", 10000, -1000, false, true},
        {"trusted, but asked for", 10000, 10000, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(tmp.filePath("net/queue/BOB.m01"));
        watch = nv::QueueWatch();
        st.clock.set(QDateTime::fromMSecsSinceEpoch(nowMs));
        queueTime(nowMs - c.queueAge);
        ASSERT_FALSE(poll().found);
        arriveUnseen("BOB.m01", nowMs - c.queueAge);
        st.clock.set(QDateTime::fromMSecsSinceEpoch(nowMs + c.later));
        EXPECT_EQ(poll(c.forced).found, c.found);
    }
}

TEST_F(WatchedPollTest, AnotherUserOrQueueIsListedAfresh)
{
    queueTime(nowMs - 3600000);
    EXPECT_FALSE(poll().found);
    arriveUnseen("ANN.m01", nowMs - 3600000);
    st.ws.settings.UserName = "ANN";
    EXPECT_TRUE(poll().found);
}

TEST_F(WatchedPollTest, PresenceIsStampedOnceAMinuteOfTheStampsClock)
{
    queueTime(nowMs - 3600000);
    const QString stamp = tmp.filePath("net/activity/BOB.dat");
    qint64 stampedAt = nowMs;
    poll(); // stamps, and reads back the time the stamp got
    ASSERT_TRUE(QFile::exists(stamp));
    // Where the next minute begins by the stamp's clock, on ours (the stamp
    // takes the real time, ours is set by the test).
    const auto nextMinute = [&] {
        const qint64 offset = QFileInfo(stamp).lastModified().toMSecsSinceEpoch() - stampedAt;
        return (stampedAt + offset) / 60000 * 60000 + 60000 - offset;
    };
    struct Case {
        const char *what;
        qint64 after;    // ms after the next minute of the last stamp
        bool notBefore;  // but not before the last stamp (the real time may be late in its minute)
        bool stamps;
    };
    const Case cases[] = {
        {"the moment of the stamp", -60000, true, false},
        {"late in that minute", -1000, true, false},
        {"the stamp's clock has turned the minute", 1000, false, true},
        {"the moment of that stamp", -60000, true, false},
        {"the last moment of that minute", -1, true, false},
        {"the next", 0, false, true},
        {"our clock went back", -120000, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 at = c.notBefore ? std::max(stampedAt, nextMinute() + c.after) : nextMinute() + c.after;
        st.clock.set(QDateTime::fromMSecsSinceEpoch(at));
        st.files.resetCounts();
        EXPECT_FALSE(poll().found);
        EXPECT_EQ(st.files.utimenses, c.stamps ? 1 : 0);
        if (c.stamps)
            stampedAt = at;
        else
            EXPECT_EQ(st.files.lstats + st.files.stats, 1) << "the queue's time alone";
    }
    // A stamp taken away is made again with the next minute at the latest.
    ASSERT_TRUE(QFile::remove(stamp));
    st.clock.set(QDateTime::fromMSecsSinceEpoch(stampedAt + 60000));
    poll();
    EXPECT_TRUE(QFile::exists(stamp));
    // Without a watch, every poll stamps.
    st.files.resetCounts();
    nv::CheckForMsgs(st.ws, false);
    nv::CheckForMsgs(st.ws, false);
    EXPECT_EQ(st.files.utimenses, 2);
}
