/*
 * Tests SendReceipt, which sends a read receipt from the reader to the original sender by writing
 * straight into the sender's queue. A receipt is an info record with a text file beside it. The
 * fixture supplies the workspace, the queue paths, file access and failure injection, and it
 * records the message boxes shown. The tests check the record's bytes, the quoted text, and that
 * each new message takes the lowest free ".mNN" name. They also check that a full queue, a failed
 * write or a bad sender name leaves the queue as it was.
 */
#include "reading/receipt.h"

#include "support/reading_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class ReceiptTest : public ReadingFixture {
protected:
    // Receipt from reader BOB to sender ANN; with no argument, the quoted message has two lines.
    ReceiptResult send(const QStringList &text = {"Hello Bob", "Second line"})
    {
        return SendReceipt(st.ws, QStringLiteral("BOB"), QStringLiteral("ANN"), text);
    }
    // A short string of the record, read at its offset by hand.
    static QByteArray field(const QByteArray &rec, int offset)
    {
        // A short string is a length byte followed by that many characters, so "2.8" is stored as
        // 3, '2', '.', '8'; the byte is read unsigned so that lengths of 128 to 255 do not turn
        // negative.
        return rec.mid(offset + 1, static_cast<unsigned char>(rec.at(offset)));
    }
    static qint32 int32At(const QByteArray &rec, int offset)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(rec.constData() + offset);
        // Little-endian int32; the top byte is widened to unsigned before it is shifted into the
        // sign position.
        return qint32(p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24));
    }
};

} // namespace

TEST_F(ReceiptTest, TheReceiptGoesStraightIntoTheSendersQueue)
{
    const ReceiptResult r = send();
    ASSERT_EQ(r.status, ReceiptResult::Sent);
    // In an empty queue the first number, m01, is free.
    EXPECT_EQ(r.infoPath, inQueue("ANN.m01"));
    EXPECT_TRUE(st.ui.boxes.empty());

    const QByteArray rec = get(inQueue("ANN.m01"));
    ASSERT_EQ(rec.size(), 932);
    EXPECT_EQ(field(rec, 0), "2.8");
    EXPECT_EQ(field(rec, 12), "BOB");
    EXPECT_EQ(field(rec, 29), "ANN");
    EXPECT_EQ(field(rec, 46), "2008/02/24 09:05:00");
    EXPECT_EQ(int32At(rec, 72), 2);
    EXPECT_EQ(int32At(rec, 76), 2);
    // The To list is the sender followed by ';', and the Cc and Bcc lists stay empty.
    EXPECT_EQ(field(rec, 161), "ANN;");
    EXPECT_EQ(field(rec, 417), "");
    EXPECT_EQ(field(rec, 673), "");

    // The record holds only the text file's name, which is resolved inside the same queue
    // directory.
    const QByteArray textName = field(rec, 80);
    EXPECT_TRUE(textName.endsWith(".tms"));
    EXPECT_EQ(inQueue(QString::fromLatin1(textName)), r.textPath);
    // A header line, then a blank line; only the first quoted line gets '>', and every line ends
    // in CRLF.
    EXPECT_EQ(get(r.textPath), "RECEIPT: The following message was read by: BOB\r\n"
                               "\r\n"
                               ">Hello Bob\r\n"
                               "Second line\r\n");
    // The reader's own queue and mailbox are untouched; no Outbox copy.
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
}

TEST_F(ReceiptTest, AnEmptyMessageIsQuotedAsALoneMark)
{
    // With no lines at all, the quote mark still stands on its own line.
    const ReceiptResult r = send({});
    ASSERT_EQ(r.status, ReceiptResult::Sent);
    EXPECT_EQ(get(r.textPath), "RECEIPT: The following message was read by: BOB\r\n\r\n>\r\n");
}

TEST_F(ReceiptTest, AWaitingMessageIsNeverReplaced)
{
    // With m01 and m03 taken, the lowest free number, m02, is chosen, and neither existing file is
    // opened for writing.
    put(inQueue("ANN.m01"), "waiting");
    put(inQueue("ANN.m03"), "waiting too");
    const ReceiptResult r = send();
    ASSERT_EQ(r.status, ReceiptResult::Sent);
    EXPECT_EQ(r.infoPath, inQueue("ANN.m02"));
    EXPECT_EQ(get(inQueue("ANN.m01")), "waiting");
    EXPECT_EQ(get(inQueue("ANN.m03")), "waiting too");
}

TEST_F(ReceiptTest, AFullQueueIsReportedAndNothingIsLeftBehind)
{
    // All 99 two-digit numbers, m01 to m99, are filled, so no name is left.
    for (int n = 1; n <= 99; ++n)
        put(inQueue(QStringLiteral("ANN.m%1").arg(n, 2, 10, QChar('0'))), QByteArray::number(n));
    const QStringList before = queueFiles();
    const ReceiptResult r = send();
    EXPECT_EQ(r.status, ReceiptResult::QueueFull);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in ReadMsgForm.SendReceipt(): The message queue of \"ANN\" is "
                                                  "full.  Data was not saved."});
    EXPECT_EQ(st.ui.boxes.at(0).kind, MsgKind::Error);
    // The refusal adds and changes nothing, not even an orphan text file.
    EXPECT_EQ(queueFiles(), before);
    EXPECT_EQ(get(inQueue("ANN.m07")), "7");
}

TEST_F(ReceiptTest, AnInfoFileThatCannotBeWrittenIsReported)
{
    // Only writes to a path containing this name fail, so the text file's write would still
    // succeed.
    st.files.failPathContaining = "ANN.m01";
    const ReceiptResult r = send();
    EXPECT_EQ(r.status, ReceiptResult::Failed);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in ReadMsgForm.SendReceipt(): Unable to write to message info "
                                                  "file: \"" + inQueue("ANN.m01") + "\".  Data was not saved."});
    EXPECT_TRUE(queueFiles().isEmpty()); // no text file without its info file
}

TEST_F(ReceiptTest, ATextFileThatCannotBeWrittenStopsTheReceipt)
{
    // The first counted write fails, and the message shows that it is the text file's.
    st.files.failWriteAt = 1;
    const ReceiptResult r = send();
    EXPECT_EQ(r.status, ReceiptResult::Failed);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error in ReadMsgForm.SendReceipt(): Unable to write to message text file: \"" + queueDir()));
    EXPECT_TRUE(queueFiles().isEmpty());
}

TEST_F(ReceiptTest, ASenderNameThatIsNoFileNameGetsNoReceipt)
{
    // Empty, parent-relative, backslash and wildcard names are each refused before anything is
    // written to the queue or the net folder.
    for (const char *sender : {"", "../ANN", "A\\B", "AN*"}) {
        SCOPED_TRACE(sender);
        // Cleared on each pass so the box count covers this sender alone.
        st.ui.clear();
        const ReceiptResult r = SendReceipt(st.ws, "BOB", QString::fromLatin1(sender), {"x"});
        EXPECT_EQ(r.status, ReceiptResult::Failed);
        EXPECT_EQ(st.ui.boxes.size(), 1u);
        EXPECT_TRUE(queueFiles().isEmpty());
        EXPECT_TRUE(names(tmp.filePath("net")).isEmpty());
    }
}
