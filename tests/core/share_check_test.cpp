// norvane-cli check on a hostile share: every planted item is found, and
// --repair removes our own stale leftovers and nothing else.
#include "store/msg_info_rec.h"
#include "store/share_check.h"
#include "support/cli_runner.h"
#include "support/faulty_files.h"
#include "support/planted_files.h"
#include "support/record_builder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// Ages are in seconds, as planted::age takes them.
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

// One JSON finding line, reduced to what the tests compare; its path is the map key.
struct Found {
    QString kind;
    bool removable = false;
    bool removed = false;
};

class ShareCheckTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString net = tmp.filePath("net");
    QString queue = tmp.filePath("net/queue");
    QString activity = tmp.filePath("net/activity");
    QString mailbox = tmp.filePath("local/mailbox");
    // This file lies outside the share, and the planted links point at it. The test ends by
    // checking that its contents are unchanged.
    QString secret = tmp.filePath("home/bob/private.txt");

    void SetUp() override
    {
        for (const QString &d : {queue, activity, mailbox})
            QDir().mkpath(d);
        planted::file(secret, "salary: 100000");
    }
    // Passes the name as raw bytes, as it was planted in the test.
    void TearDown() override { planted::removeRawName(queue, "BOB.m\xff"); }

    static QByteArray record(const QByteArray &to, const QByteArray &textFile)
    {
        // Builds a format 2.8 info record that names textFile. The recipient also appears as a
        // list with a trailing semicolon.
        return msgInfo28({"2.8", "ANN", to, "2008/02/24 09:05:00", 2, 2, textFile, to + ";", "", ""});
    }
    // By default a file is aged one day.
    void file(const QString &path, const QByteArray &data, qint64 age = kDay)
    {
        planted::file(path, data);
        planted::age(path, age);
    }

    // The findings by path, from one run of the command.
    std::map<QString, Found> check(const QStringList &more, int *rc)
    {
        // Runs the command-line tool in its own process. check always targets net, and more adds
        // --local or --repair.
        const CliRun r = runCli(QStringList{"check", "--server", net} + more);
        *rc = r.rc;
        std::map<QString, Found> out;
        // Output holds one JSON object per line. Each object must parse to a non-empty object with
        // a non-empty detail. A later line for the same path replaces an earlier one in the map.
        for (const QString &line : QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts)) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            EXPECT_FALSE(o.isEmpty()) << line.toStdString();
            EXPECT_FALSE(o.value("detail").toString().isEmpty()) << line.toStdString();
            out[o.value("path").toString()] = {o.value("kind").toString(), o.value("removable").toBool(),
                                               o.value("removed").toBool()};
        }
        return out;
    }
};

} // namespace

TEST_F(ShareCheckTest, FindsEveryPlantedItemAndRepairRemovesOnlyOurStaleLeftovers)
{
    // Planted by a stranger.
    planted::link(secret, queue + "/BOB.m01");
    planted::fifo(queue + "/BOB.m02");
    planted::sparse(queue + "/BOB.m03", qint64(1) << 30, record("BOB", "3.tms")); // a record, then 1 GB of holes
    // 300 << 20 bytes is 300 MB of apparent size, so this text file is oversized as well.
    planted::sparse(queue + "/3.tms", qint64(300) << 20, "Big\r\n");
    // Reported as badName, with the byte written as \xFF in the path (see expected).
    planted::rawName(queue, "BOB.m\xff", record("BOB", "3.tms"));
    file(queue + "/ANN.m01", QByteArray("\x03" "2.8", 4) + QByteArray(96, 'x')); // a current record cut short
    file(queue + "/readme.txt", "hello");
    QDir().mkpath(queue + "/sub");
    planted::link(secret, activity + "/BOB.dat");
    planted::link(secret, net + "/users.dat");
    file(mailbox + "/BROKEN.mbx", QByteArray(1000, '\xff'));
    // One user's queue numbered past 99 (names that differ in case).
    for (int n = 1; n <= 99; ++n)
        file(queue + QString("/CAROL.m%1").arg(n, 2, 10, QChar('0')), record("CAROL", "20.tms"));
    // The lower-case name belongs to the same user, which brings the queue to 99 + 1 = 100 files.
    // The queue itself is then reported as overfullQueue.
    file(queue + "/carol.m01", record("CAROL", "20.tms"));
    // Left by our own writers that stopped, and what is still being written.
    file(queue + "/ANN.m02", record("ANN", "20.tms"));
    file(queue + "/20.tms", "named\r\n", 30 * kDay);
    // The temporary files are 2 hours, 5 minutes and 5 seconds old. The first is removable, the
    // second is reported but not removable, and the third is not reported at all.
    file(queue + "/~t7_0badf00d_1.tmq", "partial", 2 * kHour);
    file(queue + "/~t7_0badf00d_2.tmq", "partial", 5 * 60);
    file(queue + "/~t7_0badf00d_3.tmq", "in flight", 5);
    // A directory with a temporary name, 3 hours old, is a removable temporary.
    QDir().mkpath(queue + "/~lCAROL.m01.tmq");
    planted::age(queue + "/~lCAROL.m01.tmq", 3 * kHour);
    // Unnamed texts of 8 days are removable, while those of 2 days are reported only.
    file(queue + "/4711.tms", "orphan\r\n", 8 * kDay);
    file(queue + "/4712.tms", "young orphan\r\n", 2 * kDay);
    file(mailbox + "/~t9_0badf00d_1.tmq", "partial", 2 * kHour);
    // Even at 30 days, an unnamed text in the local mailbox is reported but not removable.
    file(mailbox + "/77.tms", "kept\r\n", 30 * kDay);
    // An ordinary activity file is no finding.
    file(activity + "/ANN.dat", "XX");

    const std::map<QString, std::pair<QString, bool>> expected = {
        {queue + "/BOB.m01", {"link", false}},
        {queue + "/BOB.m02", {"special", false}},
        {queue + "/BOB.m03", {"oversized", false}},
        {queue + "/3.tms", {"oversized", false}},
        {queue + "/BOB.m\\xFF", {"badName", false}},
        {queue + "/ANN.m01", {"damaged", false}},
        {queue + "/readme.txt", {"foreign", false}},
        {queue + "/sub", {"directory", false}},
        {queue, {"overfullQueue", false}},
        {queue + "/~t7_0badf00d_1.tmq", {"temporary", true}},
        {queue + "/~t7_0badf00d_2.tmq", {"temporary", false}},
        {queue + "/~lCAROL.m01.tmq", {"temporary", true}},
        {queue + "/4711.tms", {"unnamedText", true}},
        {queue + "/4712.tms", {"unnamedText", false}},
        {activity + "/BOB.dat", {"link", false}},
        {net + "/users.dat", {"link", false}},
        {mailbox + "/BROKEN.mbx", {"damaged", false}},
        {mailbox + "/~t9_0badf00d_1.tmq", {"temporary", true}},
        {mailbox + "/77.tms", {"unnamedText", false}},
    };
    // Starts at -1, so a run that never set rc would show.
    int rc = -1;
    const auto found = check({"--local", tmp.filePath("local")}, &rc);
    // rc is 1 when there is any finding.
    EXPECT_EQ(rc, 1);
    for (const auto &[path, want] : expected) {
        SCOPED_TRACE(path.toStdString());
        const auto it = found.find(path);
        ASSERT_NE(it, found.end()) << path.toStdString() << " not found";
        EXPECT_EQ(it->second.kind, want.first);
        EXPECT_EQ(it->second.removable, want.second);
    }
    // Equal sizes mean no other path was reported: not the 5-second temporary, the named 20.tms,
    // the valid record, or the ordinary activity file.
    EXPECT_EQ(found.size(), expected.size()) << "nothing else is a finding";

    const auto repaired = check({"--local", tmp.filePath("local"), "--repair"}, &rc);
    EXPECT_EQ(rc, 1) << "what is not ours stays";
    for (const auto &[path, want] : expected) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(repaired.at(path).removed, want.second);
        // A path should still be present exactly when it was not removable. isLink covers the
        // planted links. The escaped raw name is not a real path, so it counts as present here and
        // is checked by rawNameExists below.
        EXPECT_EQ(QFileInfo::exists(path) || planted::isLink(path) || path.contains("\\xFF"), !want.second);
    }
    EXPECT_TRUE(planted::rawNameExists(queue, "BOB.m\xff"));
    EXPECT_TRUE(QFileInfo::exists(queue + "/~t7_0badf00d_3.tmq"));
    EXPECT_TRUE(QFileInfo::exists(queue + "/20.tms"));
    // The secret's contents are unchanged after repair, although links to it were planted in the
    // share.
    EXPECT_EQ(planted::contents(secret), "salary: 100000");

    // Checked again, what the repair removed is gone and the rest is found as before.
    const auto after = check({"--local", tmp.filePath("local")}, &rc);
    // Still 1, because the findings that are not removable remain.
    EXPECT_EQ(rc, 1);
    for (const auto &[path, want] : expected)
        EXPECT_EQ(after.count(path), want.second ? 0u : 1u) << path.toStdString();
}

TEST_F(ShareCheckTest, ACleanShareAndWhatIsStillBeingWrittenAreNoFindings)
{
    // A record with the text it names, a temporary 5 seconds old, and an unnamed text 5 seconds
    // old whose info file may still follow. An ordinary activity file and a users.dat of 45 bytes
    // complete a share with no findings.
    file(queue + "/BOB.m01", record("BOB", "1.tms"));
    file(queue + "/1.tms", "Hi\r\n", 30 * kDay);
    file(queue + "/~t7_0badf00d_1.tmq", "in flight", 5);
    file(queue + "/2.tms", "its info file comes next", 5);
    file(activity + "/BOB.dat", "XX");
    file(net + "/users.dat", QByteArray(45, 'u'));
    int rc = -1;
    EXPECT_TRUE(check({"--local", tmp.filePath("local")}, &rc).empty());
    EXPECT_EQ(rc, 0);
    // --repair without --local checks only the share and still finds nothing.
    EXPECT_TRUE(check({"--repair"}, &rc).empty());
    EXPECT_EQ(rc, 0);
    // Repair left the file still being written in place.
    EXPECT_TRUE(QFileInfo::exists(queue + "/~t7_0badf00d_1.tmq"));
}

TEST_F(ShareCheckTest, AnInfoFileThatCannotBeReadNowKeepsEveryOldText)
{
    // A read error of the moment: the file may name any text file.
    file(queue + "/BOB.m01", record("BOB", "1.tms"));
    file(queue + "/1.tms", "Hi\r\n", 30 * kDay);
    FaultyFiles files;
    // Only this info file fails to read, through FaultyFiles; the file on disk is a valid record.
    files.unreadable.append(QFile::encodeName(queue + "/BOB.m01"));
    const QDateTime now = QDateTime::currentDateTime();
    const auto findings = nv::CheckShare(files, net, QString(), now);
    // Findings come in order: the damaged info file first, then 1.tms. Since the unreadable file
    // may name 1.tms, the 30-day-old text is reported but not removable.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].kind, nv::ShareFinding::Kind::Damaged);
    EXPECT_EQ(findings[0].path, queue + "/BOB.m01");
    EXPECT_EQ(findings[1].kind, nv::ShareFinding::Kind::UnnamedText);
    EXPECT_FALSE(findings[1].removable);
    // RepairShare returns one flag per finding, and neither finding is removed.
    EXPECT_EQ(nv::RepairShare(files, findings), (std::vector<bool>{false, false}));
    EXPECT_TRUE(QFileInfo::exists(queue + "/1.tms"));

    files.unreadable.clear();
    // Once the record reads again, it names 1.tms, and the share has no findings.
    EXPECT_TRUE(nv::CheckShare(files, net, QString(), now).empty());
}

TEST_F(ShareCheckTest, UsageAndAMissingQueue)
{
    // Usage errors give rc 2: no --server, --repair given twice, or the --user option.
    for (const QStringList &args : {QStringList{"check"}, QStringList{"check", "--server", net, "--repair", "--repair"},
                                    QStringList{"check", "--server", net, "--user", "BOB"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(runCli(args).rc, 2);
    }
    QDir(queue).removeRecursively();
    // A missing queue folder gives rc 1 and a fixed message on stderr.
    const CliRun r = runCli({"check", "--server", net});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Error 0030: Unable to locate Norvane network directory.  Your network may have gone down.\n");
}
