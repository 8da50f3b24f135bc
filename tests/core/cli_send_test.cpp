// norvane-cli send: the command's contract, in process and as a real process.
#include "store/msg_info_rec.h"
#include "support/cli_runner.h"
#include "support/process_runner.h"
#include "support/record_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nv::decodeMsgInfoRec;
using nv::TMsgInfoRec;

namespace {

// Members are set up in declaration order, so tmp must come before the paths built from it. SetUp
// gives every test a queue directory and a one-line body file.
class CliSendTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString net = tmp.filePath("net");
    QString queue = tmp.filePath("net/queue");
    QString local = tmp.filePath("local");
    QString bodyFile = tmp.filePath("body.txt");

    void SetUp() override
    {
        QDir().mkpath(queue);
        put(bodyFile, "Hello\n");
    }
    static void put(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(data);
    }
    // A file that cannot be opened reads as "<missing>". A comparison with an expected empty text
    // then fails instead of passing by accident.
    static QByteArray get(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Only files are listed, hidden ones included, sorted by name. A directory inside dir never
    // shows up.
    static QStringList names(const QString &dir, const QString &pattern = QStringLiteral("*"))
    {
        return QDir(dir).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A record is decoded only when the file is exactly one record long. Any other size is
    // reported as a failure, and a default record is returned.
    TMsgInfoRec queued(const QString &infoName) const
    {
        const QByteArray b = get(queue + "/" + infoName);
        EXPECT_EQ(b.size(), nv::kMsgInfoRecSize) << infoName.toStdString();
        return b.size() == nv::kMsgInfoRecSize ? decodeMsgInfoRec(b.constData()) : TMsgInfoRec{};
    }
    // The text is read through the record's TextFileName. A wrong or empty name shows up as
    // "<missing>".
    QByteArray queuedText(const QString &infoName) const { return get(queue + "/" + queued(infoName).TextFileName); }

    // The server, the sender ANN and the body file are fixed, and callers add the recipients and
    // flags.
    CliRun send(const QStringList &more)
    {
        return runCli(QStringList{"send", "--server", net, "--from", "ANN", "--body-file", bodyFile} + more);
    }
};

// Names are trimmed and empty entries are dropped, so " bob ; ;(g)SALES;" is stored as
// "bob;(g)SALES;". SALES expands to its members. The missing group GONE is queued under its
// literal name, and each of the five queue entries gets its own text file.
TEST_F(CliSendTest, NamesAreSplitTrimmedAndDispatchedInOrder)
{
    put(net + "/SALES.nvg", memberFile({"dave", "carol"}));
    const CliRun r = send({"--to", " bob ; ;(g)SALES;", "--cc", ";eve", "--bcc", "(g)GONE"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names(queue, "*.m*"), QStringList({"(g)GONE.m01", "bob.m01", "carol.m01", "dave.m01", "eve.m01"}));
    EXPECT_EQ(names(queue, "*.tms").size(), 5);
    for (const QString &n : names(queue, "*.m*")) {
        SCOPED_TRACE(n.toStdString());
        const TMsgInfoRec rec = queued(n);
        EXPECT_EQ(rec.Version, "2.8");
        EXPECT_EQ(rec.FromUser, "ANN");
        EXPECT_EQ(rec.ToNames, "bob;(g)SALES;") << n.toStdString();
        EXPECT_EQ(rec.CcNames, "eve;");
        EXPECT_EQ(rec.BccNames, "(g)GONE;");
        EXPECT_EQ(rec.Urgent, 2);
        EXPECT_EQ(rec.Receipt, 2);
        EXPECT_EQ(get(queue + "/" + rec.TextFileName), "Hello\r\n");
    }
    EXPECT_EQ(queued("carol.m01").ToUser, "carol");
    // Without --local no Outbox copy is written, and the local directory is not even created.
    EXPECT_FALSE(QDir(local).exists()) << "no Outbox copy without --local";
}

// The sender name is cut to 16 characters: "BackupServiceAgent42" becomes "BackupServiceAge".
// --urgent and --receipt set their fields to 1, where the default is 2.
TEST_F(CliSendTest, UrgentMessageToSomeoneAwayFromAServiceNameIsQueuedWithoutQuestion)
{
    // No users file, no presence file: nobody is signed in and Backup is no user.
    const CliRun r = runCli({"send", "--server", net + "/", "--from", "BackupServiceAgent42", "--to", "bob", "--urgent",
                             "--receipt", "--body-file", bodyFile});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const TMsgInfoRec rec = queued("bob.m01");
    EXPECT_EQ(rec.FromUser, "BackupServiceAge");
    EXPECT_EQ(rec.Urgent, 1);
    EXPECT_EQ(rec.Receipt, 1);
}

// There is no cap on the Outbox. The new record is appended after the 150 existing ones, and their
// bytes stay unchanged.
TEST_F(CliSendTest, LocalKeepsAnOutboxCopyWithoutCapacity)
{
    QDir().mkpath(local + "/mailbox");
    QByteArray old;
    for (int i = 0; i < 150; ++i) {
        MsgInfo28 f;
        f.fromUser = "ANN";
        f.toNames = "x;";
        old += msgInfo28(f).bytes();
    }
    put(local + "/mailbox/_oANN.mbx", old);

    const CliRun r = send({"--local", local + "/", "--to", "bob", "--bcc", "carol", "--urgent", "--receipt"});
    EXPECT_EQ(r.rc, 0) << r.err;
    const QByteArray now = get(local + "/mailbox/_oANN.mbx");
    ASSERT_EQ(now.size(), 151 * nv::kMsgInfoRecSize);
    EXPECT_EQ(now.left(old.size()), old);
    // The new record starts at 150 × kMsgInfoRecSize bytes, which is just past the old ones.
    const TMsgInfoRec rec = decodeMsgInfoRec(now.constData() + 150 * nv::kMsgInfoRecSize);
    // The Outbox copy has no single ToUser, and its Receipt stays 2 even though --receipt was
    // given.
    EXPECT_EQ(rec.ToUser, "");
    EXPECT_EQ(rec.ToNames, "bob;");
    EXPECT_EQ(rec.BccNames, "carol;");
    EXPECT_EQ(rec.Urgent, 1);
    EXPECT_EQ(rec.Receipt, 2);
    EXPECT_EQ(get(local + "/mailbox/" + rec.TextFileName), "Hello\r\n");
    EXPECT_FALSE(QFile::exists(queue + "/" + rec.TextFileName)) << "the Outbox copy has a text file of its own";
}

TEST_F(CliSendTest, LocalWithoutMailboxDirectoryGetsOne)
{
    const CliRun r = send({"--local", local, "--to", "bob"});
    EXPECT_EQ(r.rc, 0) << r.err;
    // The missing mailbox directory is created, and it then holds exactly one record.
    EXPECT_EQ(get(local + "/mailbox/_oANN.mbx").size(), nv::kMsgInfoRecSize);
}

TEST_F(CliSendTest, NoRecipientIsAUsageErrorAndWritesNothing)
{
    // Each case leaves no recipient: no list at all, an empty --to, and lists made only of
    // separators and spaces.
    for (const QStringList &lists : {QStringList{}, QStringList{"--to", ""}, QStringList{"--to", " ; ;", "--cc", ";"}}) {
        SCOPED_TRACE(lists.join(QLatin1Char(' ')).toStdString());
        const CliRun r = send(lists + QStringList{"--local", local});
        EXPECT_EQ(r.rc, 2);
        EXPECT_EQ(r.err, "You must select someone to send the message to.\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(names(queue).isEmpty());
    // The checks fail before anything is written, so even --local does not create its directory.
    EXPECT_FALSE(QDir(local).exists());
}

TEST_F(CliSendTest, UsageErrors)
{
    const QList<QStringList> cases = {
        {"send", "--from", "ANN", "--to", "bob"},                      // no --server
        {"send", "--server", net, "--to", "bob"},                      // no --from
        {"send", "--server", net, "--from", "", "--to", "bob"},        // empty --from
        {"send", "--server", net, "--from", "ANN", "--to"},            // value missing
        {"send", "--server", net, "--from", "ANN", "--to", "bob", "--loud"},
        {"send", "--server", net, "--from", "ANN", "--to", "bob", "extra"},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = runCli(args);
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        // The rfind(..., 0) == 0 form checks that stderr starts with the program's prefix.
        EXPECT_EQ(r.err.rfind("norvane-cli: ", 0), 0u) << r.err;
    }
    EXPECT_TRUE(names(queue).isEmpty());
}

TEST_F(CliSendTest, MissingQueueDirectoryIsReported)
{
    QDir(queue).removeRecursively();
    const CliRun r = send({"--to", "bob"});
    EXPECT_EQ(r.rc, 1);
    // The queue directory is not recreated. The command reports the network as unreachable and
    // stops.
    EXPECT_EQ(r.err, "Error 0030: Unable to locate Norvane network directory.  Your network may have gone down.\n");
    EXPECT_FALSE(QDir(queue).exists());
}

TEST_F(CliSendTest, UnreadableBodyFileSendsNothing)
{
    const CliRun r = runCli({"send", "--server", net, "--from", "ANN", "--to", "bob", "--body-file",
                             tmp.filePath("no-such-file")});
    EXPECT_EQ(r.rc, 1);
    // The error names the file that could not be read, and nothing is queued.
    EXPECT_NE(r.err.find("no-such-file"), std::string::npos) << r.err;
    EXPECT_TRUE(names(queue).isEmpty());
}

TEST_F(CliSendTest, FullQueueIsReportedAndTheOthersAreServed)
{
    // bob's queue already holds m01 through m99. The numbers are padded to two digits, so the
    // first file is bob.m01.
    for (int n = 1; n <= 99; ++n)
        put(queue + QStringLiteral("/bob.m%1").arg(n, 2, 10, QLatin1Char('0')), "waiting");
    const CliRun r = send({"--to", "carol;bob", "--cc", "dave"});
    // A full queue fails only that recipient. carol and dave are still served, bob's waiting files
    // keep their content, and no text file is left behind for bob.
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "Error in NvCommon.SendMsgToUser(): The message queue of \"bob\" is full.  Data was not saved.\n");
    for (int n = 1; n <= 99; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(get(queue + QStringLiteral("/bob.m%1").arg(n, 2, 10, QLatin1Char('0'))), "waiting");
    }
    EXPECT_TRUE(QFile::exists(queue + "/carol.m01"));
    EXPECT_TRUE(QFile::exists(queue + "/dave.m01"));
    EXPECT_EQ(names(queue, "*.tms").size(), 2);
}

TEST_F(CliSendTest, RecipientThatCannotNameAFileIsReported)
{
    // "../escape" cannot be written as a queue file, while bob is still served.
    const CliRun r = send({"--to", "../escape;bob"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.rfind("Error in NvCommon.SendMsgToUser(): Unable to write to message info file: \"", 0), 0u)
        << r.err;
    EXPECT_EQ(names(queue, "*.m*"), QStringList({"bob.m01"}));
    // No file appears next to the queue in the server directory, so the name did not escape the
    // queue.
    EXPECT_EQ(names(net), QStringList()) << "nothing beside the queue";
}

TEST_F(CliSendTest, ToCcAndBccAddUpAndAnyOtherOptionGivenTwiceIsAUsageError)
{
    const CliRun r = send({"--to", "bob", "--to", "admin;carol", "--cc", "dave", "--cc", "eve", "--bcc", "fay",
                           "--bcc", "gus"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(names(queue, "*.m*"), QStringList({"admin.m01", "bob.m01", "carol.m01", "dave.m01", "eve.m01",
                                                 "fay.m01", "gus.m01"}));
    // Repeated --to, --cc and --bcc options are joined in the order given.
    EXPECT_EQ(queued("gus.m01").ToNames, "bob;admin;carol;");
    EXPECT_EQ(queued("gus.m01").CcNames, "dave;eve;");

    // The base arguments already contain --server, --from, --body-file, --local and --urgent, so
    // adding one of them once makes it appear twice. --receipt is not in the base, so it is added
    // twice here.
    const QList<QStringList> twice = {
        {"--server", net},     {"--from", "BOB"}, {"--body-file", bodyFile},
        {"--local", local},    {"--urgent"},      {"--receipt", "--receipt"},
    };
    for (const QStringList &again : twice) {
        SCOPED_TRACE(again.join(QLatin1Char(' ')).toStdString());
        const QStringList args = QStringList{"send", "--server", net, "--from", "ANN", "--body-file", bodyFile,
                                             "--local", local, "--urgent", "--to", "hal"} + again;
        const CliRun bad = runCli(args);
        EXPECT_EQ(bad.rc, 2);
        // The message names the option given as the first word of the case.
        EXPECT_EQ(bad.err.rfind("norvane-cli: option " + again.first().toStdString() + " given twice\n", 0), 0u)
            << bad.err;
    }
    EXPECT_FALSE(QFile::exists(queue + "/hal.m01"));
}

// A name holding a character the code page cannot hold is refused with exit code 2, whether it is
// the sender or a recipient. The message names the whole name and the characters that do not fit.
TEST_F(CliSendTest, NamesTheCodePageCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    const QString tick = QString::fromUtf8("\xe2\x9c\x93");
    for (const QStringList &args : {QStringList{"--from", "ANN", "--to", "bob", "--cc", tick},
                                    QStringList{"--from", tick, "--to", "bob"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = runCli(QStringList{"send", "--server", net, "--body-file", bodyFile} + args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_EQ(r.err, ("The name \"" + tick + "\" cannot contain these characters: \"" + tick + "\"\n")
                             .toStdString());
    }
    EXPECT_TRUE(names(queue).isEmpty());
}

// Converting LF to CR LF makes the text kMaxMsgTextBytes + 1 bytes long. The same message covers a
// body many times too long, and neither the queue nor the mailbox gets a file.
TEST_F(CliSendTest, ATextTooLongToSendIsOneLineAndWritesNothing)
{
    // 16 MiB of text, one line: with its line end one byte too many.
    put(bodyFile, QByteArray(nv::kMaxMsgTextBytes - 1, 'x') + "\n");
    const std::string refused = "The message is too long to send.  A message may hold at most 16 MB of text.\n";
    CliRun r = send({"--to", "bob", "--local", local});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, refused);
    // Far too long is refused from its first bytes.
    put(bodyFile, QByteArray(5 * nv::kMaxMsgTextBytes, 'x'));
    r = send({"--to", "bob", "--local", local});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, refused);
    EXPECT_TRUE(names(queue).isEmpty());
    EXPECT_TRUE(names(local + "/mailbox").isEmpty());
}

// There are 30 entries of 12 characters, 360 in all. Every recipient is still queued, but ToNames
// keeps the first 255 characters: 21 whole entries (252) plus the first three letters of the next.
TEST_F(CliSendTest, ToListLongerThan255IsCut)
{
    QString to;
    for (int i = 0; i < 30; ++i)
        to += QStringLiteral("recipient%1;").arg(i, 2, 10, QLatin1Char('0')); // 12 characters each
    const CliRun r = send({"--to", to});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(names(queue, "*.m*").size(), 30);
    EXPECT_EQ(queued("recipient29.m01").ToNames, to.left(255));
}

TEST_F(CliSendTest, BodyIsDecodedFromUtf8IntoCrLfLinesOfTheAnsiCodePage)
{
    struct Case {
        const char *what;
        QByteArray input, text;
    };
    // Empty input stays empty, with no line end added. An unfinished last line gets CR LF, and a
    // lone CR stays in the text. A character the code page lacks becomes "?", an invalid UTF-8
    // byte becomes "?", and a leading byte order mark is dropped.
    const Case cases[] = {
        {"empty input", "", ""},
        {"one line without line end", "abc", "abc\r\n"},
        {"one line with LF", "abc\n", "abc\r\n"},
        {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"mixed line ends, last one open", "a\r\nb\nc", "a\r\nb\r\nc\r\n"},
        {"one empty line", "\n", "\r\n"},
        {"empty lines kept", "a\n\nb\n\n", "a\r\n\r\nb\r\n\r\n"},
        {"a lone CR is no line end", "a\rb", "a\rb\r\n"},
        {"Windows-1252 letters", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", "caf\xE9 \x80 \x93q\x94\r\n"},
        {"outside the code page", "\xE4\xB8\xAD|\xF0\x9F\x98\x80|\xD0\x96", "?|?|?\r\n"},
        {"invalid UTF-8", "a\xFFz", "a?z\r\n"},
        {"byte order mark dropped", "\xEF\xBB\xBFx\n", "x\r\n"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put(bodyFile, c.input);
        // Each case goes to its own recipient, so its text is always found in that recipient's
        // first queue file.
        const QString user = QStringLiteral("u%1").arg(++n);
        const CliRun r = send({"--to", user});
        ASSERT_EQ(r.rc, 0) << r.err;
        // Comparing as hex makes a failure show exactly which bytes differ.
        EXPECT_EQ(queuedText(user + ".m01").toHex(' ').toStdString(), c.text.toHex(' ').toStdString());
    }
}

// Without --body-file the body is read from standard input. The queued text and the Outbox copy
// both get the same converted text.
TEST_F(CliSendTest, BodyFromStandardInputOfARealProcess)
{
    const ProcessRun p = runProcess(QStringLiteral(NV_CLI_PATH),
                                    {"send", "--server", net, "--from", "ANN", "--to", "bob", "--local", local},
                                    "first line\r\nzweite \xC3\xBC" "ber\n\nlast");
    ASSERT_TRUE(p.exit.exited);
    EXPECT_EQ(p.exit.code, 0) << p.err.toStdString();
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(queuedText("bob.m01"), "first line\r\nzweite \xFC" "ber\r\n\r\nlast\r\n");
    const QByteArray outbox = get(local + "/mailbox/_oANN.mbx");
    ASSERT_EQ(outbox.size(), nv::kMsgInfoRecSize);
    EXPECT_EQ(get(local + "/mailbox/" + decodeMsgInfoRec(outbox.constData()).TextFileName),
              "first line\r\nzweite \xFC" "ber\r\n\r\nlast\r\n");

    const ProcessRun empty = runProcess(QStringLiteral(NV_CLI_PATH),
                                        {"send", "--server", net, "--from", "ANN", "--to", "carol"}, QByteArray());
    EXPECT_EQ(empty.exit.code, 0) << empty.err.toStdString();
    // Empty standard input gives an empty text file, not a lone CR LF.
    EXPECT_EQ(queuedText("carol.m01"), QByteArray());
}

} // namespace
