/*
 * Tests how message files get their names and appear in a user's queue. Text files get random
 * decimal names ending in .tms. Queue info files take the lowest free two-digit number; the record
 * is written first and then linked under its final name. ScriptedRandom fixes the draws so names
 * are predictable. HookedFiles plays a competing sender by creating a file just before a link or
 * open, or fails writes with a chosen errno. Results are checked by reading the directory back and
 * comparing file contents.
 */
#include "store/naming.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "store/msg_info_rec.h"
#include "support/record_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>

using namespace nv;

namespace {

// Returns the queued draws in order, then repeats the last one.
class ScriptedRandom : public Random {
public:
    // At least one draw must be queued, since below reads the front or back of the deque.
    ScriptedRandom(std::initializer_list<std::uint32_t> v) : draws(v) {}
    std::uint32_t below(std::uint32_t bound) override
    {
        bounds.push_back(bound);
        // The last draw is never popped, so {11, 22, 33} returns 11, 22, 33, 33 and so on; the
        // bound is recorded but not applied.
        const std::uint32_t r = draws.size() > 1 ? draws.front() : draws.back();
        if (draws.size() > 1)
            draws.pop_front();
        return r;
    }
    std::deque<std::uint32_t> draws;
    std::vector<std::uint32_t> bounds;
};

// Runs a hook just before each link(), to play another sender that takes the
// name a moment earlier; can fail writes.
class HookedFiles : public Files {
public:
    // Called with the link target just before the real link; creating that file there makes the
    // link fail as though another sender won.
    std::function<void(const QByteArray &to)> beforeLink;
    // Called with the path just before each open, letting a case take a text file's name a moment
    // earlier.
    std::function<void(const QByteArray &path)> beforeOpen;
    // Nonzero makes every write fail with this errno; zero passes writes through.
    int failWritesWith = 0;

protected:
    // The hook runs first and the real link follows, so the outcome of a clash comes from the file
    // system itself.
    int sysLink(const QByteArray &from, const QByteArray &to) override
    {
        if (beforeLink)
            beforeLink(to);
        return Files::sysLink(from, to);
    }
    int sysOpen(const QByteArray &path, int flags, int mode) override
    {
        if (beforeOpen)
            beforeOpen(path);
        return Files::sysOpen(path, flags, mode);
    }
    long sysWrite(int fd, const char *data, unsigned long len) override
    {
        if (failWritesWith) {
            // errno is set before returning -1, the same way a failed system write leaves it.
            errno = failWritesWith;
            return -1;
        }
        return Files::sysWrite(fd, data, len);
    }
};

void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList listing(const QString &dir)
{
    // Only files are listed, hidden ones included, so any leftover file counts whatever its name.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class QueueTest : public ::testing::Test {
protected:
    QString q(const QString &name) const { return tmp.filePath(name); }
    void present(const QString &user, std::initializer_list<int> numbers)
    {
        // Each queue file holds "waiting N", so later reads show which ones were left untouched.
        for (int n : numbers)
            put(q(queueInfoName(user, n)), "waiting " + QByteArray::number(n));
    }
    QTemporaryDir tmp;
    HookedFiles files;
};

TMsgInfoRec sampleRec()
{
    TMsgInfoRec r;
    r.FromUser = "ANN";
    r.ToUser = "BOB";
    r.SentAt = "2008/02/24 09:05:00";
    r.TextFileName = "4711.tms";
    r.ToNames = "BOB;";
    return r;
}

} // namespace

// ---- NewMsgFileName -------------------------------------------------------------

TEST(NewMsgFileName, DecimalDrawBelowAHundredMillionPlusTms)
{
    QTemporaryDir tmp;
    Files files;
    struct Case {
        std::uint32_t draw;
        const char *name;
    };
    // The name is the draw in decimal without padding plus ".tms", and each call asks for exactly
    // one draw below 100000000, so a name has at most eight digits.
    for (const Case &c : {Case{0, "0.tms"}, Case{4711, "4711.tms"}, Case{99999999, "99999999.tms"},
                          Case{10000000, "10000000.tms"}}) {
        ScriptedRandom rnd{c.draw};
        EXPECT_EQ(NewMsgFileName(rnd, files, tmp.path()), c.name);
        EXPECT_EQ(rnd.bounds, std::vector<std::uint32_t>{100000000u});
    }
    ScriptedRandom four{1234};
    // "1234.tms" is 8 characters; eight-digit zero padding would make 12, so this rules padding
    // out.
    EXPECT_LT(NewMsgFileName(four, files, tmp.path()).size(), 12);
}

TEST(NewMsgFileName, DrawsAgainWhileTheNameExists)
{
    QTemporaryDir tmp;
    Files files;
    put(tmp.filePath("11.tms"), "x");
    put(tmp.filePath("22.tms"), "x");
    // 11 and 22 exist, so three draws are made and 33, the first free one, is used.
    ScriptedRandom rnd{11, 22, 33};
    EXPECT_EQ(NewMsgFileName(rnd, files, tmp.path()), "33.tms");
    EXPECT_EQ(rnd.bounds.size(), 3u);
}

TEST(NewMsgFileName, EndsAgainstAGeneratorStuckOnATakenName)
{
    QTemporaryDir tmp;
    Files files;
    put(tmp.filePath("5.tms"), "x");
    ScriptedRandom rnd{5};
    // A generator stuck on a taken name ends the search, returning that name without writing to
    // it.
    EXPECT_EQ(NewMsgFileName(rnd, files, tmp.path()), "5.tms");
    EXPECT_EQ(get(tmp.filePath("5.tms")), "x");
}

// ---- QueueFileName -----------------------------------------------------------------

TEST_F(QueueTest, NamesAreUserDotMAndTwoDigits)
{
    // The number is always two digits, zero-padded.
    EXPECT_EQ(queueInfoName("BOB", 1), "BOB.m01");
    EXPECT_EQ(queueInfoName("BOB", 9), "BOB.m09");
    EXPECT_EQ(queueInfoName("BOB", 10), "BOB.m10");
    EXPECT_EQ(queueInfoName("BOB", 99), "BOB.m99");
}

TEST_F(QueueTest, FirstFreeNumber)
{
    EXPECT_EQ(QueueFileName(files, tmp.path(), "BOB"), q("BOB.m01"));
    present("BOB", {1, 2, 3});
    EXPECT_EQ(QueueFileName(files, tmp.path(), "BOB"), q("BOB.m04"));
}

TEST_F(QueueTest, GapIsFilledFirst)
{
    present("BOB", {2});
    EXPECT_EQ(QueueFileName(files, tmp.path(), "BOB"), q("BOB.m01"));
    // With 1 to 9 and 11 taken, 10 is chosen: the search climbs from 1 rather than going past the
    // highest.
    present("BOB", {1, 3, 4, 5, 6, 7, 8, 9, 11});
    EXPECT_EQ(QueueFileName(files, tmp.path(), "BOB"), q("BOB.m10"));
}

TEST_F(QueueTest, OtherUsersFilesDoNotCount)
{
    present("BOBBY", {1});
    present("ANN", {1, 2});
    // BOBBY.m01 and ANN's files are other queues and do not affect BOB's numbers.
    EXPECT_EQ(QueueFileName(files, tmp.path(), "BOB"), q("BOB.m01"));
}

TEST_F(QueueTest, NamesThatDifferOnlyInCaseShareTheirNumbers)
{
    // On a file server that tells letter case apart, "bob" and "BOB" are
    // still one queue: the search that lists it ignores case.
    present("bob", {1, 2});
    present("Bob", {4});
    // bob.m01, bob.m02 and Bob.m04 all count for BOB, so 3 is first free; the next write skips
    // Bob.m04 and takes 5; after bOB fills 6 to 99, all 99 numbers are taken whatever the case, so
    // the queue is full.
    EXPECT_EQ(QueueFileName(files, tmp.path(), "BOB"), q("BOB.m03"));
    EXPECT_EQ(WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec()).path, q("BOB.m03"));
    EXPECT_EQ(WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec()).path, q("BOB.m05"));
    for (int n = 6; n <= 99; ++n)
        present("bOB", {n});
    const QueuePublish full = WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec());
    EXPECT_EQ(full.status, QueuePublish::QueueFull);
    EXPECT_EQ(listing(tmp.path()).size(), 99) << "never more than 99 waiting";
}

TEST_F(QueueTest, ASendToManyTakesTheNumbersFromOneListingAsEachSearchWould)
{
    // The first recipient is searched alone; the second's question lists
    // the queue once for everyone after it, letter case ignored as before.
    present("bob", {1, 2});
    present("Bob", {4});
    present("carol", {1});
    present("ANNE", {1}); // not ANN's
    // Trace: DAVE has nothing and gets 01; BOB's 1, 2 and 4 give 03; carol.m01 gives CAROL 02;
    // ANNE.m01 is not ANN's, so ANN gets 01; EVE gets 01.
    QueueNumbers numbers(files, tmp.path());
    const QStringList users = {"DAVE", "BOB", "CAROL", "ANN", "EVE"};
    const QStringList expected = {"DAVE.m01", "BOB.m03", "CAROL.m02", "ANN.m01", "EVE.m01"};
    for (qsizetype i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(users[i].toStdString());
        PreparedInfoFile prepared;
        ASSERT_EQ(PrepareQueueInfoFile(files, tmp.path(), users[i], sampleRec(), Sync::Now, &prepared, &numbers).status,
                  QueuePublish::Published);
        // Each recipient is prepared and then published before the next one, so every published
        // name is already taken by the time the next number is chosen.
        EXPECT_EQ(PublishQueueInfoFile(files, tmp.path(), prepared).path, q(expected[i]));
    }
}

TEST_F(QueueTest, FullQueueGivesEmpty)
{
    for (int n = 1; n <= 99; ++n)
        present("BOB", {n});
    // A full queue gives an empty string rather than a path.
    EXPECT_EQ(QueueFileName(files, tmp.path(), "BOB"), "");
}

TEST_F(QueueTest, UserIsCutAtNul)
{
    present("BOB", {1});
    // The user is cut at the NUL to "BOB", and with BOB.m01 present the result is m02.
    EXPECT_EQ(QueueFileName(files, tmp.path(), QString("BOB") + QChar(0) + "junk"), q("BOB.m02"));
}

TEST_F(QueueTest, UserThatCannotNameAFileGivesEmpty)
{
    for (const QString &u : {QString(), QString(QChar(0)) + "BOB", QString("../BOB"), QString("a\\b"), QString("B*"),
                             QString("B?B"), QString("..")}) {
        SCOPED_TRACE(u.toStdString());
        // Each of these names fails the file-name rule, so no path is built for any of them.
        EXPECT_EQ(QueueFileName(files, tmp.path(), u), "");
    }
}

// ---- WriteQueueInfoFile ----------------------------------------------------------

TEST_F(QueueTest, PublishesTheRecordUnderTheFirstFreeNumber)
{
    present("BOB", {1, 2});
    const QueuePublish p = WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec());
    EXPECT_EQ(p.status, QueuePublish::Published);
    EXPECT_EQ(p.path, q("BOB.m03"));
    MsgInfo28 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.textFileName = "4711.tms";
    f.toNames = "BOB;";
    // The file holds the record in the 28-byte-layout form built by msgInfo28, byte for byte.
    EXPECT_EQ(get(q("BOB.m03")), msgInfo28(f).bytes());
    // Nothing else is left behind (no temporary file).
    EXPECT_EQ(listing(tmp.path()), QStringList({"BOB.m01", "BOB.m02", "BOB.m03"}));
}

TEST_F(QueueTest, ClashWithAnotherSenderMovesToTheNextNumber)
{
    // Another sender creates BOB.m01 and BOB.m02 just before our link.
    int clashes = 0;
    // The hook takes each target before our first two links, so each link meets an existing file
    // and the writer moves on, landing on 3 with the other two untouched.
    files.beforeLink = [&](const QByteArray &to) {
        if (clashes < 2) {
            ++clashes;
            put(QFile::decodeName(to), "other sender");
        }
    };
    const QueuePublish p = WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec());
    EXPECT_EQ(p.status, QueuePublish::Published);
    EXPECT_EQ(p.path, q("BOB.m03"));
    EXPECT_EQ(get(q("BOB.m01")), "other sender");
    EXPECT_EQ(get(q("BOB.m02")), "other sender");
    EXPECT_EQ(get(q("BOB.m03")), encodeMsgInfoRec(sampleRec()));
    EXPECT_EQ(listing(tmp.path()).size(), 3);
}

TEST_F(QueueTest, FullQueueReplacesNothing)
{
    for (int n = 1; n <= 99; ++n)
        present("BOB", {n});
    const QueuePublish p = WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec());
    EXPECT_EQ(p.status, QueuePublish::QueueFull);
    EXPECT_EQ(p.path, "");
    for (int n = 1; n <= 99; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(get(q(queueInfoName("BOB", n))), "waiting " + QByteArray::number(n));
    }
    EXPECT_EQ(listing(tmp.path()).size(), 99);
}

TEST_F(QueueTest, QueueFilledByOthersMeanwhileReplacesNothing)
{
    present("BOB", {1});
    // Every target is taken just before our link, so numbers 2 to 99 go one by one until none is
    // left; the result is QueueFull with exactly 99 files and none of them ours.
    files.beforeLink = [&](const QByteArray &to) { put(QFile::decodeName(to), "other sender"); };
    const QueuePublish p = WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec());
    EXPECT_EQ(p.status, QueuePublish::QueueFull);
    EXPECT_EQ(get(q("BOB.m01")), "waiting 1");
    for (int n = 2; n <= 99; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(get(q(queueInfoName("BOB", n))), "other sender");
    }
    EXPECT_EQ(listing(tmp.path()).size(), 99);
}

TEST_F(QueueTest, FailedWriteIsReportedAndLeavesNoFile)
{
    // The reported path is the number that would have been used, the errno is kept, and the
    // temporary file is removed so the directory ends up empty.
    files.failWritesWith = ENOSPC;
    const QueuePublish p = WriteQueueInfoFile(files, tmp.path(), "BOB", sampleRec());
    EXPECT_EQ(p.status, QueuePublish::Failed);
    EXPECT_EQ(p.path, q("BOB.m01"));
    EXPECT_EQ(p.error.code, ENOSPC);
    EXPECT_TRUE(listing(tmp.path()).isEmpty());
}

TEST_F(QueueTest, MissingQueueDirectoryFails)
{
    const QueuePublish p = WriteQueueInfoFile(files, q("no-such-dir"), "BOB", sampleRec());
    EXPECT_EQ(p.status, QueuePublish::Failed);
    EXPECT_EQ(p.error.code, ENOENT);
}

TEST_F(QueueTest, UnusableUserNameFailsWithoutWriting)
{
    // EINVAL comes before any write, and nothing appears outside the queue directory.
    const QueuePublish p = WriteQueueInfoFile(files, tmp.path(), "../BOB", sampleRec());
    EXPECT_EQ(p.status, QueuePublish::Failed);
    EXPECT_EQ(p.error.code, EINVAL);
    EXPECT_TRUE(listing(tmp.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(tmp.filePath("../BOB.m01")));
}

TEST_F(QueueTest, PreparedRecordShowsUnderItsFinalNameOnlyWhenPublished)
{
    present("BOB", {1});
    PreparedInfoFile prepared;
    // Deferred preparing chooses number 2 and writes the record to a temporary file; a search for
    // BOB.m* still shows only m01, yet the listing holds two files.
    const QueuePublish p = PrepareQueueInfoFile(files, tmp.path(), "BOB", sampleRec(), Sync::Deferred, &prepared);
    EXPECT_EQ(p.status, QueuePublish::Published);
    EXPECT_EQ(p.path, q("BOB.m02"));
    EXPECT_EQ(files.find(tmp.path(), "BOB.m*"), QStringList({"BOB.m01"})) << "a poller sees nothing new yet";
    EXPECT_EQ(listing(tmp.path()).size(), 2);

    // If the number is taken after preparing, publishing moves on to the next free one instead of
    // replacing it.
    put(q("BOB.m02"), "other sender"); // taken meanwhile
    const QueuePublish pub = PublishQueueInfoFile(files, tmp.path(), prepared);
    EXPECT_EQ(pub.status, QueuePublish::Published);
    EXPECT_EQ(pub.path, q("BOB.m03"));
    EXPECT_EQ(get(q("BOB.m02")), "other sender");
    EXPECT_EQ(get(q("BOB.m03")), encodeMsgInfoRec(sampleRec()));
    EXPECT_EQ(listing(tmp.path()), QStringList({"BOB.m01", "BOB.m02", "BOB.m03"})) << "the temporary file is gone";
}

TEST_F(QueueTest, PreparingForAFullQueueWritesNothing)
{
    for (int n = 1; n <= 99; ++n)
        present("BOB", {n});
    PreparedInfoFile prepared;
    // Fullness is checked before anything is written, so no temporary file appears.
    EXPECT_EQ(PrepareQueueInfoFile(files, tmp.path(), "BOB", sampleRec(), Sync::Deferred, &prepared).status,
              QueuePublish::QueueFull);
    EXPECT_EQ(listing(tmp.path()).size(), 99);
}

// ---- message text files -------------------------------------------------------------

TEST(TextFileBytes, LinesEndedByCrLfInWindows1252)
{
    // Every line, the last included, ends in CR LF, and non-ASCII characters become single
    // Windows-1252 bytes; an empty list gives no bytes at all.
    EXPECT_EQ(textFileBytes({"Hello", "", QString::fromUtf8("Grüße €5")}),
              QByteArray("Hello\r\n\r\nGr\xfc\xdf" "e \x80" "5\r\n"));
    EXPECT_EQ(textFileBytes({}), QByteArray());
}

TEST_F(QueueTest, NewTextFileIsCreatedUnderAFreshName)
{
    put(q("11.tms"), "taken");
    // 11 is taken, so the second draw, 42, is used; name is the bare name and path the full one.
    ScriptedRandom rnd{11, 42};
    const NewTextFile t = CreateNewTextFile(rnd, files, tmp.path(), "body\r\n");
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.name, "42.tms");
    EXPECT_EQ(t.path, q("42.tms"));
    EXPECT_EQ(get(q("42.tms")), "body\r\n");
    EXPECT_EQ(get(q("11.tms")), "taken");
}

TEST_F(QueueTest, NewTextFileDrawsAgainWhenTheNameIsTakenMeanwhile)
{
    ScriptedRandom rnd{7, 8};
    bool raced = false;
    // 7.tms is created just before it is opened; the open refuses the existing file, a new draw
    // gives 8, and the other file is kept.
    files.beforeOpen = [&](const QByteArray &path) {
        if (!raced && path.endsWith("/7.tms")) {
            raced = true;
            put(QFile::decodeName(path), "other sender");
        }
    };
    const NewTextFile t = CreateNewTextFile(rnd, files, tmp.path(), "mine");
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.name, "8.tms");
    EXPECT_EQ(get(q("7.tms")), "other sender");
    EXPECT_EQ(get(q("8.tms")), "mine");
}

TEST_F(QueueTest, NewTextFileFailureIsReportedAndLeavesNoFile)
{
    // A failed write reports its errno and leaves no partial file behind.
    files.failWritesWith = EIO;
    ScriptedRandom rnd{9};
    const NewTextFile t = CreateNewTextFile(rnd, files, tmp.path(), "body");
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.error.code, EIO);
    EXPECT_TRUE(listing(tmp.path()).isEmpty());
}

TEST_F(QueueTest, NewTextFileGivesUpAgainstAStuckGenerator)
{
    put(q("3.tms"), "taken");
    // Against a generator stuck on a taken name, creation gives up with EEXIST and leaves the
    // existing file unchanged.
    ScriptedRandom rnd{3};
    const NewTextFile t = CreateNewTextFile(rnd, files, tmp.path(), "body");
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.error.code, EEXIST);
    EXPECT_EQ(get(q("3.tms")), "taken");
}
