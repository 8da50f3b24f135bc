/*
 * Tests the readers of queued message files. Helpers build a record in each legacy format (2.8,
 * 2.6, 2.5, 2.0) and put its bytes in the queue. ReadMsgInfo and its versioned forms feed the
 * message window, and ReadQueueMsg and its versioned forms feed the poll. The tests check how each
 * format's fields map onto one record, and which numbered message each reader reports on a
 * missing, unopenable, truncated or unsafe file. They also check that reading never changes the
 * queue, and that it files a message in the inbox only when UseInbox is on.
 */
#include "store/queue_reader.h"

#include "store/legacy_formats.h"
#include "support/mailbox_fixture.h"
#include "support/record_builder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nv;

namespace {

// Builds a full current-format (2.8) record. The urgent and receipt flags are set and all three
// name lists are filled, so every field can be checked after a read.
MsgInfo28 current(const QByteArray &text = "55.tms")
{
    MsgInfo28 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.urgent = 1;
    f.receipt = 1;
    f.textFileName = text;
    f.toNames = "BOB;";
    f.ccNames = "CARL;";
    f.bccNames = "DORA;";
    return f;
}

// Builds a 2.6 record. Its text file name is a full Windows path and its recipients are
// '^'-separated, ending in "$". The tests check that the path comes back as a bare name and the
// list unpacks to "BOB;CARL;".
MsgInfo26 v26()
{
    MsgInfo26 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.receipt = 1;
    f.textFileName = "C:\\NV\\QUEUE\\4711.tms";
    f.toNames = "BOB^CARL^$";
    return f;
}

// A 2.0 record carries its text inline in two pieces and has no name list. The tests expect the
// recipient list to be made from toUser.
MsgInfo20 v20()
{
    MsgInfo20 f;
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.urgent = 1;
    f.text1 = "First half, ";
    f.text2 = "second half.";
    return f;
}

class QueueReaderTest : public MailboxFixture {
protected:
    // Copies a successful ReadMsgInfo result into window and reports whether there was one. On
    // failure, window keeps what it held before.
    bool readWindow(const QString &name)
    {
        const auto read = ReadMsgInfo(st.ws, name);
        if (read)
            window = *read;
        return read.has_value();
    }
    WindowMsgInfo window;
};

} // namespace

TEST_F(QueueReaderTest, CurrentRecordIsReadAsIs)
{
    put(inQueue("BOB.m01"), msgInfo28(current()).bytes());
    ASSERT_TRUE(readWindow("BOB.m01"));
    EXPECT_EQ(window.WindowMsg.Version, "2.8");
    EXPECT_EQ(window.WindowMsg.Receipt, 1);
    EXPECT_EQ(window.WindowMsg.CcNames, "CARL;");
    EXPECT_EQ(window.WindowMsg.TextFileName, "55.tms");

    const auto CurrentQueueMsg = ReadQueueMsg(st.ws, "BOB.m01");
    ASSERT_TRUE(CurrentQueueMsg);
    EXPECT_EQ(*CurrentQueueMsg, window.WindowMsg);
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(QueueReaderTest, TwoSixIsListedWithoutReceiptAndWithEmptyCopyLists)
{
    put(inQueue("BOB.m01"), msgInfo26(v26()).bytes());
    ASSERT_TRUE(readWindow("BOB.m01"));
    EXPECT_EQ(window.WindowMsg.Version, "2.6");
    // The window shows a 2.6 message with receipt 2 even though the record asks for 1. The poll
    // below keeps 1.
    EXPECT_EQ(window.WindowMsg.Receipt, 2);
    EXPECT_EQ(window.WindowMsg.CcNames, "");
    EXPECT_EQ(window.WindowMsg.BccNames, "");
    EXPECT_EQ(window.WindowMsg.TextFileName, "4711.tms");
    EXPECT_EQ(UnpackNames(window.WindowMsg.ToNames), "BOB;CARL;");

    // The poll keeps the receipt the sender asked for.
    const auto CurrentQueueMsg = ReadQueueMsg(st.ws, "BOB.m01");
    ASSERT_TRUE(CurrentQueueMsg);
    EXPECT_EQ(CurrentQueueMsg->Receipt, 1);
    EXPECT_EQ(CurrentQueueMsg->Version, "2.6");
}

TEST_F(QueueReaderTest, TwoNoughtShowsBothPiecesAndItsRecipient)
{
    put(inQueue("BOB.m01"), msgInfo20(v20()).bytes());
    ASSERT_TRUE(readWindow("BOB.m01"));
    EXPECT_EQ(window.WindowMsg.FromUser, "ANN");
    EXPECT_EQ(window.WindowMsg.Version, "2.0");
    // The two inline pieces are kept apart in the window. Joined, they give the whole text.
    EXPECT_EQ(window.InlineText1 + window.InlineText2, "First half, second half.");
    EXPECT_EQ(UnpackNames(window.WindowMsg.ToNames), "BOB;");

    const auto CurrentQueueMsg = ReadQueueMsg(st.ws, "BOB.m01");
    ASSERT_TRUE(CurrentQueueMsg);
    EXPECT_EQ(CurrentQueueMsg->ToNames, "BOB;");
    EXPECT_EQ(CurrentQueueMsg->Urgent, 1);
}

TEST_F(QueueReaderTest, TwoOneNoughtIsReadByTheTwoFiveReader)
{
    MsgInfo25 f;
    // The version string "2.1.0" goes into a 2.5 record; the test expects the 2.5 reader to accept
    // it.
    f.version = "2.1.0";
    f.fromUser = "ANN";
    f.toUser = "BOB";
    f.sentAt = "2008/02/24 09:05:00";
    f.textFileName = "9.tms";
    f.toNames = "BOB^$";
    put(inQueue("BOB.m02"), msgInfo25(f).bytes());
    ASSERT_TRUE(readWindow("BOB.m02"));
    EXPECT_EQ(window.WindowMsg.Version, "2.1.0");
    EXPECT_EQ(window.WindowMsg.TextFileName, "9.tms");
}

TEST_F(QueueReaderTest, CurrentRecordCutShortIsInvalidAndStaysQueued)
{
    // Keeps only the first 700 bytes, so the record is shorter than a full 2.8 record.
    const QByteArray cut = msgInfo28(current()).bytes().left(700);
    put(inQueue("BOB.m01"), cut);

    EXPECT_FALSE(readWindow("BOB.m01"));
    EXPECT_FALSE(ReadQueueMsg(st.ws, "BOB.m01"));
    // Each reader reports the file as invalid with its own error number, 0005 for the window and
    // 0001 for the poll. Both use the Plain kind. The file itself is left in the queue untouched.
    ASSERT_EQ(st.ui.boxes.size(), 2u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(st.ui.boxes[0].text, "Error 0005: Invalid message file encountered.");
    EXPECT_EQ(st.ui.boxes[1].kind, MsgKind::Plain);
    EXPECT_EQ(st.ui.boxes[1].text, "Error 0001: Invalid message file encountered.");
    EXPECT_EQ(get(inQueue("BOB.m01")), cut);
}

TEST_F(QueueReaderTest, AFileGoneBeforeItIsReadIsSkippedQuietly)
{
    // No file was put, so every reader returns nothing and shows no message.
    EXPECT_FALSE(readWindow("BOB.m07"));
    EXPECT_FALSE(ReadQueueMsg(st.ws, "BOB.m07"));
    EXPECT_FALSE(ReadMsgInfo25(st.ws, "BOB.m07"));
    EXPECT_FALSE(ReadQueueMsg20(st.ws, "BOB.m07"));
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(QueueReaderTest, EveryReaderReportsAFileThatCannotBeOpened)
{
    // A directory under the file's name exists but cannot be opened as a file.
    QDir().mkpath(inQueue("BOB.m01")); // there, but not readable as a file
    // Pairs each reader with the exact message it must show. Each reader has its own error number,
    // and each message uses the Error kind rather than the Plain kind used for invalid files.
    const struct {
        std::function<bool()> read;
        const char *message;
    } cases[] = {
        {[&] { return ReadMsgInfo(st.ws, "BOB.m01").has_value(); }, "Error 0045: File access error on message file"},
        {[&] { return ReadMsgInfo26(st.ws, "BOB.m01").has_value(); }, "Error 0045: File access error on message file"},
        {[&] { return ReadMsgInfo25(st.ws, "BOB.m01").has_value(); }, "Error 0044: File access error on message file"},
        {[&] { return ReadMsgInfo20(st.ws, "BOB.m01").has_value(); }, "Error 0043: File access error on message file"},
        {[&] { return ReadQueueMsg(st.ws, "BOB.m01").has_value(); }, "Error 0016: File access error on message file"},
        {[&] { return ReadQueueMsg26(st.ws, "BOB.m01").has_value(); }, "Error 0015: File access error on message file"},
        {[&] { return ReadQueueMsg25(st.ws, "BOB.m01").has_value(); }, "Error 0015: File access error on message file"},
        {[&] { return ReadQueueMsg20(st.ws, "BOB.m01").has_value(); }, "Error 0014: File access error on message file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared before each case, so exactly one box per reader can be asserted.
        st.ui.clear();
        EXPECT_FALSE(c.read());
        ASSERT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(st.ui.boxes[0].text, c.message);
    }
}

TEST_F(QueueReaderTest, ChainReadersEndInTheInvalidMessage)
{
    put(inQueue("BOB.m01"), msgInfo26(v26()).bytes());
    EXPECT_TRUE(ReadMsgInfo26(st.ws, "BOB.m01"));
    EXPECT_FALSE(ReadMsgInfo25(st.ws, "BOB.m01")); // a "2.6" record is no older one
    EXPECT_FALSE(ReadMsgInfo20(st.ws, "BOB.m01"));
    EXPECT_TRUE(ReadQueueMsg26(st.ws, "BOB.m01"));
    EXPECT_FALSE(ReadQueueMsg20(st.ws, "BOB.m01"));
    // Five calls give three messages. The 2.6 readers succeed. The 2.5 and 2.0 info readers each
    // report 0005, and the 2.0 queue reader reports 0001.
    EXPECT_EQ(st.ui.texts(),
              (std::vector<QString>{"Error 0005: Invalid message file encountered.",
                                    "Error 0005: Invalid message file encountered.",
                                    "Error 0001: Invalid message file encountered."}));

    // ReadOldQueueMsg chooses by the tag it is given.
    st.ui.clear();
    EXPECT_TRUE(ReadOldQueueMsg(st.ws, "BOB.m01", "2.6"));
    // The file holds a 2.6 record, so the tag "2.5.0" picks a reader that refuses it. That call
    // adds the single 0001 message.
    EXPECT_FALSE(ReadOldQueueMsg(st.ws, "BOB.m01", "2.5.0"));
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Error 0001: Invalid message file encountered."}));
}

TEST_F(QueueReaderTest, NamesThatAreNoQueueFileNamesAreRefused)
{
    // The record is valid and sits one level above the queue, so a refusal can only come from the
    // "../" in the name.
    put(tmp.filePath("net/secret"), msgInfo28(current()).bytes());
    EXPECT_FALSE(ReadQueueMsg(st.ws, "../secret"));
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Error 0016: File access error on message file"}));
}

TEST_F(QueueReaderTest, UseInboxFilesEachWaitingMessageOnce)
{
    st.ws.settings.UseInbox = true;
    put(inQueue("55.tms"), "Line one\r\nLine two\r\n");
    put(inQueue("BOB.m01"), msgInfo28(current()).bytes());

    // The poll meets the waiting message at every tick.
    ASSERT_TRUE(ReadQueueMsg(st.ws, "BOB.m01"));
    ASSERT_TRUE(ReadQueueMsg(st.ws, "BOB.m01"));
    const QByteArray inbox = get(inMailbox("Inbox.mbx"));
    ASSERT_EQ(inbox.size(), kMsgInfoRecSize);
    const TMsgInfoRec filed = decodeMsgInfoRec(inbox.constData());
    EXPECT_EQ(filed.FromUser, "ANN");
    EXPECT_EQ(filed.Receipt, 1);
    ASSERT_FALSE(filed.TextFileName.isEmpty());
    // The copied text file keeps the message's text file name, "55.tms", but lives in the mailbox.
    EXPECT_EQ(filed.TextFileName, "55.tms"); // its own copy, named after the message it was made from
    EXPECT_EQ(get(inMailbox(filed.TextFileName)), "Line one\r\nLine two\r\n");
    EXPECT_TRUE(exists(inQueue("55.tms"))); // the queue copy stays for the Message Inbox window
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(QueueReaderTest, UseInboxKeepsTheTextOfATwoNoughtMessage)
{
    st.ws.settings.UseInbox = true;
    put(inQueue("BOB.m01"), msgInfo20(v20()).bytes());
    // A 2.0 message has no text file, so its two inline pieces are written into a new mailbox text
    // file.
    ASSERT_TRUE(ReadQueueMsg(st.ws, "BOB.m01"));
    const TMsgInfoRec filed = decodeMsgInfoRec(get(inMailbox("Inbox.mbx")).constData());
    EXPECT_EQ(get(inMailbox(filed.TextFileName)), "First half, second half.");
}

TEST_F(QueueReaderTest, ReadingWritesNothing)
{
    put(inQueue("BOB.m01"), msgInfo20(v20()).bytes());
    put(inQueue("BOB.m02"), msgInfo26(v26()).bytes());
    put(inQueue("4711.tms"), "Preview line\r\nmore");
    // Cut at 931 bytes, so this current-format record reads as invalid. It supplies the single
    // 0005 message expected at the end.
    put(inQueue("BOB.m03"), msgInfo28(current()).bytes().left(931));
    // The queue listing and one file's bytes are saved now so the reads below can be shown to
    // change neither.
    const QStringList before = names(queueDir());
    const QByteArray second = get(inQueue("BOB.m02"));

    EXPECT_TRUE(readWindow("BOB.m01"));
    EXPECT_TRUE(readWindow("BOB.m02"));
    EXPECT_FALSE(readWindow("BOB.m03"));
    EXPECT_TRUE(ReadQueueMsg(st.ws, "BOB.m02"));

    EXPECT_EQ(names(queueDir()), before);
    EXPECT_EQ(get(inQueue("BOB.m02")), second);
    EXPECT_EQ(names(mailboxDir()), QStringList()); // UseInbox off: nothing filed
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Error 0005: Invalid message file encountered."}));
}
