/*
 * Tests for the new-messages list. The list is built from the user's queue, which holds info files
 * such as BOB.m01 and their text files, and from the read-inbox folder. The tests also cover
 * reading a row's content and filing a row by mark-as-read, by delete, or by what the read window
 * ended with. ReadingFixture supplies the workstation st.ws, a file layer st.files that can be
 * told to fail writes, unlinks or reads, and st.ui, which records every message box. Each test
 * stages files, calls a new_msgs function, and then checks the files on disk, the folder records
 * and the boxes shown.
 */
#include "reading/new_msgs.h"

#include "mainwin/poll.h"
#include "store/folders.h"
#include "store/legacy_formats.h"
#include "support/reading_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

// Fixture with row lookups that rebuild the list every time, so each lookup reflects the files as
// they stand after the previous step.
class NewMsgsTest : public ReadingFixture {
protected:
    // No list is cached. A row obtained before a file changes goes stale, which is what the
    // stale-row test relies on.
    std::vector<NewMsgRow> build() { return new_msgs::BuildMsgList(st.ws); }

    // The row of the list made from queue file n.
    NewMsgRow queueRow(int n)
    {
        // Matches on the info file name only. When no row matches, a non-fatal failure is recorded
        // and a default row is returned, so the test still reaches its own checks.
        for (const NewMsgRow &r : build())
            if (r.item.InfoFileName == infoName(n))
                return r;
        ADD_FAILURE() << "no row for " << infoName(n).toStdString();
        return {};
    }
    // Returns the first read-inbox row from that sender in list order. With two such rows, the
    // newer one wins.
    NewMsgRow inboxRow(const QString &from)
    {
        for (const NewMsgRow &r : build())
            if (r.item.InReadInbox && r.item.FromUser == from)
                return r;
        ADD_FAILURE() << "no read-inbox row from " << from.toStdString();
        return {};
    }
    // A folder file that cannot be written, whatever comes before it.
    void cannotWrite(const QString &fileName) { st.files.failPathContaining = fileName.toUtf8(); }
};

// Plain-function wrappers with one signature, so a case table can hold either action in the same
// std::function field.
bool markAsRead(Workstation &ws, const NewMsgRow &row) { return new_msgs::MarkAsRead(ws, row); }
bool deleteMsg(Workstation &ws, const NewMsgRow &row) { return new_msgs::DeleteMsg(ws, row); }

// Sender names in row order, used to check both ordering and counts of rows from one sender.
QStringList fromUsers(const std::vector<NewMsgRow> &rows)
{
    QStringList out;
    for (const NewMsgRow &r : rows)
        out.append(r.item.FromUser);
    return out;
}

} // namespace

// ---- the list

TEST_F(NewMsgsTest, NewAndReadMessagesAreListedTogetherNewestFirst)
{
    // ANN's queued message is a day older than CAROL's read one, so sorting newest first puts the
    // read-inbox row ahead. That row has no info file name, and each preview is only the first
    // line of the text.
    Msg older;
    older.from = "ANN";
    older.sentAt = "2008/02/24 09:05:00";
    older.text = "From the queue\r\nmore\r\n";
    queueMsg(1, older);
    Msg newer;
    newer.from = "CAROL";
    newer.sentAt = "2008/02/25 08:00:00";
    newer.text = "Already read";
    readInboxMsg(newer);

    const auto rows = build();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].item.FromUser, "CAROL");
    EXPECT_TRUE(rows[0].item.InReadInbox);
    EXPECT_TRUE(rows[0].item.InfoFileName.isEmpty());
    EXPECT_EQ(rows[0].preview, "Already read");
    EXPECT_EQ(rows[1].item.FromUser, "ANN");
    EXPECT_FALSE(rows[1].item.InReadInbox);
    EXPECT_EQ(rows[1].item.InfoFileName, "BOB.m01");
    EXPECT_EQ(rows[1].item.TextFileName, "1001.tms");
    EXPECT_EQ(rows[1].preview, "From the queue");
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(NewMsgsTest, TheMainWindowKeepsItsFolder)
{
    Msg m;
    readInboxMsg(m);
    queueMsg(1, m);
    // Building the list must leave the folder the main window shows unchanged.
    st.ws.settings.LastFolder = "WORK";
    build();
    EXPECT_EQ(st.ws.settings.LastFolder, "WORK");
}

TEST_F(NewMsgsTest, AUserNamedWithAWildcardListsAndDeletesNobodysMessages)
{
    // The messages of ANN and Admin: a directory search for "A*.m*" or
    // "A?N.m*" would find them.
    for (const char *name : {"ANN.m01", "Admin.m01"}) {
        // Both info files point at the same text file. Their names are ones the wildcard user
        // names below would match if used as a pattern.
        put(inQueue(name), msgInfo28(info28(Msg{}, "1001.tms")).bytes());
        put(inQueue("1001.tms"), "Hello\r\n");
    }
    const QStringList before = queueFiles();
    for (const char *user : {"A*", "A?N"}) {
        SCOPED_TRACE(user);
        // The user name must be matched literally. The poll then finds and shows nothing, the list
        // is empty, no queue file moves and no Inbox.mbx is created.
        st.ws.settings.UserName = user;
        // Rerun after each name change so the poll and the list use that name's folder paths.
        ComputeFolderBases(st.ws);
        st.ws.settings.UseInbox = true;
        const PollResult poll = CheckForMsgs(st.ws, true);
        EXPECT_FALSE(poll.found);
        EXPECT_FALSE(poll.show);
        EXPECT_TRUE(build().empty());
        EXPECT_EQ(queueFiles(), before);
        EXPECT_FALSE(exists(inMailbox("Inbox.mbx")));
    }
}

TEST_F(NewMsgsTest, AtMost255RowsQueueFirst)
{
    const struct {
        int queued, kept;
        int rows, fromQueue;
    } cases[] = {
        {300, 1, 255, 255}, // the read-inbox is not even looked at
        {10, 300, 255, 10},
        {0, 3, 3, 0},
    };
    // Each case expects at most 255 rows. Queue rows are taken first, and read-inbox rows only
    // fill what remains.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.queued << " queued, " << c.kept << " kept");
        // Each case starts from an empty queue directory and no read inbox.
        QDir(queueDir()).removeRecursively();
        QDir().mkpath(queueDir());
        QFile::remove(readInboxPath());
        QByteArray inbox;
        for (int i = 0; i < c.kept; ++i) {
            Msg m;
            m.from = "KEPT";
            // Kept message i is sent at 10:mm:ss, with mm = i/60 and ss = i%60. Example: i = 299
            // gives 10:04:59 and i = 55 gives 10:00:55, so all 300 times are distinct and rise
            // with i.
            m.sentAt = QStringLiteral("2008/01/01 10:%1:%2").arg(i / 60, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')).toLatin1();
            inbox += msgInfo28(info28(m, QByteArray::number(9000 + i) + ".tms")).bytes();
        }
        // With nothing kept, the read-inbox file is not created at all.
        if (c.kept)
            put(readInboxPath(), inbox);
        for (int i = 1; i <= c.queued; ++i) {
            MsgInfo28 f;
            f.fromUser = "NEW";
            f.toUser = "BOB";
            f.sentAt = "2008/02/24 09:05:00";
            f.textFileName = "1.tms";
            // Three-digit numbers give 300 distinct names, BOB.m001 to BOB.m300.
            put(inQueue(QStringLiteral("BOB.m%1").arg(i, 3, 10, QChar('0'))), msgInfo28(f).bytes());
        }
        const auto rows = build();
        EXPECT_EQ(int(rows.size()), c.rows);
        EXPECT_EQ(int(fromUsers(rows).count("NEW")), c.fromQueue);
        // With 10 queued rows, 245 kept rows fit. The newest 245 are i = 55 to 299, so the last
        // row is i = 55, sent at 10:00:55.
        if (c.kept == 300) { // the newest kept records make up the rest
            EXPECT_EQ(rows.back().item.SentAt, "2008/01/01 10:00:55");
        }
    }
}

TEST_F(NewMsgsTest, NewestFirstAndEqualTimesKeepTheirOrder)
{
    // Queue rows come before read-inbox rows; the newest goes to the front
    // and the equal ones keep their order.
    Msg a;
    a.from = "A";
    a.sentAt = "2008/02/24 09:00:00";
    queueMsg(1, a);
    // B copies A's time, so A and B tie. A was queued first as m01 and must stay ahead of B, while
    // C, an hour newer, goes to the front.
    Msg b = a;
    b.from = "B";
    queueMsg(2, b);
    Msg c = a;
    c.from = "C";
    c.sentAt = "2008/02/24 10:00:00";
    readInboxMsg(c);
    EXPECT_EQ(fromUsers(build()), (QStringList{"C", "A", "B"}));
}

TEST_F(NewMsgsTest, AQueueFileThatCannotBeReadIsLeftOutAndStays)
{
    Msg m;
    queueMsg(1, m);
    // 100 bytes of 'x' match no info layout. The row is dropped, error 0005 is shown once, and the
    // file stays in the queue.
    put(inQueue("BOB.m02"), QByteArray(100, 'x'));
    const auto rows = build();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].item.InfoFileName, "BOB.m01");
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error 0005: Invalid message file encountered."});
    EXPECT_TRUE(exists(inQueue("BOB.m02")));
}

TEST_F(NewMsgsTest, OlderQueueLayoutsAreListedAndShown)
{
    MsgInfo26 v26;
    v26.fromUser = "ANN";
    v26.toUser = "BOB";
    v26.sentAt = "2008/02/24 09:05:00";
    v26.receipt = 1;
    // A 2.6 record may name its text by a full path. The list keeps only the last component and
    // finds that file in the queue.
    v26.textFileName = "C:\\OLD\\QUEUE\\4711.TMS";
    // The caret-separated form ending in "^$" becomes "BOB;CAROL;" in the shown content.
    v26.toNames = "BOB^CAROL^$";
    put(inQueue("BOB.m01"), msgInfo26(v26));
    put(inQueue("4711.TMS"), "Old but fine\r\n");
    // A 2.0 record carries its text inline in two pieces. The preview and content join them, there
    // is no text file path, and the To list comes from toUser alone.
    MsgInfo20 v20;
    v20.fromUser = "DAVE";
    v20.toUser = "BOB";
    v20.sentAt = "2008/02/23 09:05:00";
    v20.text1 = "First piece, ";
    v20.text2 = "second piece";
    put(inQueue("BOB.m02"), msgInfo20(v20));

    const auto rows = build();
    ASSERT_EQ(rows.size(), 2u);
    const NewMsgRow &r26 = rows[0];
    EXPECT_EQ(r26.item.Version, "2.6");
    EXPECT_EQ(r26.item.Receipt, 2); // no receipt for an older sender
    EXPECT_EQ(r26.item.TextFileName, "4711.TMS");
    EXPECT_EQ(r26.preview, "Old but fine");
    const auto c26 = new_msgs::ContentForRow(st.ws, r26);
    ASSERT_TRUE(c26);
    EXPECT_EQ(c26->ToList, "BOB;CAROL;");
    EXPECT_EQ(c26->InMessage, QStringList{"Old but fine"});
    EXPECT_EQ(c26->MsgTextPath, inQueue("4711.TMS"));
    EXPECT_FALSE(c26->receiptOwed);

    const NewMsgRow &r20 = rows[1];
    EXPECT_EQ(r20.item.Version, "2.0");
    EXPECT_EQ(r20.preview, "First piece, second piece");
    const auto c20 = new_msgs::ContentForRow(st.ws, r20);
    ASSERT_TRUE(c20);
    EXPECT_EQ(c20->InMessage, QStringList{"First piece, second piece"});
    EXPECT_EQ(c20->ToList, "BOB;");
    EXPECT_TRUE(c20->MsgTextPath.isEmpty());
}

TEST_F(NewMsgsTest, AReadInboxOfAnOlderLayoutIsConvertedOnce)
{
    MsgInfo26 v26;
    v26.fromUser = "ANN";
    v26.toUser = "BOB";
    v26.sentAt = "2008/02/24 09:05:00";
    v26.textFileName = "4711.tms";
    // A read inbox in the 2.6 layout. Building the list converts it, and the text file is looked
    // up in the mailbox directory.
    put(readInboxPath(), msgInfo26(v26));
    put(inMailbox("4711.tms"), "kept\r\n");
    const auto rows = build();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].item.InReadInbox);
    EXPECT_EQ(rows[0].preview, "kept");
    EXPECT_EQ(get(readInboxPath()).size(), kMsgInfoRecSize); // rewritten in the current layout
}

// ---- reading a row

TEST_F(NewMsgsTest, ARowIsShownWithItsListsAndOwedReceipt)
{
    // As the checks show, the fixture's default Msg is from ANN to BOB, sent 2008/02/24 09:05:00,
    // with text file 1001.tms. A queued receipt request of 1 makes the receipt owed.
    Msg m;
    m.urgent = 1;
    m.receipt = 1;
    m.toNames = "ANN^BOB^$";
    m.ccNames = "DAVE;";
    queueMsg(1, m);
    const auto c = new_msgs::ContentForRow(st.ws, queueRow(1));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->SentFrom, "ANN");
    // The stored yyyy/mm/dd date is shown as mm/dd/yyyy.
    EXPECT_EQ(c->SentOn, "02/24/2008 09:05:00");
    EXPECT_TRUE(c->urgent);
    EXPECT_TRUE(c->receiptOwed);
    // The caret form is converted, while a list already in semicolon form is kept as it is.
    EXPECT_EQ(c->ToList, "ANN;BOB;");
    EXPECT_EQ(c->CcList, "DAVE;");
    EXPECT_EQ(c->InMessage, (QStringList{"Hello Bob", "Second line"}));
    EXPECT_EQ(c->MsgTextPath, inQueue("1001.tms"));
}

TEST_F(NewMsgsTest, ATextFileThatCannotBeLoadedIsReportedAndNothingIsShown)
{
    Msg m;
    queueMsg(1, m);
    const NewMsgRow row = queueRow(1);
    // The row was taken while the text existed. Removing the text afterwards makes ContentForRow
    // return nothing and report the full path in one box.
    QFile::remove(inQueue("1001.tms"));
    EXPECT_FALSE(new_msgs::ContentForRow(st.ws, row));
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in NewMsgsForm.ReadAMsg(): Unable to open message text file: \"" +
                                                  inQueue("1001.tms") + "\"."});

    // Boxes from the queue case are cleared so the read-inbox case is counted alone.
    st.ui.clear();
    readInboxMsg(m);
    const NewMsgRow kept = inboxRow("ANN");
    QFile::remove(inMailbox(kept.item.TextFileName));
    EXPECT_FALSE(new_msgs::ContentForRow(st.ws, kept));
    EXPECT_EQ(st.ui.boxes.size(), 1u);
}

TEST_F(NewMsgsTest, NamesFromRecordsNeverLeaveTheirDirectory)
{
    // A file outside the queue directory whose name the record reaches through "..\".
    put(tmp.filePath("net/secret.tms"), "not for the queue\r\n");
    Msg m;
    m.textName = "..\\secret.tms";
    queueMsg(1, m);
    put(inQueue("secret.tms"), "the queue's own\r\n");
    const NewMsgRow row = queueRow(1);
    // Only the last component of the recorded name is kept. The row therefore reads the queue's
    // own secret.tms.
    EXPECT_EQ(row.item.TextFileName, "secret.tms");
    const auto c = new_msgs::ContentForRow(st.ws, row);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->InMessage, QStringList{"the queue's own"});

    // Filing must move only the queue's file. The outside file keeps its bytes, and the folder
    // record names just "secret.tms".
    ASSERT_TRUE(new_msgs::MarkAsRead(st.ws, row));
    EXPECT_EQ(get(tmp.filePath("net/secret.tms")), "not for the queue\r\n");
    EXPECT_EQ(recordsIn(readInboxPath()).at(0).TextFileName, "secret.tms");
}

// ---- mark as read, delete

TEST_F(NewMsgsTest, MarkAsReadFilesTheMessageIntoTheReadInbox)
{
    Msg m;
    m.receipt = 1;
    m.urgent = 1;
    queueMsg(1, m);
    // Marking as read removes both queue files and moves the text into the mailbox under the same
    // name. It appends one record in which a receipt value of 1 becomes 2, so no receipt is owed
    // any more.
    ASSERT_TRUE(new_msgs::MarkAsRead(st.ws, queueRow(1)));

    EXPECT_TRUE(queueFiles().isEmpty());
    EXPECT_EQ(get(inMailbox("1001.tms")), m.text);
    const auto recs = recordsIn(readInboxPath());
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].FromUser, "ANN");
    EXPECT_EQ(recs[0].ToUser, "BOB");
    EXPECT_EQ(recs[0].SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(recs[0].Urgent, 1);
    EXPECT_EQ(recs[0].Receipt, 2);
    EXPECT_EQ(recs[0].TextFileName, "1001.tms");

    const auto rows = build();
    ASSERT_EQ(rows.size(), 1u);
    // The same message is listed again, now as a read-inbox row.
    EXPECT_TRUE(rows[0].item.InReadInbox); // listed again, now plain
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(NewMsgsTest, MarkAsReadOfAReadInboxRowChangesNothing)
{
    Msg m;
    readInboxMsg(m);
    const QByteArray before = get(readInboxPath());
    // A row already in the read inbox cannot be marked again. The call returns false and the
    // folder stays byte-identical.
    EXPECT_FALSE(new_msgs::MarkAsRead(st.ws, inboxRow("ANN")));
    EXPECT_EQ(get(readInboxPath()), before);
}

TEST_F(NewMsgsTest, DeletingANewMessage)
{
    for (const bool useDeleted : {true, false}) {
        SCOPED_TRACE(useDeleted ? "with Deleted folder" : "without");
        // Each pass starts without a Deleted folder or a mailbox copy of the text left by the
        // previous pass.
        QFile::remove(deletedPath());
        QFile::remove(inMailbox("1001.tms"));
        st.ws.settings.UseDeletedBox = useDeleted;
        Msg m;
        m.receipt = 1;
        queueMsg(1, m);
        ASSERT_TRUE(new_msgs::DeleteMsg(st.ws, queueRow(1)));
        EXPECT_TRUE(queueFiles().isEmpty());
        const auto recs = recordsIn(deletedPath());
        // With a Deleted folder, the record goes there with the receipt cleared to 2 and the text
        // is moved to the mailbox. Without one, the text is removed and no record is kept.
        if (useDeleted) {
            ASSERT_EQ(recs.size(), 1u);
            EXPECT_EQ(recs[0].Receipt, 2);
            EXPECT_EQ(recs[0].TextFileName, "1001.tms");
            EXPECT_EQ(get(inMailbox("1001.tms")), m.text);
        } else {
            EXPECT_TRUE(recs.empty());
            EXPECT_FALSE(exists(inMailbox("1001.tms")));
        }
    }
}

TEST_F(NewMsgsTest, DeletingAReadMessage)
{
    for (const bool useDeleted : {true, false}) {
        SCOPED_TRACE(useDeleted ? "with Deleted folder" : "without");
        QFile::remove(deletedPath());
        QFile::remove(readInboxPath());
        st.ws.settings.UseDeletedBox = useDeleted;
        Msg m;
        // readInboxMsg returns the name of the text file it put in the mailbox.
        const QByteArray text = readInboxMsg(m);
        Msg other;
        other.from = "CAROL";
        readInboxMsg(other);
        st.ws.settings.LastFolder = "Inbox";

        // Only ANN's record is removed. CAROL's stays, and the folder shown in the main window is
        // unchanged.
        ASSERT_TRUE(new_msgs::DeleteMsg(st.ws, inboxRow("ANN")));
        const auto kept = recordsIn(readInboxPath());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].FromUser, "CAROL");
        EXPECT_EQ(st.ws.settings.LastFolder, "Inbox"); // the main window shows what it showed
        // A Deleted copy keeps the text file. Deleting outright removes it.
        if (useDeleted) {
            ASSERT_EQ(recordsIn(deletedPath()).size(), 1u);
            EXPECT_TRUE(exists(inMailbox(QString::fromLatin1(text))));
        } else {
            EXPECT_FALSE(exists(deletedPath()));
            EXPECT_FALSE(exists(inMailbox(QString::fromLatin1(text))));
        }
    }
}

TEST_F(NewMsgsTest, OfTwoReadMessagesFromOneSenderInOneSecondOnlyTheChosenOneGoes)
{
    for (const bool useDeleted : {true, false}) {
        SCOPED_TRACE(useDeleted ? "with Deleted folder" : "without");
        QFile::remove(deletedPath());
        QFile::remove(readInboxPath());
        // Text files from the previous pass are removed so both messages in this pass are its own.
        for (const QString &f : mailboxTexts())
            QFile::remove(inMailbox(f));
        st.ws.settings.UseDeletedBox = useDeleted;
        Msg first;
        first.text = "first\r\n";
        const QByteArray firstText = readInboxMsg(first);
        // The second message has the same sender and time as the first and differs only in its
        // text file. Deletion must pick the chosen record, not the first one matching sender and
        // time.
        Msg second = first;
        second.text = "second\r\n";
        const QByteArray secondText = readInboxMsg(second);

        NewMsgRow chosen;
        for (const NewMsgRow &r : build())
            if (r.item.TextFileName == QString::fromLatin1(secondText))
                chosen = r;
        ASSERT_TRUE(new_msgs::DeleteMsg(st.ws, chosen));
        const auto kept = recordsIn(readInboxPath());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].TextFileName, QString::fromLatin1(firstText));
        EXPECT_EQ(get(inMailbox(QString::fromLatin1(firstText))), "first\r\n");
        if (useDeleted) {
            ASSERT_EQ(recordsIn(deletedPath()).size(), 1u);
            EXPECT_EQ(recordsIn(deletedPath())[0].TextFileName, QString::fromLatin1(secondText));
        } else {
            EXPECT_FALSE(exists(inMailbox(QString::fromLatin1(secondText))));
        }
    }
}

TEST_F(NewMsgsTest, AStaleRowNeverTouchesTheMessageThatTookItsNumber)
{
    // BOB's other workstation filed the listed message; a new one then took
    // its number. Whatever is done with the stale row changes nothing.
    using Left = ReadOutcome::Left;
    // Each action is applied to a row built before the queue changed. None of them may file,
    // delete or rewrite anything.
    const struct {
        const char *what;
        std::function<void(Workstation &, const NewMsgRow &)> act;
    } cases[] = {
        {"mark as read", [](Workstation &ws, const NewMsgRow &r) { EXPECT_FALSE(new_msgs::MarkAsRead(ws, r)); }},
        {"delete", [](Workstation &ws, const NewMsgRow &r) { EXPECT_FALSE(new_msgs::DeleteMsg(ws, r)); }},
        {"read, then delete",
         [](Workstation &ws, const NewMsgRow &r) { new_msgs::FinishReading(ws, r, ReadOutcome{Left::Deleted, false}); }},
        {"read, then marked",
         [](Workstation &ws, const NewMsgRow &r) {
             new_msgs::FinishReading(ws, r, ReadOutcome{Left::MarkedAsRead, false});
         }},
        {"kept as new after a receipt",
         [](Workstation &ws, const NewMsgRow &r) {
             new_msgs::FinishReading(ws, r, ReadOutcome{Left::KeepAsNew, true});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty queue, with no read inbox and no Deleted folder.
        for (const QString &f : queueFiles())
            QFile::remove(inQueue(f));
        QFile::remove(readInboxPath());
        QFile::remove(deletedPath());
        Msg listed;
        listed.receipt = 1;
        queueMsg(1, listed);
        const NewMsgRow stale = queueRow(1);

        // The listed message is gone. CAROL's message then takes the same info file name BOB.m01,
        // but with text file 2002.tms, while the stale row still names 1001.tms.
        QFile::remove(inQueue("BOB.m01"));
        QFile::remove(inQueue("1001.tms"));
        Msg arrived;
        arrived.from = "CAROL";
        arrived.receipt = 1;
        arrived.textName = "2002.tms";
        arrived.text = "New one\r\n";
        queueMsg(1, arrived);
        const QByteArray info = get(inQueue("BOB.m01"));

        // Afterwards the new message's files must be byte-identical, nothing may be filed, and no
        // box may be shown.
        c.act(st.ws, stale);
        EXPECT_EQ(queueFiles(), (QStringList{"2002.tms", "BOB.m01"}));
        EXPECT_EQ(get(inQueue("BOB.m01")), info);
        EXPECT_EQ(get(inQueue("2002.tms")), "New one\r\n");
        EXPECT_FALSE(exists(readInboxPath())); // nothing filed for a message that is gone
        EXPECT_FALSE(exists(deletedPath()));
        EXPECT_TRUE(st.ui.boxes.empty());
    }
}

TEST_F(NewMsgsTest, AQueueFileThatCannotBeDeletedIsReportedOnceAndFiledOnce)
{
    // A sticky-bit queue: the message is filed, its info file stays.
    Msg m;
    queueMsg(1, m);
    // Unlinking BOB.m01 fails with EPERM. Filing succeeds, but the info file stays in the queue.
    st.files.failUnlinkContaining = "BOB.m01";
    st.files.unlinkErrno = EPERM;
    // One ReportedOnce is shared by every call, so the error box appears once across all four
    // attempts.
    ReportedOnce reported;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each try returns false because the message is still queued. Repeated tries must not file
        // it again.
        EXPECT_FALSE(new_msgs::MarkAsRead(st.ws, queueRow(1), &reported));
    }
    EXPECT_FALSE(new_msgs::DeleteMsg(st.ws, queueRow(1), &reported));
    // One record in the read inbox and one in the Deleted folder: each action filed it once
    // despite the repeated tries.
    EXPECT_EQ(recordsIn(readInboxPath()).size(), 1u);
    EXPECT_EQ(recordsIn(deletedPath()).size(), 1u);
    EXPECT_EQ(queueFiles(), (QStringList{"1001.tms", "BOB.m01"}));
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(st.ui.boxes[0].text,
              "Error in NewMsgsForm.DeleteQueueFiles(): Unable to delete \"" + inQueue("BOB.m01") +
                  "\": Operation not permitted.  The message has been filed once and stays listed as new until "
                  "its file can be deleted.");

    // Once the share lets go, the next try takes it out of the queue.
    st.files.failUnlinkContaining.clear();
    EXPECT_TRUE(new_msgs::MarkAsRead(st.ws, queueRow(1), &reported));
    EXPECT_TRUE(queueFiles().isEmpty());
    EXPECT_EQ(recordsIn(readInboxPath()).size(), 1u);
}

TEST_F(NewMsgsTest, AQueueFileHeldOpenForAMomentIsDeletedWithoutABox)
{
    // The file server refuses to delete a file still open elsewhere (the
    // other copy of the user's reading it, or a late close): that passes.
    Msg m;
    queueMsg(1, m);
    // The first three unlinks are refused as busy. MarkAsRead must retry until they pass, showing
    // no box.
    st.files.busyUnlinks = 3;
    ReportedOnce reported;
    EXPECT_TRUE(new_msgs::MarkAsRead(st.ws, queueRow(1), &reported));
    // Zero means every refusal was consumed by a retry.
    EXPECT_EQ(st.files.busyUnlinks, 0) << "the refusals were met";
    EXPECT_TRUE(queueFiles().isEmpty());
    EXPECT_EQ(recordsIn(readInboxPath()).size(), 1u);
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(NewMsgsTest, ATextFileNameThatComesRoundAgainIsAnotherMessage)
{
    // Long ago a message with the text file 1001.tms was read; a new one
    // now draws the same name. It is filed like any other, never taken for
    // the old one.
    Msg old;
    old.from = "CAROL";
    old.sentAt = "2007/01/01 08:00:00";
    old.textName = "1001.tms";
    old.text = "Long ago\r\n";
    // The mailbox already holds 1001.tms for an old read message. The new message's text must be
    // filed under another name.
    readInboxMsg(old);
    Msg m;
    m.text = "New today\r\n";
    queueMsg(1, m);
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "mark as read");
        if (deleting) {
            put(inMailbox("_dBOB.mbx"), get(readInboxPath()));
            queueMsg(1, m);
            ASSERT_TRUE(new_msgs::DeleteMsg(st.ws, queueRow(1)));
        } else {
            ASSERT_TRUE(new_msgs::MarkAsRead(st.ws, queueRow(1)));
        }
        const auto recs = recordsIn(deleting ? deletedPath() : readInboxPath());
        ASSERT_EQ(recs.size(), 2u);
        // The new record follows the old one, and its text file holds the new text while 1001.tms
        // keeps the old.
        EXPECT_EQ(recs[1].FromUser, "ANN");
        EXPECT_EQ(get(inMailbox(recs[1].TextFileName)), "New today\r\n");
        EXPECT_EQ(get(inMailbox("1001.tms")), "Long ago\r\n");
    }
}

TEST_F(NewMsgsTest, ARecordOfTheSameNameInTheMailboxIsNeverOverwritten)
{
    // A text of the same name already in the mailbox. Filing must pick a different name rather
    // than overwrite it.
    put(inMailbox("1001.tms"), "another message's text");
    Msg m;
    queueMsg(1, m);
    ASSERT_TRUE(new_msgs::MarkAsRead(st.ws, queueRow(1)));
    EXPECT_EQ(get(inMailbox("1001.tms")), "another message's text");
    const auto recs = recordsIn(readInboxPath());
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_NE(recs[0].TextFileName, "1001.tms");
    EXPECT_EQ(get(inMailbox(recs[0].TextFileName)), m.text);
    EXPECT_TRUE(queueFiles().isEmpty());
}

TEST_F(NewMsgsTest, AMissingQueueTextIsReportedAndTheRecordFiledWithoutOne)
{
    Msg m;
    queueMsg(1, m);
    const NewMsgRow row = queueRow(1);
    QFile::remove(inQueue("1001.tms"));
    // A queue text that is gone is reported twice, by the move and by the filing. The record is
    // still filed with an empty text file name, the queue is emptied, and the call returns true.
    ASSERT_TRUE(new_msgs::MarkAsRead(st.ws, row));
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Error in MoveAFile(): file '" + inQueue("1001.tms") +
                                                       "' does not exist.",
                                                   "Error in WriteMsgToFolder(): Unable to move message text file: "
                                                   "1001.tms."}));
    const auto recs = recordsIn(readInboxPath());
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(recs[0].TextFileName.isEmpty());
    EXPECT_TRUE(queueFiles().isEmpty());
}

TEST_F(NewMsgsTest, AnInlineTextGetsAFileWhenFiled)
{
    MsgInfo20 v20;
    v20.fromUser = "DAVE";
    v20.toUser = "BOB";
    v20.sentAt = "2008/02/23 09:05:00";
    v20.text1 = "Inside ";
    v20.text2 = "the record";
    put(inQueue("BOB.m01"), msgInfo20(v20));
    // An inline 2.0 text gets a new mailbox file holding the joined pieces, with no line ending
    // added.
    ASSERT_TRUE(new_msgs::MarkAsRead(st.ws, queueRow(1)));
    const auto recs = recordsIn(readInboxPath());
    ASSERT_EQ(recs.size(), 1u);
    ASSERT_FALSE(recs[0].TextFileName.isEmpty());
    EXPECT_EQ(get(inMailbox(recs[0].TextFileName)), "Inside the record");
}

TEST_F(NewMsgsTest, AnOlderReadInboxIsConvertedBeforeItIsAppendedTo)
{
    MsgInfo26 v26;
    v26.fromUser = "OLD";
    v26.toUser = "BOB";
    v26.sentAt = "2007/01/01 09:05:00";
    v26.textFileName = "4711.tms";
    put(readInboxPath(), msgInfo26(v26));
    put(inMailbox("4711.tms"), "old\r\n");
    Msg m;
    queueMsg(1, m);
    // The 2.6 read inbox is converted before the new record is appended. The result is two records
    // of the current size.
    ASSERT_TRUE(new_msgs::MarkAsRead(st.ws, queueRow(1)));
    const auto recs = recordsIn(readInboxPath());
    EXPECT_EQ(get(readInboxPath()).size(), 2 * kMsgInfoRecSize);
    ASSERT_EQ(recs.size(), 2u);
    QStringList from{recs[0].FromUser, recs[1].FromUser};
    // Sorted because the order of the two records is not checked.
    from.sort();
    EXPECT_EQ(from, (QStringList{"ANN", "OLD"}));
}

// ---- nothing is lost

TEST_F(NewMsgsTest, AFolderRecordThatCannotBeWrittenLosesNothing)
{
    // Each case makes one mailbox-side file unwritable: a folder, or the text copy. On any failure
    // the queue must stay as it was, with nothing left in the mailbox.
    const struct {
        const char *what;
        const char *unwritable;
        std::function<bool(Workstation &, const NewMsgRow &)> act;
        const char *message;
    } cases[] = {
        {"mark as read", "_iBOB.mbx", markAsRead,
         "Error in NewMsgsForm.WriteMsgToFolder(): Unable to write to message info file: \"%1\".  Data was not saved."},
        {"delete", "_dBOB.mbx", deleteMsg,
         "Error in NewMsgsForm.WriteMsgToFolder(): Unable to write to message info file: \"%1\".  Data was not saved."},
        {"text copy", "1001.tms", markAsRead,
         "Error in WriteMsgToFolder(): Unable to move message text file: 1001.tms."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        st.ui.clear();
        st.ws.settings.UseDeletedBox = true;
        Msg m;
        queueMsg(1, m);
        const QStringList queued = queueFiles();
        const NewMsgRow row = queueRow(1);
        // The "mailbox/" prefix keeps the text-copy case from also failing on the queue's own
        // 1001.tms.
        st.files.failPathContaining = QByteArray("mailbox/") + c.unwritable;
        EXPECT_FALSE(c.act(st.ws, row));
        st.files.failPathContaining.clear();

        EXPECT_EQ(queueFiles(), queued);
        EXPECT_EQ(get(inQueue("1001.tms")), m.text);
        // A text copied before the record write failed must not remain.
        EXPECT_TRUE(mailboxTexts().isEmpty()); // no copy left behind
        EXPECT_FALSE(exists(readInboxPath()));
        EXPECT_FALSE(exists(deletedPath()));
        const QString folder = inMailbox(QString::fromLatin1(c.unwritable));
        // Each case shows exactly one box, with the folder path filled into its message.
        EXPECT_EQ(st.ui.texts(), std::vector<QString>{QString::fromLatin1(c.message).arg(folder)});
    }
}

TEST_F(NewMsgsTest, AFolderThatCannotBeReadIsReportedBeforeAnythingMoves)
{
    Msg m;
    queueMsg(1, m);
    put(readInboxPath(), QByteArray(1000, '\x7f')); // no layout reads it
    // The unreadable folder is detected before anything moves. Both queue files stay, no text is
    // copied, and the folder's bytes are unchanged.
    EXPECT_FALSE(new_msgs::MarkAsRead(st.ws, queueRow(1)));
    // Only the last box is checked.
    EXPECT_EQ(st.ui.texts().back(), "Error encountered in NewMsgsForm.WriteMsgToFolder(): Unable to open mailbox: \"" +
                                        readInboxPath() + "\".");
    EXPECT_EQ(queueFiles().size(), 2);
    EXPECT_TRUE(mailboxTexts().isEmpty());
    EXPECT_EQ(get(readInboxPath()), QByteArray(1000, '\x7f'));
}

TEST_F(NewMsgsTest, WithoutALocalDirectoryNothingIsFiled)
{
    Msg m;
    queueMsg(1, m);
    const NewMsgRow row = queueRow(1);
    // With no local working directory, MarkAsRead refuses, shows one box and leaves both queue
    // files.
    st.ws.LocalDir = kNotSet;
    EXPECT_FALSE(new_msgs::MarkAsRead(st.ws, row));
    EXPECT_EQ(st.ui.texts(),
              std::vector<QString>{"Error in WriteMsgToFolder(): The Local working directory has not been designated."});
    EXPECT_EQ(queueFiles().size(), 2);
}

// ---- after the read window

TEST_F(NewMsgsTest, WhatFollowsTheReadWindowForANewMessage)
{
    using Left = ReadOutcome::Left;
    // For each way the read window can end, this table says whether the message leaves the queue
    // and whether a Deleted copy appears. Only Deleted with a Deleted folder makes a copy, and
    // KeepAsNew and Exit leave the queue untouched.
    const struct {
        const char *how;
        Left left;
        bool useDeleted;
        bool leavesQueue, deletedCopy;
    } cases[] = {
        {"keep as new", Left::KeepAsNew, true, false, false},
        {"delete", Left::Deleted, true, true, true},
        {"delete, no Deleted folder", Left::Deleted, false, true, false},
        {"saved", Left::Saved, true, true, false},
        {"marked as read", Left::MarkedAsRead, true, true, false},
        {"no verdict", Left::Exit, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        QFile::remove(deletedPath());
        Msg m;
        queueMsg(1, m);
        const NewMsgRow row = queueRow(1);
        st.ws.settings.UseDeletedBox = c.useDeleted;
        new_msgs::FinishReading(st.ws, row, ReadOutcome{c.left, false});
        EXPECT_EQ(queueFiles().isEmpty(), c.leavesQueue);
        EXPECT_EQ(exists(deletedPath()), c.deletedCopy);
        // Filed texts are removed so the next case's 1001.tms meets no earlier copy.
        for (const QString &f : mailboxTexts())
            QFile::remove(inMailbox(f));
    }
}

TEST_F(NewMsgsTest, WhatFollowsTheReadWindowForAReadMessage)
{
    Msg m;
    readInboxMsg(m);
    const NewMsgRow row = inboxRow("ANN");
    // Exit leaves a read message in place. The same row is then reused, because its record is
    // still there.
    new_msgs::FinishReading(st.ws, row, ReadOutcome{ReadOutcome::Left::Exit, false});
    EXPECT_EQ(recordsIn(readInboxPath()).size(), 1u);

    // Saved elsewhere: no Deleted copy.
    new_msgs::FinishReading(st.ws, row, ReadOutcome{ReadOutcome::Left::Saved, false});
    EXPECT_TRUE(recordsIn(readInboxPath()).empty());
    EXPECT_FALSE(exists(deletedPath()));
    EXPECT_TRUE(mailboxTexts().isEmpty());
}

TEST_F(NewMsgsTest, TheDeletedCopyFailingAfterTheReadWindowKeepsTheMessageNew)
{
    Msg m;
    queueMsg(1, m);
    const NewMsgRow row = queueRow(1);
    st.files.failPathContaining = "_dBOB.mbx";
    // The Deleted folder cannot be written, so the delete fails, the message stays in the queue
    // with both files, and one box is shown.
    new_msgs::FinishReading(st.ws, row, ReadOutcome{ReadOutcome::Left::Deleted, false});
    EXPECT_EQ(queueFiles().size(), 2);
    EXPECT_EQ(st.ui.boxes.size(), 1u);
}

TEST_F(NewMsgsTest, KeepAsNewAfterAReceiptRewritesTheInfoFileOnce)
{
    Msg m;
    m.receipt = 1;
    m.urgent = 1;
    m.ccNames = "DAVE;";
    queueMsg(1, m);
    const QByteArray before = get(inQueue("BOB.m01"));
    const NewMsgRow row = queueRow(1);

    // No receipt went out: nothing to keep from being sent again.
    new_msgs::FinishReading(st.ws, row, ReadOutcome{ReadOutcome::Left::KeepAsNew, false});
    EXPECT_EQ(get(inQueue("BOB.m01")), before);

    // Passing true means a receipt went out. The info file is rewritten once, in the current
    // layout, with the receipt value changed from 1 to 2 and every other field kept, so the
    // receipt is not sent again.
    new_msgs::FinishReading(st.ws, row, ReadOutcome{ReadOutcome::Left::KeepAsNew, true});
    EXPECT_EQ(queueFiles(), (QStringList{"1001.tms", "BOB.m01"}));
    const auto recs = recordsIn(inQueue("BOB.m01"));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(get(inQueue("BOB.m01")).size(), kMsgInfoRecSize);
    EXPECT_EQ(recs[0].Receipt, 2);
    EXPECT_EQ(recs[0].Urgent, 1);
    EXPECT_EQ(recs[0].CcNames, "DAVE;");
    EXPECT_EQ(recs[0].TextFileName, "1001.tms");
    // The rebuilt row no longer asks for a receipt.
    EXPECT_FALSE(queueRow(1).item.Receipt == 1);
}

TEST_F(NewMsgsTest, AKeepAsNewRewriteThatFailsIsReportedAndKeepsTheOldFile)
{
    Msg m;
    m.receipt = 1;
    queueMsg(1, m);
    const QByteArray before = get(inQueue("BOB.m01"));
    const NewMsgRow row = queueRow(1);
    st.files.failPathContaining = "BOB.m01";
    // Called directly. A failed write returns false, shows one box and leaves the old info file's
    // bytes in place.
    EXPECT_FALSE(new_msgs::KeepAsNewRewrite(st.ws, row.item));
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in NewMsgsForm.ReadAMsg(): Unable to write to message info "
                                                  "file: \"" + inQueue("BOB.m01") + "\".  Data was not saved."});
    EXPECT_EQ(get(inQueue("BOB.m01")), before);
}
