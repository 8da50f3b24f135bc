/*
 * Tests how a user's presence on the network is recorded and detected. StampActivityFile marks the
 * station's own user ("ANN") active through a file under the server directory's activity folder.
 * UserLoggedIn and UsersLoggedIn decide from such a file's modification time, read against the
 * station clock, whether a user counts as logged in. The fixture gives each test a fresh temporary
 * tree and a Station over it. The tests set the clock with st.clock and read reported messages
 * from st.ui.boxes.
 */
#include "mainwin/presence.h"
#include "support/workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

// Gives each test its own temporary directory. The Station's network and local directories live
// inside it, so the test files never outlive the test.
class PresenceTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Declared after tmp so that tmp is built first; the Station's paths are taken from it.
    Station st{tmp.filePath("net"), tmp.filePath("local"), "ANN"};

    // Makes an empty activity file for a user and sets its access and modification times to t with
    // utime. Presence can then be tested at any chosen moment without waiting for the real clock.
    void stampAt(const QString &user, const QDateTime &t)
    {
        QDir().mkpath(tmp.filePath("net/activity"));
        const QString path = tmp.filePath("net/activity/" + user + ".dat");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        struct utimbuf times;
        // utime takes whole seconds since the epoch, so any fraction of a second in t is dropped.
        times.actime = times.modtime = static_cast<time_t>(t.toSecsSinceEpoch());
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
};

QDateTime at(int day, int h, int m, int s) { return QDateTime(QDate(2008, 2, day), QTime(h, m, s)); }

} // namespace

TEST_F(PresenceTest, StampWritesXXAndCreatesTheDirectory)
{
    nv::StampActivityFile(st.ws);
    QFile f(tmp.filePath("net/activity/ANN.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "XX");
    EXPECT_TRUE(st.ui.boxes.empty());
    // The stamp carries the real current time, so the station clock is set to now before the
    // check; otherwise its earlier setting could put the stamp out of range.
    st.clock.set(QDateTime::currentDateTime());
    EXPECT_TRUE(nv::UserLoggedIn(st.ws, "ANN"));
}

TEST_F(PresenceTest, LoggedInWithinOneClockMinute)
{
    struct Case { QDateTime stamp, now; bool in; };
    // The rows expect a user to count as logged in when the stamp falls no more than a minute
    // behind or ahead of now. For example, 10:04:59 against 10:05:30 is in, but 10:03:10 against
    // 10:05:00 is out. A stamp at 10:06:50 against 10:05:00 is still in, while 10:07:00 is not.
    const Case cases[] = {
        {at(24, 10, 4, 59), at(24, 10, 5, 30), true},
        {at(24, 10, 3, 10), at(24, 10, 5, 0), false},
        {at(24, 10, 59, 50), at(24, 11, 0, 5), true},  // the hour rolls over like any minute
        {at(24, 23, 59, 50), at(25, 0, 0, 5), true},   // and so does the day
        {at(24, 10, 6, 50), at(24, 10, 5, 0), true},   // a server clock up to a minute ahead of ours
        {at(24, 10, 7, 0), at(24, 10, 5, 0), false},   // further ahead: a wrong clock, not a user
        {at(26, 9, 0, 0), at(24, 10, 5, 0), false},    // days ahead
        {at(23, 10, 5, 0), at(24, 10, 5, 0), false},
    };
    for (const Case &c : cases) {
        // The pointer difference gives the row's index in cases, so a failing row can be found in
        // the output.
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        stampAt("BOB", c.stamp);
        st.clock.set(c.now);
        EXPECT_EQ(nv::UserLoggedIn(st.ws, "BOB"), c.in) << c.stamp.toString().toStdString() << " -> "
                                                         << c.now.toString().toStdString();
    }
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(PresenceTest, MissingOrUnsafeNamesAreNotLoggedInAndSayNothing)
{
    stampAt("BOB", st.clock.now());
    // Each name is either missing or holds a path separator, "..", or a wildcard. Each is expected
    // to give false without a message box, even though BOB's stamp exists.
    for (const char *user : {"CAROL", "../net/activity/BOB", "a/b", "a\\b", "..", "B*", "B?B"}) {
        SCOPED_TRACE(user);
        EXPECT_FALSE(nv::UserLoggedIn(st.ws, user));
    }
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(PresenceTest, AnActivityDirectoryThatCannotBeMadeIsReported)
{
    // A file where the network directory should be.
    QFile blocker(tmp.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where the server directory should be, so the activity directory below
    // it cannot be made.
    st.ws.ServerDir = tmp.filePath("blocked");
    nv::StampActivityFile(st.ws);
    EXPECT_FALSE(nv::UserLoggedIn(st.ws, "BOB"));
    // The first message is expected from StampActivityFile and the second from UserLoggedIn. Each
    // carries its own error number.
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Error 0029: Unable to create User Activity directory!",
                                                    "Error 0019: Unable to create User Activity directory!"}));
}

TEST_F(PresenceTest, AnUnwritableActivityFileIsReported)
{
    QDir().mkpath(tmp.filePath("net/activity/ANN.dat")); // a directory in the file's place
    nv::StampActivityFile(st.ws);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].text, "Error encountered in NvMainForm.StampActivityFile(): Unable to write activity file: \"" +
                                       tmp.filePath("net/activity/ANN.dat") + "\".");
    EXPECT_EQ(st.ui.boxes[0].kind, nv::MsgKind::Plain);
}

TEST_F(PresenceTest, TheStampNeverRewritesTheFileNorFollowsALink)
{
    // An older client's stamp stays as it is; only its time moves on.
    const QString stamp = tmp.filePath("net/activity/ANN.dat");
    QDir().mkpath(tmp.filePath("net/activity"));
    {
        QFile f(stamp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("XX and more");
    }
    struct utimbuf old;
    old.actime = old.modtime = static_cast<time_t>(at(24, 9, 0, 0).toSecsSinceEpoch());
    ASSERT_EQ(::utime(QFile::encodeName(stamp).constData(), &old), 0);
    // Clearing the counters first lets the writes check below count only what StampActivityFile
    // itself does.
    st.files.resetCounts();
    nv::StampActivityFile(st.ws);
    EXPECT_TRUE(st.ui.boxes.empty());
    QFile f(stamp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "XX and more");
    // Zero writes: only the file's time is updated. That is why the contents stay "XX and more"
    // and are not replaced by "XX".
    EXPECT_EQ(st.files.writes, 0);
    st.clock.set(QDateTime::currentDateTime());
    EXPECT_TRUE(nv::UserLoggedIn(st.ws, "ANN"));

    // Someone else's file behind a link is left alone, and the stamp is reported.
    const QString other = tmp.filePath("private.txt");
    {
        QFile p(other);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write("private");
    }
    ASSERT_TRUE(QFile::remove(tmp.filePath("net/activity/ANN.dat")));
    // Replaces the stamp with a symbolic link to a file outside the activity folder. The checks
    // then expect the linked file to keep its contents and the link not to count as a stamp.
    ASSERT_TRUE(QFile::link(other, tmp.filePath("net/activity/ANN.dat")));
    nv::StampActivityFile(st.ws);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].text, "Error encountered in NvMainForm.StampActivityFile(): Unable to write activity file: \"" +
                                       tmp.filePath("net/activity/ANN.dat") + "\".");
    QFile p(other);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.readAll(), "private");
    EXPECT_FALSE(nv::UserLoggedIn(st.ws, "ANN")) << "a link is no stamp";
}

TEST_F(PresenceTest, ManyUsersAtOnceAgreeWithOneAtATime)
{
    st.clock.set(at(24, 10, 5, 30));
    stampAt("BOB", at(24, 10, 4, 59));   // in
    stampAt("CAROL", at(24, 10, 3, 10)); // out: two minutes
    stampAt("dave", at(24, 10, 5, 0));   // in, as DAVE too: the file servers match names ignoring case
    stampAt("HANK", at(25, 10, 5, 0));   // out: a day ahead is a wrong clock
    QDir().mkpath(tmp.filePath("net/activity/ERIC.dat")); // a directory is no stamp
    ASSERT_TRUE(QFile::link(tmp.filePath("net/activity/BOB.dat"), tmp.filePath("net/activity/FRED.dat"))); // nor a link
    const QStringList users = {"BOB", "CAROL", "dave", "DAVE", "ERIC", "FRED", "GINA", "../activity/BOB", "B*", "HANK"};
    std::vector<bool> one;
    for (const QString &u : users)
        one.push_back(nv::UserLoggedIn(st.ws, u) || (u == "DAVE" && nv::UserLoggedIn(st.ws, "dave")));
    EXPECT_EQ(nv::UsersLoggedIn(st.ws, users), one);
    // Only BOB, dave and DAVE are in. CAROL is two minutes old, HANK is a day ahead, ERIC is a
    // directory, FRED is a link, GINA has no file, and the last two names are unsafe.
    EXPECT_EQ(one, (std::vector<bool>{true, false, true, true, false, false, false, false, false, false}));
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(PresenceTest, ManyUsersAnswerAsEachOneAndTheDirectoryIsLookedUpOnce)
{
    const QDateTime now = at(24, 10, 5, 30);
    st.clock.set(now);
    stampAt("ANN", at(24, 10, 4, 59));
    stampAt("BOB", at(24, 10, 3, 10));
    stampAt("CARL", at(24, 10, 5, 0));
    stampAt("DORA", at(24, 10, 6, 0));  // a server clock a little ahead
    stampAt("B*", at(24, 10, 5, 0));
    QDir().mkdir(tmp.filePath("net/activity/EVE.dat")); // not a file
    ASSERT_TRUE(QFile::link(tmp.filePath("net/activity/ANN.dat"), tmp.filePath("net/activity/FRED.dat")));
    // The empty name at the end is expected to give false, like the unsafe names.
    const QStringList users = {"ANN", "BOB", "CARL", "DORA", "EVE", "FRED", "GUS", "B*", "../net/activity/ANN", ""};
    const std::vector<bool> expected = {true, false, true, true, false, false, false, false, false, false};

    EXPECT_EQ(nv::UsersLoggedIn(st.ws, users), expected);
    // Users who all have their stamp: no listing.
    st.files.resetCounts();
    EXPECT_EQ(nv::UsersLoggedIn(st.ws, {"ANN", "BOB", "CARL", "DORA"}), (std::vector<bool>{true, false, true, true}));
    // Four names that all have a stamp should cost one check of the activity directory plus one
    // lookup per name, so 1 + 4 = 5.
    EXPECT_EQ(st.files.lstats + st.files.stats, 1 + 4) << "the directory once checked and opened, then one look "
                                                          "per name";
    // Asks each name again one at a time; the answers must match the batch result.
    for (qsizetype i = 0; i < users.size(); ++i)
        EXPECT_EQ(nv::UserLoggedIn(st.ws, users[i]), expected[size_t(i)]) << users[i].toStdString();
    EXPECT_TRUE(st.ui.boxes.empty());
}
