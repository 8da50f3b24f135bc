// The read-only commands of norvane-cli: users, groups, who, queue, folder.
#include "app/cli/json_line.h"
#include "support/cli_runner.h"
#include "support/record_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

class CliReadTest : public ::testing::Test {
protected:
    // Members are set up in the order they are declared. tmp must stay first, because net and
    // local are built from its path.
    QTemporaryDir tmp;
    QString net = tmp.filePath("net");
    QString local = tmp.filePath("local");

    // Every test starts with an empty queue directory on the server and an empty mailbox directory
    // locally.
    void SetUp() override
    {
        QDir().mkpath(net + "/queue");
        QDir().mkpath(local + "/mailbox");
    }
    void put(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Each entry is recorded as name, size and modification time in milliseconds, sorted by name.
    // Comparing two snapshots catches any file that was written, created or touched.
    QStringList snapshot(const QString &dir)
    {
        QStringList out;
        for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            out << fi.fileName() + ":" + QString::number(fi.size()) + ":" +
                       QString::number(fi.lastModified().toMSecsSinceEpoch());
        return out;
    }
    // Only text ended by '\n' counts as a line. "a\nb\n" gives {"a", "b"}, but "a\nb" gives only
    // {"a"}, so a final line missing its newline is not counted.
    std::vector<std::string> lines(const std::string &out)
    {
        std::vector<std::string> v;
        size_t pos = 0, nl;
        while ((nl = out.find('\n', pos)) != std::string::npos) {
            v.push_back(out.substr(pos, nl - pos));
            pos = nl + 1;
        }
        return v;
    }
};

} // namespace

// The sort ignores case: Alice, bob, Zed. A byte-wise sort would have put Zed before bob. The
// password column is never part of a record's output.
TEST_F(CliReadTest, UsersAreSortedAndPasswordsNeverPrinted)
{
    put(net + "/users.dat", userRec30({"3.0", "bob", "1", "secret", "Y"}).bytes() +
                                userRec30({"3.0", "Alice", "0", "pw", "N"}).bytes() +
                                userRec30({"3.0", "Zed", "2", "", "N"}).bytes());
    // A trailing slash on the server path is accepted.
    const CliRun r = runCli({"users", "--server", net + "/"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{
                                R"({"name": "Alice", "privilege": "0", "usePassword": "N"})",
                                R"({"name": "bob", "privilege": "1", "usePassword": "Y"})",
                                R"({"name": "Zed", "privilege": "2", "usePassword": "N"})"}));
    EXPECT_EQ(r.out.find("secret"), std::string::npos);
}

// A missing users file is not an error, and the output is empty. Records in the 2.8 layout make
// both users and who fail with exit code 1. The file is left exactly as it was.
TEST_F(CliReadTest, UsersWithoutAFilePrintNothingAndAnOlderFileIsNotConverted)
{
    CliRun r = runCli({"users", "--server", net});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "");

    const QByteArray older = userRec28("ANN", "0", "pw").bytes() + userRec28("BOB", "1", "").bytes();
    put(net + "/users.dat", older);
    const QStringList before = snapshot(net);
    for (const char *cmd : {"users", "who"}) {
        SCOPED_TRACE(cmd);
        r = runCli({cmd, "--server", net});
        EXPECT_EQ(r.rc, 1) << cmd;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "The users file is in an older layout; start the desktop client as an administrator to convert it.\n");
    }
    EXPECT_EQ(snapshot(net), before);
}

TEST_F(CliReadTest, GroupsWithTheirSortedMembers)
{
    put(net + "/SALES.nvg", memberFile({"BOB", "ann"}));
    put(net + "/ADMIN.nvg", memberFile({}));
    const CliRun r = runCli({"groups", "--server", net});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{R"({"name": "ADMIN", "members": []})",
                                                      R"({"name": "SALES", "members": ["ann", "BOB"]})"}));
}

// ANN has no activity file. CAROL's file is dated an hour back. Only BOB's fresh file counts.
TEST_F(CliReadTest, WhoListsTheUsersStampedThisMinute)
{
    put(net + "/users.dat", userRec30({"3.0", "ANN", "1", "", "N"}).bytes() +
                                userRec30({"3.0", "BOB", "1", "", "N"}).bytes() +
                                userRec30({"3.0", "CAROL", "1", "", "N"}).bytes());
    QDir().mkpath(net + "/activity");
    put(net + "/activity/BOB.dat", "XX");
    put(net + "/activity/CAROL.dat", "XX");
    struct utimbuf old;
    old.actime = old.modtime = time(nullptr) - 3600;
    ASSERT_EQ(::utime(QFile::encodeName(net + "/activity/CAROL.dat").constData(), &old), 0);
    const CliRun r = runCli({"who", "--server", net});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "{\"name\": \"BOB\"}\n");
}

// Queue files are matched to the user without regard to case, so bob.M02 counts. BOBBY.m01 does
// not count, even though its name starts with BOB. Output is newest first by sentAt: March 2008,
// then February 2008, then December 2007.
TEST_F(CliReadTest, QueueListsNewestFirstConvertsOlderLayoutsAndChangesNothing)
{
    put(net + "/queue/BOB.m01", msgInfo28({"2.8", "ANN", "BOB", "2008/02/24 09:05:00", 1, 1, "4711.tms", "BOB;", "", ""}));
    put(net + "/queue/4711.tms", "Hello\r\nW\xe9lt \"quoted\"\r\n");
    put(net + "/queue/bob.M02", msgInfo26({"2.6", "CAROL", "BOB", "2008/03/01 10:00:00", 2, 2, "C:\\old\\9.tms", "BOB^ANN$"}));
    put(net + "/queue/BOB.m03", msgInfo20({"DAVE", "BOB", "2007/12/31 23:59:59", 2, "first half ", "second half"}));
    put(net + "/queue/BOBBY.m01", msgInfo28({"2.8", "ANN", "BOBBY", "2009/01/01 00:00:00", 2, 2, "1.tms", "", "", ""}));
    const QStringList before = snapshot(net + "/queue");

    const CliRun r = runCli({"queue", "--server", net, "--user", "BOB"});
    EXPECT_EQ(r.rc, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    // In the 2.6 record the text file path is reduced to its base name. "BOB^ANN$" becomes
    // "BOB;ANN". The text is empty because 9.tms does not exist in the queue.
    EXPECT_EQ(out[0], R"({"file": "bob.M02", "version": "2.6", "from": "CAROL", "to": "BOB", "sentAt": "2008/03/01 10:00:00", )"
                      R"("urgent": 2, "receipt": 2, "textFile": "9.tms", "toNames": "BOB;ANN", "ccNames": "", "bccNames": "", "text": ""})");
    // The 2.8 record's text comes from its .tms file. It is turned into UTF-8, with CR, LF and
    // quotes escaped for JSON.
    EXPECT_EQ(out[1], R"({"file": "BOB.m01", "version": "2.8", "from": "ANN", "to": "BOB", "sentAt": "2008/02/24 09:05:00", )"
                      R"("urgent": 1, "receipt": 1, "textFile": "4711.tms", "toNames": "BOB;", "ccNames": "", "bccNames": "", )"
                      "\"text\": \"Hello\\r\\nW\xc3\xa9lt \\\"quoted\\\"\\r\\n\"}");
    EXPECT_NE(out[2].find(R"("file": "BOB.m03", "version": "2.0")"), std::string::npos);
    // A 2.0 record holds its text inline in two parts, and these are joined unchanged.
    EXPECT_NE(out[2].find(R"("text": "first half second half")"), std::string::npos);
    // Reading older layouts converts them only in memory. Nothing in the queue changes.
    EXPECT_EQ(snapshot(net + "/queue"), before);
}

TEST_F(CliReadTest, QueueReportsAFileNoReaderCanReadAndPrintsTheRest)
{
    put(net + "/queue/BOB.m01", msgInfo28({"2.8", "ANN", "BOB", "2008/02/24 09:05:00", 2, 2, "", "", "", ""}));
    put(net + "/queue/BOB.m02", QByteArray("2.8", 3).prepend('\x03') + QByteArray(100, 'x')); // tagged 2.8, cut short
    const CliRun r = runCli({"queue", "--server", net, "--user", "BOB"});
    // A record that cannot be read makes the command exit with 1 and report on stderr. The one
    // record that can be read is still printed.
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(lines(r.out).size(), 1u);
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(QFile::exists(net + "/queue/BOB.m02")); // it stays in the queue
}

// "Outbox" is a special name that needs --user; without it the run is a usage error. With --user
// ANN it maps to _oANN.mbx. The uppercase "OUTBOX" is taken as an ordinary folder, and a folder
// with no file prints nothing and succeeds.
TEST_F(CliReadTest, FolderSpecialNamesNeedAUserAndMapToTheirFiles)
{
    put(local + "/mailbox/_oANN.mbx", msgInfo28({"2.8", "ANN", "", "2008/02/24 09:05:00", 2, 2, "5.tms", "BOB;", "", ""}));
    put(local + "/mailbox/5.tms", "Sent text\r\n");
    put(local + "/mailbox/OUTBOX.mbx", msgInfo28({"2.8", "ZED", "", "2008/02/24 09:05:00", 2, 2, "", "", "", ""}));

    CliRun r = runCli({"folder", "--local", local, "--folder", "Outbox"});
    EXPECT_EQ(r.rc, 2);
    r = runCli({"folder", "--local", local, "--folder", "Outbox", "--user", "ANN"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, R"({"version": "2.8", "from": "ANN", "to": "", "sentAt": "2008/02/24 09:05:00", "urgent": 2, )"
                     R"("receipt": 2, "textFile": "5.tms", "toNames": "BOB;", "ccNames": "", "bccNames": "", "text": "Sent text\r\n"})"
                     "\n");
    r = runCli({"folder", "--local", local, "--folder", "OUTBOX"}); // an ordinary folder of that name
    EXPECT_EQ(r.rc, 0);
    EXPECT_NE(r.out.find("\"from\": \"ZED\""), std::string::npos);
    r = runCli({"folder", "--local", local, "--folder", "MISSING"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "");
}

// 2.0 records are shown newest first: EVE from January 2008 comes before DAVE from December 2007.
// toNames is filled from the record's single recipient, and the file stays untouched.
TEST_F(CliReadTest, FolderOfAnOlderLayoutIsConvertedInMemoryOnly)
{
    const QByteArray older = msgInfo20({"DAVE", "ANN", "2007/12/31 23:59:59", 1, "inline one ", "and two"}).bytes() +
                             msgInfo20({"EVE", "ANN", "2008/01/02 08:00:00", 2, "newer", ""}).bytes();
    put(local + "/mailbox/OLD.mbx", older);
    const QStringList before = snapshot(local + "/mailbox");
    const CliRun r = runCli({"folder", "--local", local, "--folder", "OLD"});
    EXPECT_EQ(r.rc, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0].find(R"("from": "EVE")"), std::string::npos);
    EXPECT_NE(out[1].find(R"("version": "2.0", "from": "DAVE", "to": "ANN")"), std::string::npos);
    EXPECT_NE(out[1].find(R"("toNames": "ANN")"), std::string::npos);
    EXPECT_NE(out[1].find(R"("text": "inline one and two")"), std::string::npos);
    EXPECT_EQ(snapshot(local + "/mailbox"), before);

    // Seven bytes that fit no known layout make the command fail with exit code 1 and a message.
    put(local + "/mailbox/JUNK.mbx", QByteArray(7, '\x7f'));
    const CliRun bad = runCli({"folder", "--local", local, "--folder", "JUNK"});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_FALSE(bad.err.empty());
}

TEST_F(CliReadTest, MissingRequiredOptionsAreUsageErrors)
{
    // Each case is missing something: queue without --user, users without --server, folder without
    // --folder, and who with --server but no value after it. All four exit with code 2.
    for (const QStringList &args : {QStringList{"queue", "--server", net}, QStringList{"users"},
                                    QStringList{"folder", "--local", local}, QStringList{"who", "--server"}}) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
    }
}

// ANN.m01 and Admin.m01 would match "A*", "A?N" or "*" as glob patterns. The output stays empty,
// so the user name is never treated as a pattern.
TEST_F(CliReadTest, AQueueOfAWildcardNameListsNobodysMessages)
{
    for (const char *name : {"ANN.m01", "Admin.m01"})
        put(net + "/queue/" + name, msgInfo28({"2.8", "BOB", name, "2008/02/24 09:05:00", 2, 2, "", "", "", ""}).bytes());
    for (const char *user : {"A*", "A?N", "*"}) {
        SCOPED_TRACE(user);
        const CliRun r = runCli({"queue", "--server", net, "--user", user});
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(JsonLine, EscapesWhatJsonMustAndKeepsTheRestAsItIs)
{
    struct Case {
        QString in;
        const char *out;
    };
    const Case cases[] = {
        {QString(), "\"\""},
        {QStringLiteral("plain"), "\"plain\""},
        {QStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\""},
        {QStringLiteral("\r\n\t\b\f"), "\"\\r\\n\\t\\b\\f\""},
        {QString(QChar(0x01)) + QStringLiteral("x") + QChar(0x1f), "\"\\u0001x\\u001f\""},
        {QString::fromUtf8("W\xc3\xa9lt\x7f"), "\"W\xc3\xa9lt\x7f\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nv::cli::jsonString(c.in).toUtf8(), QByteArray(c.out)) << c.out;
    // Fields keep the order they were added in and are separated by ", ". Numbers are written
    // bare, and list items are escaped like strings.
    EXPECT_EQ(nv::cli::JsonLine().str("name", QStringLiteral("A\"B")).num("n", -3).list("to", {"x", "y\n"}).text(),
              QStringLiteral("{\"name\": \"A\\\"B\", \"n\": -3, \"to\": [\"x\", \"y\\n\"]}"));
    EXPECT_EQ(nv::cli::JsonLine().list("to", {}).text(), QStringLiteral("{\"to\": []}"));
    EXPECT_EQ(nv::cli::JsonLine().text(), QStringLiteral("{}"));
}
