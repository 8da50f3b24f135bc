/*
 * Tests SendMessage, SendMsgToUser and WriteToOutbox on a MailboxFixture with ANN as sender. Each
 * recipient's copy is a text file plus a fixed-size info record in the shared queue, and ANN's
 * Outbox is a file of such records in the mailbox. The DispatchCaller constants set the routine
 * names in error boxes, whether the Outbox is written before or after the queue, how a full Outbox
 * is handled and whether groups are reloaded. st.files injects failures by write count, fsync
 * count or path and counts system calls; st.ui records boxes and supplies queued answers.
 */
#include "compose/dispatch.h"

#include "directory/groups.h"
#include "store/msg_info_rec.h"
#include "support/mailbox_fixture.h"
#include "support/record_builder.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

// kBodyBytes is what kBody must become on disk: every line ends in CR LF and the euro sign is one
// byte in the code page.
const QStringList kBody = {QStringLiteral("Lunch at noon?"), QStringLiteral("Price: 5 \u20ac")};
const QByteArray kBodyBytes = "Lunch at noon?\r\nPrice: 5 \x80\r\n";

// Builds one record in the MsgInfo28 layout from a sender, a ToNames text and an optional text
// file name, with a fixed sent time. The other fields keep MsgInfo28's defaults.
QByteArray outboxRec(const QByteArray &from, const QByteArray &toNames, const QByteArray &textFile = QByteArray())
{
    MsgInfo28 f;
    f.fromUser = from;
    f.sentAt = "2008/01/02 10:00:00";
    f.toNames = toNames;
    f.textFileName = textFile;
    return msgInfo28(f).bytes();
}

// Builds count records addressed to R0;, R1; and so on, used to give an Outbox a chosen size.
// outboxOf(3) is three records, 3 * kMsgInfoRecSize bytes.
QByteArray outboxOf(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += outboxRec("ANN", "R" + QByteArray::number(i) + ";");
    return out;
}

// Decodes consecutive fixed-size records from the start. A trailing piece shorter than
// kMsgInfoRecSize is ignored, so a cut-short file yields only its whole records.
std::vector<TMsgInfoRec> recordsOf(const QByteArray &file)
{
    std::vector<TMsgInfoRec> out;
    for (qsizetype off = 0; off + kMsgInfoRecSize <= file.size(); off += kMsgInfoRecSize)
        out.push_back(decodeMsgInfoRec(file.constData() + off));
    return out;
}

class DispatchTest : public MailboxFixture {
protected:
    // ANN is the sending user, so the Outbox is _oANN.mbx in ANN's mailbox.
    DispatchTest() : MailboxFixture(QStringLiteral("ANN")) {}

    QString netDir() const { return tmp.filePath(QStringLiteral("net")); }
    QString outboxPath() const { return inMailbox(QStringLiteral("_oANN.mbx")); }

    // An info file must be exactly one record. Any other size fails the test and returns an empty
    // record, so later field checks fail instead of reading beyond the data.
    TMsgInfoRec queued(const QString &infoName) const
    {
        const QByteArray bytes = get(inQueue(infoName));
        EXPECT_EQ(bytes.size(), kMsgInfoRecSize) << infoName.toStdString();
        return bytes.size() == kMsgInfoRecSize ? decodeMsgInfoRec(bytes.constData()) : TMsgInfoRec{};
    }
    // Follows the record's TextFileName into the queue directory, so it reads the text that
    // belongs to that copy.
    QByteArray queuedText(const QString &infoName) const { return get(inQueue(queued(infoName).TextFileName)); }

    // A group is a NAME.nvg file in the net directory listing its members. LoadGroups must run
    // afterwards for most callers to see it.
    void addGroup(const QString &name, const QList<QByteArray> &members)
    {
        put(netDir() + QLatin1Char('/') + name + QStringLiteral(".nvg"), memberFile(members));
    }

    // The defaults are no Cc or Bcc, not urgent, no receipt and kBody as the text.
    DispatchResult send(const DispatchCaller &caller, const QStringList &to, const QStringList &cc = {},
                        const QStringList &bcc = {}, bool urgent = false, bool receipt = false,
                        const QStringList &body = kBody)
    {
        return SendMessage(st.ws, st.dir, caller, to, cc, bcc, urgent, receipt, body);
    }

    std::vector<QString> texts() const { return st.ui.texts(); }
};

// ---- what a send writes

TEST_F(DispatchTest, OneRecipientGetsTextThenInfoFileAndTheOutboxItsOwnCopy)
{
    // For the multi-recipient caller, BOB in To and CAROL in Cc each get a queued copy, and the
    // Outbox record comes after them.
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB")}, {QStringLiteral("CAROL")}), DispatchResult::Yes);
    EXPECT_TRUE(st.ui.boxes.empty());

    EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList({"BOB.m01", "CAROL.m01"}));
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 2);
    EXPECT_TRUE(names(queueDir(), QStringLiteral("~t*")).isEmpty()) << "no temporary file is left";

    const TMsgInfoRec bob = queued(QStringLiteral("BOB.m01"));
    EXPECT_EQ(bob.Version, "2.8");
    EXPECT_EQ(bob.FromUser, "ANN");
    EXPECT_EQ(bob.ToUser, "BOB");
    EXPECT_EQ(bob.SentAt, "2008/02/24 09:05:00");
    // Urgent and Receipt are stored as 1 for yes and 2 for no, so a plain send has 2 in both.
    EXPECT_EQ(bob.Urgent, 2);
    EXPECT_EQ(bob.Receipt, 2);
    EXPECT_EQ(bob.ToNames, "BOB;");
    EXPECT_EQ(bob.CcNames, "CAROL;");
    EXPECT_EQ(bob.BccNames, "");
    EXPECT_EQ(queuedText(QStringLiteral("BOB.m01")), kBodyBytes);
    EXPECT_EQ(queued(QStringLiteral("CAROL.m01")).ToUser, "CAROL");
    EXPECT_NE(queued(QStringLiteral("CAROL.m01")).TextFileName, bob.TextFileName) << "one text file per copy";

    const auto outbox = recordsOf(get(outboxPath()));
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].FromUser, "ANN");
    // The Outbox copy has an empty ToUser, keeps the To and Cc lists, and has its text beside it
    // in the mailbox rather than in the queue.
    EXPECT_EQ(outbox[0].ToUser, "");
    EXPECT_EQ(outbox[0].ToNames, "BOB;");
    EXPECT_EQ(outbox[0].CcNames, "CAROL;");
    EXPECT_EQ(outbox[0].SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(get(inMailbox(outbox[0].TextFileName)), kBodyBytes);
}

TEST_F(DispatchTest, UrgentAndReceiptAreOneOrTwoAndTheOutboxOwesNoReceipt)
{
    struct Case {
        bool urgent, receipt;
        qint32 queuedUrgent, queuedReceipt, outboxUrgent;
    };
    // Each row uses a new user, U1 then U2 and so on, so every queued copy is that user's .m01
    // while the Outbox grows by one record per row. The Outbox never asks for a receipt, so its
    // Receipt stays 2.
    const Case cases[] = {{false, false, 2, 2, 2}, {true, false, 1, 2, 1}, {false, true, 2, 1, 2}, {true, true, 1, 1, 1}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        const QString user = QStringLiteral("U%1").arg(++n);
        ASSERT_EQ(send(kMultiRecipientCaller, {user}, {}, {}, c.urgent, c.receipt), DispatchResult::Yes);
        const TMsgInfoRec q = queued(user + QStringLiteral(".m01"));
        EXPECT_EQ(q.Urgent, c.queuedUrgent) << n;
        EXPECT_EQ(q.Receipt, c.queuedReceipt) << n;
        const auto outbox = recordsOf(get(outboxPath()));
        ASSERT_EQ(outbox.size(), size_t(n));
        EXPECT_EQ(outbox.back().Urgent, c.outboxUrgent) << n;
        EXPECT_EQ(outbox.back().Receipt, 2) << n;
        EXPECT_EQ(outbox.back().ToUser, "") << n;
    }
}

// An empty body still creates the text file, with zero bytes, so the record never points at a
// missing file.
TEST_F(DispatchTest, EmptyMemoQueuesEmptyTextFiles)
{
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB")}, {}, {}, false, false, {}), DispatchResult::Yes);
    EXPECT_EQ(queuedText(QStringLiteral("BOB.m01")), QByteArray());
    EXPECT_TRUE(exists(inQueue(queued(QStringLiteral("BOB.m01")).TextFileName)));
}

TEST_F(DispatchTest, ListTextsAreEveryNameWithSemicolonCutTo255)
{
    QStringList to;
    for (int i = 0; i < 40; ++i)
        to.append(QStringLiteral("USER%1").arg(i, 2, 10, QLatin1Char('0'))); // 7 characters each with ";"
    const QString full = addressListText(to);
    // 40 names at 7 characters each would be 280 characters. The list text stops at 255, partway
    // through a name, and every record carries that cut text.
    EXPECT_EQ(full.size(), 255);
    EXPECT_TRUE(full.startsWith(QStringLiteral("USER00;USER01;")));
    EXPECT_EQ(addressListText({}), QString());
    EXPECT_EQ(addressListText({QStringLiteral("ann"), QStringLiteral("(g)SALES"), QStringLiteral("bob")}),
              QStringLiteral("ann;(g)SALES;bob;"));

    ASSERT_EQ(send(kMultiRecipientCaller, to), DispatchResult::Yes);
    EXPECT_EQ(queued(QStringLiteral("USER39.m01")).ToNames, full) << "the last recipient still gets the message";
    EXPECT_EQ(recordsOf(get(outboxPath())).at(0).ToNames, full);
}

TEST_F(DispatchTest, SenderNameIsCutTo16)
{
    // Twenty characters go in, and FromUser keeps the first 16.
    st.ws.settings.UserName = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    ASSERT_EQ(SendMsgToUser(st.ws, st.dir, kMultiRecipientCaller, QStringLiteral("BOB"), {}, {}, {}, false, false, kBody),
              DispatchResult::Yes);
    EXPECT_EQ(queued(QStringLiteral("BOB.m01")).FromUser, "ABCDEFGHIJKLMNOP");
}

TEST_F(DispatchTest, QueueNumbersFollowWhatIsWaiting)
{
    // With m01 and m03 taken, two sends fill m02 and then m04: each takes the lowest free number,
    // and the waiting files stay untouched.
    put(inQueue(QStringLiteral("BOB.m01")), "waiting");
    put(inQueue(QStringLiteral("BOB.m03")), "waiting");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(SendMsgToUser(st.ws, st.dir, kMultiRecipientCaller, QStringLiteral("BOB"), {}, {}, {}, false, false, kBody),
                  DispatchResult::Yes);
    }
    EXPECT_EQ(get(inQueue(QStringLiteral("BOB.m01"))), "waiting");
    EXPECT_EQ(get(inQueue(QStringLiteral("BOB.m03"))), "waiting");
    EXPECT_EQ(queued(QStringLiteral("BOB.m02")).ToUser, "BOB");
    EXPECT_EQ(queued(QStringLiteral("BOB.m04")).ToUser, "BOB");
}

// ---- addressees and groups

TEST_F(DispatchTest, EmptyAddresseeIsRefusedWithAPlainBox)
{
    // An empty addressee stops before any file is written, with a Plain box rather than an Error.
    EXPECT_EQ(SendMsgToUser(st.ws, st.dir, kMultiRecipientCaller, QString(), {}, {}, {}, false, false, kBody),
              DispatchResult::No);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(st.ui.boxes[0].text, "You must select a name to send to.");
    EXPECT_TRUE(names(queueDir()).isEmpty());
}

TEST_F(DispatchTest, GroupExpandsToItsMembersWithTheWindowsListText)
{
    // Each member gets a copy under the name in the member file, while ToNames keeps (g)SALES.
    addGroup(QStringLiteral("SALES"), {"bob", "ann"});
    ASSERT_TRUE(LoadGroups(st.ws, st.dir));
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("(g)SALES")}), DispatchResult::Yes);
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList({"ann.m01", "bob.m01"}));
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 2);
    EXPECT_EQ(queued(QStringLiteral("ann.m01")).ToUser, "ann");
    EXPECT_EQ(queued(QStringLiteral("bob.m01")).ToUser, "bob");
    EXPECT_EQ(queued(QStringLiteral("bob.m01")).ToNames, "(g)SALES;");
}

TEST_F(DispatchTest, GroupWhoseMemberFileIsGoneQueuesNothingAndSaysNothing)
{
    addGroup(QStringLiteral("SALES"), {"bob"});
    ASSERT_TRUE(LoadGroups(st.ws, st.dir));
    QFile::remove(netDir() + QStringLiteral("/SALES.nvg")); // another workstation deleted it
    // The loaded group still matches, but with its file gone it reaches nobody. The call still
    // returns Yes and shows no box.
    EXPECT_EQ(SendMsgToUser(st.ws, st.dir, kMultiRecipientCaller, QStringLiteral("(g)SALES"), {}, {}, {}, false, false,
                            kBody),
              DispatchResult::Yes);
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_TRUE(names(queueDir()).isEmpty());
}

TEST_F(DispatchTest, UnknownGroupIsQueuedAsAUserOfThatName)
{
    ASSERT_TRUE(LoadGroups(st.ws, st.dir));
    // With no group of that name loaded, (g)OLD is taken as a plain user and queued as (g)OLD.m01.
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("(g)OLD")}), DispatchResult::Yes);
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList({"(g)OLD.m01"}));
    EXPECT_EQ(queued(QStringLiteral("(g)OLD.m01")).ToUser, "(g)OLD");
}

TEST_F(DispatchTest, GroupNamesMatchExactlyLetterCaseIncluded)
{
    addGroup(QStringLiteral("SALES"), {"bob"});
    ASSERT_TRUE(LoadGroups(st.ws, st.dir));
    // (g)sales in lower case is not the loaded SALES, so it too falls back to a user queue.
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("(g)sales")}), DispatchResult::Yes);
    EXPECT_FALSE(exists(inQueue(QStringLiteral("bob.m01"))));
    EXPECT_EQ(queued(QStringLiteral("(g)sales.m01")).ToUser, "(g)sales");
}

TEST_F(DispatchTest, RecipientReachedTwiceGetsTwoCopies)
{
    addGroup(QStringLiteral("SALES"), {"ann", "bob"});
    ASSERT_TRUE(LoadGroups(st.ws, st.dir));
    // ann is reached directly and through SALES. That gives two numbered copies, each with its own
    // text file, and the second carries the Cc list.
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("ann")}, {QStringLiteral("(g)SALES")}), DispatchResult::Yes);
    EXPECT_EQ(names(queueDir(), QStringLiteral("ann.m*")), QStringList({"ann.m01", "ann.m02"}));
    EXPECT_NE(queued(QStringLiteral("ann.m01")).TextFileName, queued(QStringLiteral("ann.m02")).TextFileName);
    EXPECT_EQ(queued(QStringLiteral("ann.m02")).CcNames, "(g)SALES;");
}

TEST_F(DispatchTest, OnlyThePhoneCallerReloadsGroupsBeforeMatching)
{
    ASSERT_TRUE(LoadGroups(st.ws, st.dir)); // no groups yet
    addGroup(QStringLiteral("NEW"), {"bob"});
    st.ws.settings.UseOutBox = false;

    // The group file is added after LoadGroups, and the Outbox is off. The create caller matches
    // against the list as loaded, so (g)NEW queues as a user; the phone caller reloads first and
    // reaches bob.
    ASSERT_EQ(send(kCreateMsgCaller, {QStringLiteral("(g)NEW")}), DispatchResult::Yes);
    EXPECT_TRUE(exists(inQueue(QStringLiteral("(g)NEW.m01")))) << "the create window matches the list as loaded";
    EXPECT_FALSE(exists(inQueue(QStringLiteral("bob.m01"))));

    ASSERT_EQ(send(kPhoneMsgCaller, {QStringLiteral("(g)NEW")}), DispatchResult::Yes);
    EXPECT_TRUE(exists(inQueue(QStringLiteral("bob.m01")))) << "the telephone window reloads the groups";
    EXPECT_FALSE(exists(inQueue(QStringLiteral("(g)NEW.m02"))));
}

TEST_F(DispatchTest, MemberNamesThatCannotNameAFileAreReportedAndNeverReachTheDisk)
{
    // Of six member lines only ann and bob name a file in the queue. The empty line is skipped
    // without a box, and the three holding a path separator or a parent reference each give an
    // Error box and write nothing.
    addGroup(QStringLiteral("ODD"), {"ann", "", "../evil", "x\\y", "sub/dir", "bob"});
    ASSERT_TRUE(LoadGroups(st.ws, st.dir));
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("(g)ODD")}), DispatchResult::Yes);

    EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList({"ann.m01", "bob.m01"}));
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 2) << "no text file for a refused name";
    EXPECT_EQ(names(netDir()), QStringList({"ODD.nvg"})) << "nothing written beside the queue";
    ASSERT_EQ(st.ui.boxes.size(), 3u) << "an empty member line names no one: no box about \".m01\"";
    for (const ShownBox &b : st.ui.boxes) {
        SCOPED_TRACE(b.text.toStdString());
        EXPECT_EQ(b.kind, MsgKind::Error);
        EXPECT_TRUE(b.text.startsWith("Error in NvCommon.SendMsgToUser(): Unable to write to message info file: \""))
            << b.text.toStdString();
        EXPECT_TRUE(b.text.endsWith("\".  Data was not saved.")) << b.text.toStdString();
    }
}

TEST_F(DispatchTest, ANameTheCodePageCannotHoldIsRefusedAndTheOthersAreServed)
{
    // The info file would carry the name while the record says "?".
    const QString tick = QString::fromUtf8("\xe2\x9c\x93");
    // The refused name gets one box and no files, and BOB, after it in the To list, is still
    // served.
    ASSERT_EQ(send(kMultiRecipientCaller, {tick, QStringLiteral("BOB")}), DispatchResult::Yes);
    EXPECT_EQ(texts(), std::vector<QString>{"The name \"" + tick + "\" cannot contain these characters: \"" + tick + "\""});
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList{"BOB.m01"});
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 1) << "no text file for the refused name";
}

TEST_F(DispatchTest, ATextLongerThanAnyReaderTakesIsRefusedBeforeAnythingIsWritten)
{
    // Longer than a workstation reads whole once it is a text file: its
    // line ends count too.
    const QStringList tooLong{QString(int(kMaxMsgTextBytes) - 1, QLatin1Char('x'))};
    // kMaxMsgTextBytes - 2 characters plus the CR LF added to the single line is exactly
    // kMaxMsgTextBytes bytes and fits. tooLong has one character more and goes over by one.
    const QStringList fits{QString(int(kMaxMsgTextBytes) - 2, QLatin1Char('x'))};
    const std::vector<QString> refused{"The message is too long to send.  A message may hold at most 16 MB of text."};
    // The limit is checked before anything is written, both for the caller that writes the Outbox
    // first and for the one that writes it last.
    for (const DispatchCaller *caller : {&kMultiRecipientCaller, &kCreateMsgCaller}) {
        SCOPED_TRACE(caller->sendRoutine.toStdString());
        st.ui.clear();
        EXPECT_EQ(send(*caller, {QStringLiteral("BOB")}, {}, {}, false, false, tooLong), DispatchResult::No);
        EXPECT_EQ(texts(), refused);
        EXPECT_TRUE(names(queueDir()).isEmpty());
        EXPECT_TRUE(names(mailboxDir()).isEmpty());
    }
    st.ui.clear();
    // SendMsgToUser and WriteToOutbox, called directly, each refuse the same text on their own,
    // with one box each.
    EXPECT_EQ(SendMsgToUser(st.ws, st.dir, kMultiRecipientCaller, QStringLiteral("BOB"), "BOB;", "", "", false, false,
                            tooLong),
              DispatchResult::No);
    EXPECT_EQ(WriteToOutbox(st.ws, kCreateMsgCaller, "BOB;", "", "", false, tooLong), DispatchResult::No);
    EXPECT_EQ(texts(), (std::vector<QString>{refused[0], refused[0]}));
    EXPECT_TRUE(names(queueDir()).isEmpty() && names(mailboxDir()).isEmpty());

    st.ui.clear();
    EXPECT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB")}, {}, {}, false, false, fits), DispatchResult::Yes);
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(get(inQueue(queued("BOB.m01").TextFileName)).size(), kMaxMsgTextBytes);
}

// ---- failures while queueing

TEST_F(DispatchTest, FullQueueIsReportedNothingIsReplacedAndTheOthersAreServed)
{
    // Fills BOB.m01 to BOB.m99, so no number is left for BOB.
    for (int n = 1; n <= 99; ++n)
        put(inQueue(QStringLiteral("BOB.m%1").arg(n, 2, 10, QLatin1Char('0'))), "old " + QByteArray::number(n));
    const QStringList before = names(queueDir());

    // BOB sits between CAROL and DAVE. His full queue gives one Error box, and the send goes on to
    // DAVE and the Outbox.
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("CAROL"), QStringLiteral("BOB"), QStringLiteral("DAVE")}),
              DispatchResult::Yes);

    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(st.ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(st.ui.boxes[0].text,
              "Error in NvCommon.SendMsgToUser(): The message queue of \"BOB\" is full.  Data was not saved.");
    for (int n = 1; n <= 99; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(get(inQueue(QStringLiteral("BOB.m%1").arg(n, 2, 10, QLatin1Char('0')))),
                  "old " + QByteArray::number(n));
    }
    EXPECT_TRUE(exists(inQueue(QStringLiteral("CAROL.m01"))));
    EXPECT_TRUE(exists(inQueue(QStringLiteral("DAVE.m01"))));
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 2) << "BOB's text file is taken away again";
    // Four new files: a text file and an info file each for CAROL and for DAVE. The 99 old BOB
    // files are left as they were.
    EXPECT_EQ(names(queueDir()).size(), before.size() + 4);
    EXPECT_EQ(recordsOf(get(outboxPath())).size(), 1u) << "the send action goes on";
}

TEST_F(DispatchTest, RefusedInfoFileOfTheSecondOfThreeRecipients)
{
    struct Case {
        const DispatchCaller *caller;
        const char *text;
    };
    const Case cases[] = {
        {&kMultiRecipientCaller, "Error in NvCommon.SendMsgToUser(): Unable to write to message info file: \""},
        {&kCreateMsgCaller, "Error in CreateMsgForm.SendMsgToUser(): Unable to write to message info file: \""},
        {&kPhoneMsgCaller, "Error in PhoneMsgForm.SendMsg(): Unable to write to message info file: \""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller->sendRoutine.toStdString());
        // The queue is emptied between rows, so each caller starts numbering at m01.
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        st.ui.clear();
        // Any file whose path holds /CAROL.m fails to be written, so CAROL's info file is refused
        // after his text file exists. Each caller names its own routine in the box, and CAROL's
        // text file is removed again.
        st.files.failPathContaining = "/CAROL.m";

        ASSERT_EQ(send(*c.caller, {QStringLiteral("BOB"), QStringLiteral("CAROL"), QStringLiteral("DAVE")}),
                  DispatchResult::Yes);

        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(st.ui.boxes[0].text,
                  QString::fromUtf8(c.text) + inQueue(QStringLiteral("CAROL.m01")) + "\".  Data was not saved.");
        EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList({"BOB.m01", "DAVE.m01"}));
        EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 2) << "no orphaned text file";
        EXPECT_TRUE(names(queueDir(), QStringLiteral("~t*")).isEmpty());
        st.files.failPathContaining.clear();
    }
}

TEST_F(DispatchTest, TextFileThatCannotBeCreatedStopsTheSendActionInTheCallersOrder)
{
    // Writes: recipient k's text file is write 2k-1, its info file 2k. The
    // second recipient's text file fails: the first keeps his copy, nothing
    // after that point is written, the Outbox copy included.
    st.files.failWriteAt = 3;
    // ENOSPC is the errno the injected write failure reports. The call returns Stopped, not Yes,
    // and the box names the text file in the queue.
    st.files.writeErrno = ENOSPC;
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB")}, {QStringLiteral("CAROL")},
                   {QStringLiteral("DAVE")}),
              DispatchResult::Stopped);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    const QString &text = st.ui.boxes[0].text;
    EXPECT_TRUE(text.startsWith("Error in NvCommon.SendMsgToUser(): Unable to write to message text file: \"" +
                                queueDir() + "/"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(".tms\".  Data was not saved.")) << text.toStdString();
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList({"BOB.m01"}));
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 1) << "the half-written text file is removed";
    // Stopped also means no Outbox copy, since the multi-recipient caller writes it last.
    EXPECT_FALSE(exists(outboxPath()));
}

TEST_F(DispatchTest, MissingQueueDirectoryStopsAtTheFirstTextFile)
{
    QDir(queueDir()).removeRecursively();
    // The create caller writes its Outbox first, so that record exists. The first queue text file
    // then fails, and the missing directory is not created again.
    EXPECT_EQ(send(kCreateMsgCaller, {QStringLiteral("BOB"), QStringLiteral("CAROL")}), DispatchResult::Stopped);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error in CreateMsgForm.SendMsgToUser(): Unable to write to message text file: \"" + queueDir() + "/"));
    EXPECT_EQ(recordsOf(get(outboxPath())).size(), 1u) << "the create window wrote its Outbox copy first";
    EXPECT_FALSE(QDir(queueDir()).exists());
}

// ---- one sync for a send

TEST_F(DispatchTest, ASendCostsOneSyncForTheQueueAndOneForTheOutboxWhateverItsSize)
{
    // SALES has three members, so the second row reaches DAVE, the three members, ERIN and FRANK:
    // six copies.
    addGroup(QStringLiteral("SALES"), {"ann", "bob", "carol"});
    ASSERT_TRUE(LoadGroups(st.ws, st.dir));
    struct Case {
        QStringList to, cc;
        int recipients;
    };
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QStringLiteral("U%1").arg(i);
    const Case cases[] = {
        {{"DAVE"}, {}, 1},
        {{"DAVE", "(g)SALES", "ERIN"}, {"FRANK"}, 6},
        {hundred, {}, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recipients);
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        // Both counters are reset per row. Every row, from one recipient to a hundred, must show
        // exactly two syncfs calls and no fsync.
        st.files.fsyncs = 0;
        st.files.syncfsCalls = 0;
        ASSERT_EQ(send(kMultiRecipientCaller, c.to, c.cc), DispatchResult::Yes);
        EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")).size(), c.recipients);
        EXPECT_EQ(st.files.syncfsCalls, 2);
        EXPECT_EQ(st.files.fsyncs, 0) << "syncfs() reports every file's write-back error";
    }
}

TEST_F(DispatchTest, EachRecipientCostsItsTwoFilesAndNoMoreCalls)
{
    // Per recipient: the text file and the info file created and written,
    // the link and the removal of the temporary name; the free numbers come
    // from one listing of the queue for all recipients. Nothing walks the
    // path to the queue again.
    struct Calls {
        // Call counts from st.files. Only the difference between 10 and 20 recipients is checked,
        // so a send's fixed costs cancel out.
        int opens, writes, closes, lstats, stats, fstats, links, unlinks, fsyncs, syncfs;
    };
    auto sendTo = [&](int recipients) {
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        QStringList to;
        for (int i = 0; i < recipients; ++i)
            to << QStringLiteral("U%1").arg(i);
        // The Outbox is off, so its files do not mix into the counts.
        st.ws.settings.UseOutBox = false;
        st.files.resetCounts();
        EXPECT_EQ(send(kMultiRecipientCaller, to), DispatchResult::Yes);
        EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")).size(), recipients);
        const FaultyFiles &f = st.files;
        return Calls{f.opens, f.writes, f.closes, f.lstats, f.stats, f.fstats, f.links, f.unlinks, f.fsyncs,
                     f.syncfsCalls};
    };
    const Calls ten = sendTo(10), twenty = sendTo(20);
    // The per-recipient cost is (twenty - ten) / 10, computed as a double so an uneven difference
    // shows as a fraction instead of rounding to a pass.
    auto perRecipient = [&](int Calls::*c) { return (twenty.*c - ten.*c) / 10.0; };
    EXPECT_EQ(perRecipient(&Calls::opens), 2);
    EXPECT_EQ(perRecipient(&Calls::writes), 2);
    EXPECT_EQ(perRecipient(&Calls::closes), 2);
    EXPECT_EQ(perRecipient(&Calls::lstats), 0);
    EXPECT_EQ(perRecipient(&Calls::stats) + perRecipient(&Calls::fstats), 0);
    EXPECT_EQ(perRecipient(&Calls::links), 1);
    EXPECT_EQ(perRecipient(&Calls::unlinks), 1);
    EXPECT_EQ(perRecipient(&Calls::fsyncs) + perRecipient(&Calls::syncfs), 0);
}

TEST_F(DispatchTest, QueueFileThatCannotBeMadeDurableIsNeverPublished)
{
    // Synced in order: BOB's text file and info file, then CAROL's, DAVE's.
    struct Case {
        const char *what;
        int failFsyncAt;
        DispatchResult result;
        QStringList served;
        const char *box; // starts with
    };
    // failFsyncAt counts fsync calls in the order above. Failing 4, CAROL's info file, reports
    // CAROL and skips him while DAVE and the Outbox are still served. Failing 3, CAROL's text
    // file, stops the send, so only BOB is queued and no Outbox exists.
    const Case cases[] = {
        {"CAROL's info file", 4, DispatchResult::Yes, {"BOB.m01", "DAVE.m01"},
         "Error in NvCommon.SendMsgToUser(): Unable to write to message info file: \""},
        {"CAROL's text file", 3, DispatchResult::Stopped, {"BOB.m01"},
         "Error in NvCommon.SendMsgToUser(): Unable to write to message text file: \""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The queue and the mailbox both start empty for each row, so the Outbox check reflects
        // this row alone.
        for (const QString &dir : {queueDir(), mailboxDir()}) {
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
        }
        st.ui.clear();
        st.files.fsyncs = 0;
        st.files.failFsyncAt = c.failFsyncAt;

        EXPECT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB"), QStringLiteral("CAROL"), QStringLiteral("DAVE")}),
                  c.result);

        st.files.failFsyncAt = 0;
        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
        EXPECT_TRUE(st.ui.boxes[0].text.startsWith(QString::fromUtf8(c.box) + queueDir() + "/"))
            << st.ui.boxes[0].text.toStdString();
        EXPECT_TRUE(st.ui.boxes[0].text.endsWith("\".  Data was not saved."));
        if (c.result == DispatchResult::Yes) {
            // When the send goes on, the box names CAROL.m01 itself, the final info file name.
            EXPECT_EQ(st.ui.boxes[0].text, QString::fromUtf8(c.box) + inQueue("CAROL.m01") + "\".  Data was not saved.");
        }
        EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), c.served);
        EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), c.served.size()) << "no orphaned text file";
        EXPECT_TRUE(names(queueDir(), QStringLiteral("~t*")).isEmpty());
        EXPECT_EQ(exists(outboxPath()), c.result == DispatchResult::Yes);
    }
}

TEST_F(DispatchTest, FailuresOfEveryKindAreReportedInTheRecipientsOrder)
{
    // In recipient order the failures are BOB's full queue, a name with a slash, then CAROL's info
    // file at fsync 2. The count reaches 2 at CAROL because BOB and a/b write nothing, and CAROL's
    // text file is fsync 1.
    for (int n = 1; n <= 99; ++n)
        put(inQueue(QStringLiteral("BOB.m%1").arg(n, 2, 10, QLatin1Char('0'))), "waiting");
    // BOB's queue is full before anything is written; a/b names no file;
    // CAROL's info file (the second file synced) fails only at the sync.
    st.files.failFsyncAt = 2;
    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB"), QStringLiteral("a/b")}, {QStringLiteral("CAROL")},
                   {QStringLiteral("DAVE")}),
              DispatchResult::Yes);
    EXPECT_EQ(texts(), (std::vector<QString>{
                           "Error in NvCommon.SendMsgToUser(): The message queue of \"BOB\" is full.  "
                           "Data was not saved.",
                           "Error in NvCommon.SendMsgToUser(): Unable to write to message info file: \"" +
                               inQueue("a/b.m01") + "\".  Data was not saved.",
                           "Error in NvCommon.SendMsgToUser(): Unable to write to message info file: \"" +
                               inQueue("CAROL.m01") + "\".  Data was not saved.",
                       }));
    // [CD]* matches only CAROL and DAVE. DAVE alone is queued, and his text file is the single
    // .tms left.
    EXPECT_EQ(names(queueDir(), QStringLiteral("[CD]*.m*")), QStringList({"DAVE.m01"}));
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.tms")).size(), 1);
}

TEST_F(DispatchTest, OutboxFilesThatCannotBeMadeDurable)
{
    // The create window's Outbox copy comes first: its text file is synced
    // first, then the new Outbox contents.
    struct Case {
        const char *what;
        int failFsyncAt;
        DispatchResult result;
        const char *box;
    };
    // Failing fsync 1, the Outbox text file, stops the send before the queue. Failing fsync 2, the
    // rewritten Outbox, is reported while BOB is still served.
    const Case cases[] = {
        {"the text file", 1, DispatchResult::Stopped,
         "Error in CreateMsgForm.WriteToOutbox(): Unable to write to message text file: \""},
        {"the new Outbox", 2, DispatchResult::Yes,
         "Error in CreateMsgForm.WriteToOutbox(): Unable to write to message info file: \""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        st.ui.clear();
        // Three old records are put in place so the test can check that they survive byte for
        // byte.
        const QByteArray old = outboxOf(3);
        put(outboxPath(), old);
        st.files.fsyncs = 0;
        st.files.failFsyncAt = c.failFsyncAt;

        EXPECT_EQ(send(kCreateMsgCaller, {QStringLiteral("BOB")}), c.result);

        st.files.failFsyncAt = 0;
        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_TRUE(st.ui.boxes[0].text.startsWith(QString::fromUtf8(c.box))) << st.ui.boxes[0].text.toStdString();
        if (c.result == DispatchResult::Yes) {
            EXPECT_EQ(st.ui.boxes[0].text, QString::fromUtf8(c.box) + outboxPath() + "\".  Data was not saved.");
        }
        EXPECT_EQ(get(outboxPath()), old);
        EXPECT_EQ(names(mailboxDir()), QStringList({"_oANN.mbx"})) << "no orphaned text file, no temporary file";
        EXPECT_EQ(exists(inQueue(QStringLiteral("BOB.m01"))), c.result == DispatchResult::Yes);
    }
}

// ---- the Outbox

TEST_F(DispatchTest, OutboxCapacityByCaller)
{
    struct Case {
        const DispatchCaller *caller;
        int before;
        bool sent;
        const char *question; // nullptr: none
        const char *notWritten;
    };
    // At 100 or more records, the create and phone callers ask to empty the Outbox, and answering
    // No refuses the whole send with a second box. The multi-recipient caller appends past 100
    // without asking. The phone caller's texts spell OUTBOX in capitals.
    const Case cases[] = {
        {&kCreateMsgCaller, 99, true, nullptr, nullptr},
        {&kCreateMsgCaller, 100, false, "Your Outbox is full.  Empty it now?", "Message was not written to your Outbox."},
        {&kCreateMsgCaller, 101, false, "Your Outbox is full.  Empty it now?", "Message was not written to your Outbox."},
        {&kPhoneMsgCaller, 99, true, nullptr, nullptr},
        {&kPhoneMsgCaller, 100, false, "Your OUTBOX is full.  Empty it now?", "Message was not written to your OUTBOX."},
        {&kMultiRecipientCaller, 100, true, nullptr, nullptr},
        {&kMultiRecipientCaller, 101, true, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller->outboxRoutine.toStdString() + " with " + std::to_string(c.before));
        for (const QString &dir : {queueDir(), mailboxDir()}) {
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
        }
        st.ui.clear();
        const QByteArray old = outboxOf(c.before);
        put(outboxPath(), old);
        if (c.question)
            st.ui.queueAnswer(MsgAnswer::No);

        const DispatchResult r = send(*c.caller, {QStringLiteral("BOB")});

        if (c.sent) {
            EXPECT_EQ(r, DispatchResult::Yes);
            EXPECT_TRUE(st.ui.boxes.empty());
            const QByteArray now = get(outboxPath());
            EXPECT_EQ(now.size(), (c.before + 1) * kMsgInfoRecSize);
            EXPECT_EQ(now.left(old.size()), old) << "old records are kept as they were";
            EXPECT_TRUE(exists(inQueue(QStringLiteral("BOB.m01"))));
        } else {
            EXPECT_EQ(r, DispatchResult::No);
            ASSERT_EQ(st.ui.boxes.size(), 2u);
            EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Warning);
            EXPECT_EQ(st.ui.boxes[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(st.ui.boxes[0].text, c.question);
            EXPECT_EQ(st.ui.boxes[1].kind, MsgKind::Error);
            EXPECT_EQ(st.ui.boxes[1].text, c.notWritten);
            EXPECT_EQ(get(outboxPath()), old);
            // A refused send leaves no queue files and no Outbox text file.
            EXPECT_TRUE(names(queueDir()).isEmpty()) << "nothing is sent";
            EXPECT_TRUE(names(mailboxDir(), QStringLiteral("*.tms")).isEmpty());
        }
    }
}

TEST_F(DispatchTest, FullOutboxEmptiedOnYesAndStillNothingSent)
{
    QByteArray old;
    for (int i = 0; i < 100; ++i) {
        const QByteArray text = QByteArray::number(1000 + i) + ".tms";
        put(inMailbox(QString::fromLatin1(text)), "sent text");
        // Each of the 100 records points at its own text file in the mailbox, so emptying the
        // Outbox can be seen to remove them.
        old += outboxRec("ANN", "BOB;", text);
    }
    put(outboxPath(), old);
    st.ui.queueAnswer(MsgAnswer::Yes); // empty it now?
    st.ui.queueAnswer(MsgAnswer::Yes); // ClearOutBox's own question

    // Yes to both questions empties the Outbox, text files included, yet the call still returns No
    // and queues nothing.
    EXPECT_EQ(send(kCreateMsgCaller, {QStringLiteral("BOB")}), DispatchResult::No);
    ASSERT_EQ(st.ui.boxes.size(), 2u);
    EXPECT_EQ(st.ui.boxes[1].text, "Delete all messages from your OUTBOX?");
    EXPECT_FALSE(exists(outboxPath()));
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
    EXPECT_TRUE(names(queueDir()).isEmpty());
}

TEST_F(DispatchTest, OutboxIsCreatedWhenMissing)
{
    // With no Outbox file, WriteToOutbox creates one holding a single record and writes the
    // record's text file into the mailbox.
    ASSERT_EQ(WriteToOutbox(st.ws, kCreateMsgCaller, QStringLiteral("BOB;"), {}, {}, false, kBody),
              DispatchResult::Yes);
    const auto recs = recordsOf(get(outboxPath()));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(get(outboxPath()).size(), kMsgInfoRecSize);
    EXPECT_EQ(get(inMailbox(recs[0].TextFileName)), kBodyBytes);
}

TEST_F(DispatchTest, AnOutboxWhoseNameDiffersInLetterCaseIsTheOneWrittenTo)
{
    // Copied over from a share that ignores case: no second Outbox beside it.
    ASSERT_EQ(WriteToOutbox(st.ws, kCreateMsgCaller, QStringLiteral("BOB;"), {}, {}, false, kBody),
              DispatchResult::Yes);
    // The Outbox is renamed to upper case. The next write must find it despite the case and append
    // to it, so the lower-case name never comes back.
    ASSERT_TRUE(QFile::rename(outboxPath(), inMailbox("_OANN.MBX")));
    ASSERT_EQ(WriteToOutbox(st.ws, kCreateMsgCaller, QStringLiteral("CAROL;"), {}, {}, false, kBody),
              DispatchResult::Yes);
    EXPECT_FALSE(exists(outboxPath()));
    EXPECT_EQ(recordsOf(get(inMailbox("_OANN.MBX"))).size(), 2u);
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(DispatchTest, OutboxOffTouchesNothingInTheMailbox)
{
    const QByteArray old = outboxOf(3);
    put(outboxPath(), old);
    const QStringList before = names(mailboxDir());
    const QDateTime stamp = QFileInfo(outboxPath()).lastModified();
    // With UseOutBox off, all three callers leave the mailbox untouched: the same listing, the
    // same bytes and the same modification time, while BOB still gets three copies.
    st.ws.settings.UseOutBox = false;

    for (const DispatchCaller *c : {&kMultiRecipientCaller, &kCreateMsgCaller, &kPhoneMsgCaller}) {
        SCOPED_TRACE(c->sendRoutine.toStdString());
        ASSERT_EQ(send(*c, {QStringLiteral("BOB")}), DispatchResult::Yes);
    }

    EXPECT_EQ(names(mailboxDir()), before);
    EXPECT_EQ(get(outboxPath()), old);
    EXPECT_EQ(QFileInfo(outboxPath()).lastModified(), stamp);
    EXPECT_EQ(names(queueDir(), QStringLiteral("BOB.m*")).size(), 3);
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(DispatchTest, Outbox26IsConvertedAndRewrittenInTheCurrentLayout)
{
    // Three records in the MsgInfo26 layout, the second and third with a later time, and a text
    // file name given as a backslash path. After one send the file holds four records, each with
    // Version 2.8, and the path is reduced to its file name.
    MsgInfo26 f;
    f.fromUser = "ANN";
    f.sentAt = "2007/05/01 08:00:00";
    f.urgent = 1;
    f.receipt = 2;
    f.textFileName = "C:\\OLD\\MAILBOX\\4711.tms";
    f.toNames = "BOB;";
    QByteArray old = msgInfo26(f).bytes();
    f.sentAt = "2007/05/02 08:00:00";
    old += msgInfo26(f).bytes();
    old += msgInfo26(f).bytes();
    put(outboxPath(), old);

    ASSERT_EQ(send(kCreateMsgCaller, {QStringLiteral("CAROL")}), DispatchResult::Yes);
    EXPECT_TRUE(st.ui.boxes.empty());
    const QByteArray now = get(outboxPath());
    ASSERT_EQ(now.size(), 4 * kMsgInfoRecSize);
    const auto recs = recordsOf(now);
    for (const TMsgInfoRec &r : recs) {
        SCOPED_TRACE(r.FromUser.toStdString());
        EXPECT_EQ(r.Version, "2.8");
    }
    EXPECT_EQ(recs[0].SentAt, "2007/05/01 08:00:00");
    EXPECT_EQ(recs[0].Urgent, 1);
    EXPECT_EQ(recs[0].ToNames, "BOB;");
    EXPECT_EQ(recs[0].TextFileName, "4711.tms");
    EXPECT_EQ(recs[3].ToNames, "CAROL;");
    // No .bad copy is made: a file that converts is not handled as an unreadable Outbox.
    EXPECT_TRUE(names(mailboxDir(), QStringLiteral("*.bad*")).isEmpty());
}

TEST_F(DispatchTest, Outbox25IsConverted)
{
    MsgInfo25 f;
    f.fromUser = "ANN";
    f.sentAt = "2006/05/01 08:00:00";
    f.toNames = "BOB^$";
    QByteArray old = msgInfo25(f).bytes();
    // Here only the second record carries the 2.1.0 tag, and the file converts. The unreadable
    // case below puts that tag on the first record instead.
    f.version = "2.1.0";
    old += msgInfo25(f).bytes();
    put(outboxPath(), old);

    ASSERT_EQ(send(kMultiRecipientCaller, {QStringLiteral("CAROL")}), DispatchResult::Yes);
    EXPECT_TRUE(st.ui.boxes.empty());
    const auto recs = recordsOf(get(outboxPath()));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1].SentAt, "2006/05/01 08:00:00");
    EXPECT_EQ(recs[1].Receipt, 2);
}

TEST_F(DispatchTest, UnreadableOutboxIsReplacedByTheNewRecordAndKeptBeside)
{
    MsgInfo25 v21;
    v21.version = "2.1.0";
    v21.fromUser = "ANN";
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Three unreadable forms: a first record tagged 2.1.0, a last record cut to 500 bytes, and the
    // version tag overwritten from byte 1.
    const Case cases[] = {
        {"first record tagged 2.1.0", msgInfo25(v21).bytes() + msgInfo25(v21).bytes()},
        {"last record cut short", outboxOf(3) + outboxOf(1).left(500)},
        {"unknown tag", outboxOf(1).replace(1, 3, "9.9")},
    };
    // For each form, both callers show an Error box naming their routine, replace the Outbox with
    // the one new record, keep the old bytes as _oANN.bad1 and still serve BOB.
    for (const DispatchCaller *caller : {&kMultiRecipientCaller, &kCreateMsgCaller}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(caller->outboxRoutine.toStdString() + ": " + c.what);
            // The mailbox is emptied for each row, so each row's copy is bad1 again. BOB.m01 is
            // removed at the end so the next row queues m01 again.
            QDir(mailboxDir()).removeRecursively();
            QDir().mkpath(mailboxDir());
            st.ui.clear();
            put(outboxPath(), c.bytes);

            ASSERT_EQ(send(*caller, {QStringLiteral("BOB")}), DispatchResult::Yes);

            ASSERT_EQ(st.ui.boxes.size(), 1u);
            EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
            EXPECT_EQ(st.ui.boxes[0].text, caller == &kMultiRecipientCaller
                                               ? "Error in NvCommon.WriteToOutbox(): Unable to read Outbox.  "
                                                 "Contents will be deleted."
                                               : "Error in WriteToOutbox(): Unable to read Outbox.  "
                                                 "Contents will be deleted.");
            const auto recs = recordsOf(get(outboxPath()));
            ASSERT_EQ(get(outboxPath()).size(), kMsgInfoRecSize);
            EXPECT_EQ(recs[0].ToNames, "BOB;");
            EXPECT_EQ(get(inMailbox(QStringLiteral("_oANN.bad1"))), c.bytes) << "the old bytes are not lost";
            EXPECT_TRUE(exists(inQueue(QStringLiteral("BOB.m01"))));
            QFile::remove(inQueue(QStringLiteral("BOB.m01")));
        }
    }
}

TEST_F(DispatchTest, SecondUnreadableOutboxGetsTheNextCopyName)
{
    const QByteArray bad = outboxOf(1).left(100);
    put(outboxPath(), bad);
    // With bad1 taken, the next copy becomes bad2, and bad1's contents are left alone.
    put(inMailbox(QStringLiteral("_oANN.bad1")), "earlier");
    ASSERT_EQ(WriteToOutbox(st.ws, kMultiRecipientCaller, QStringLiteral("BOB;"), {}, {}, false, kBody),
              DispatchResult::Yes);
    EXPECT_EQ(get(inMailbox(QStringLiteral("_oANN.bad1"))), "earlier");
    EXPECT_EQ(get(inMailbox(QStringLiteral("_oANN.bad2"))), bad);
}

TEST_F(DispatchTest, OutboxThatCannotBeReadSaysSoAndIsLeftAlone)
{
    struct Case {
        const DispatchCaller *caller;
        const char *first;
    };
    const Case cases[] = {
        {&kMultiRecipientCaller, "Error encountered in NvCommon.WriteToOutbox(): Unable to open mailbox: \""},
        {&kCreateMsgCaller, "Error encountered in CreateMsgForm.WriteToOutbox(): Unable to open mailbox: \""},
        {&kPhoneMsgCaller, "Error encountered in PhoneMsgForm.WriteToOutbox(): Unable to open mailbox: \""},
    };
    QDir().mkpath(outboxPath()); // a directory where the file should be: it exists and cannot be read
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        st.ui.clear();
        // A mailbox path that exists but cannot be opened refuses the send with No and leaves the
        // directory where it was.
        EXPECT_EQ(send(*c.caller, {QStringLiteral("BOB")}), DispatchResult::No);
        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(st.ui.boxes[0].text, QString::fromUtf8(c.first) + outboxPath() + "\".");
    }
    EXPECT_TRUE(QFileInfo(outboxPath()).isDir());
    // The multiple-recipient window had queued its copy before; the others sent nothing.
    EXPECT_EQ(names(queueDir(), QStringLiteral("BOB.m*")), QStringList({"BOB.m01"}));
    EXPECT_TRUE(names(mailboxDir(), QStringLiteral("*.tms")).isEmpty());
}

TEST_F(DispatchTest, FailedOutboxRewriteKeepsTheOldFileAndTheSendGoesOn)
{
    struct Case {
        const char *what;
        int failWriteAt;    // of the create window: 1 the Outbox text file, 2 the rewrite
        QByteArray failPath;
    };
    // Two ways for the Outbox rewrite to fail: the second write running out of space, or any write
    // to a path holding _oANN.mbx. Both leave the old Outbox and no stray files, with BOB still
    // queued and Yes returned.
    const Case cases[] = {
        {"disk full while writing", 2, QByteArray()},
        {"file refused", 0, "_oANN.mbx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        st.ui.clear();
        const QByteArray old = outboxOf(3);
        put(outboxPath(), old);
        // writes is reset so failWriteAt counts from this send.
        st.files.writes = 0;
        st.files.failWriteAt = c.failWriteAt;
        st.files.writeErrno = ENOSPC;
        st.files.failPathContaining = c.failPath;

        EXPECT_EQ(send(kCreateMsgCaller, {QStringLiteral("BOB")}), DispatchResult::Yes);

        st.files.failWriteAt = 0;
        st.files.failPathContaining.clear();
        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(st.ui.boxes[0].text, "Error in CreateMsgForm.WriteToOutbox(): Unable to write to message info "
                                       "file: \"" + outboxPath() + "\".  Data was not saved.");
        EXPECT_EQ(get(outboxPath()), old);
        EXPECT_EQ(names(mailboxDir()), QStringList({"_oANN.mbx"})) << "no orphaned text file, no temporary file";
        EXPECT_TRUE(exists(inQueue(QStringLiteral("BOB.m01")))) << "the addressees are still served";
    }
}

TEST_F(DispatchTest, OutboxTextFileThatCannotBeCreatedStopsBeforeTheQueue)
{
    st.files.failWriteAt = 1;
    st.files.writeErrno = EIO;
    // The phone caller writes its Outbox text file first, so failing write 1 stops the send with
    // nothing in the mailbox or the queue.
    EXPECT_EQ(send(kPhoneMsgCaller, {QStringLiteral("BOB")}), DispatchResult::Stopped);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error in PhoneMsgForm.WriteToOutbox(): Unable to write to message text file: \"" + mailboxDir() + "/"));
    EXPECT_TRUE(st.ui.boxes[0].text.endsWith("\".  Data was not saved."));
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
    EXPECT_TRUE(names(queueDir()).isEmpty());
}

TEST_F(DispatchTest, SenderWhoseNameCannotNameAnOutboxFile)
{
    st.ws.settings.UserName = QStringLiteral("a/b");
    // ComputeFolderBases is rerun after the name change. a/b cannot name the Outbox file, which is
    // reported, while BOB's copy from a/b is still queued.
    ComputeFolderBases(st.ws);
    EXPECT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB")}), DispatchResult::Yes);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error in NvCommon.WriteToOutbox(): Unable to write to message info file: \""));
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
    EXPECT_EQ(queued(QStringLiteral("BOB.m01")).FromUser, "a/b");
}

// ---- order of a send action

TEST_F(DispatchTest, CreateAndPhoneOrderWriteTheOutboxFirst)
{
    for (const DispatchCaller *c : {&kCreateMsgCaller, &kPhoneMsgCaller}) {
        SCOPED_TRACE(c->outboxRoutine.toStdString());
        QDir(mailboxDir()).removeRecursively();
        QDir().mkpath(mailboxDir());
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        // The first file written belongs to the Outbox: fail it.
        st.files.writes = 0;
        st.files.failWriteAt = 1;
        // A failed first write stops both callers before the queue is touched, which shows that
        // the Outbox comes first.
        EXPECT_EQ(send(*c, {QStringLiteral("BOB")}), DispatchResult::Stopped);
        st.files.failWriteAt = 0;
        EXPECT_TRUE(names(queueDir()).isEmpty());
    }
    st.ui.clear();
    ASSERT_EQ(send(kCreateMsgCaller, {QStringLiteral("BOB")}), DispatchResult::Yes);
    EXPECT_TRUE(exists(outboxPath()));
    EXPECT_TRUE(exists(inQueue(QStringLiteral("BOB.m01"))));
}

TEST_F(DispatchTest, MultipleRecipientOrderIsToThenCcThenBcc)
{
    // Each recipient's text file is one write; the k-th text file is write
    // 2k-1. Failing write 3 stops the action at the second addressee.
    struct Case {
        QStringList to, cc, bcc;
        QStringList served;
    };
    // Write 3 is the second recipient's text file, so the copy served is always the first in To,
    // Cc, Bcc order: T1, T1, C1, B1.
    const Case cases[] = {
        {{"T1", "T2"}, {"C1"}, {"B1"}, {"T1.m01"}},
        {{"T1"}, {"C1", "C2"}, {"B1"}, {"T1.m01"}},
        {{}, {"C1"}, {"B1", "B2"}, {"C1.m01"}},
        {{}, {}, {"B1", "B2"}, {"B1.m01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to.join(QLatin1Char(' ')).toStdString());
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        st.files.writes = 0;
        st.files.failWriteAt = 3;
        EXPECT_EQ(send(kMultiRecipientCaller, c.to, c.cc, c.bcc), DispatchResult::Stopped);
        st.files.failWriteAt = 0;
        EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), c.served);
    }
    // No row reaches the Outbox, which the multi-recipient caller writes after all recipients.
    EXPECT_FALSE(exists(outboxPath()));
}

TEST_F(DispatchTest, EmptyNameEndsTheSendActionWithoutOutboxCopy)
{
    // An empty name in the middle ends the send with No. BOB, before it, is queued; CAROL, after
    // it, and the Outbox are not.
    EXPECT_EQ(send(kMultiRecipientCaller, {QStringLiteral("BOB"), QString(), QStringLiteral("CAROL")}),
              DispatchResult::No);
    EXPECT_EQ(names(queueDir(), QStringLiteral("*.m*")), QStringList({"BOB.m01"}));
    EXPECT_FALSE(exists(outboxPath()));
}

} // namespace
