// What a stranger with nothing but write access to the network directory
// may plant there for BOB: a link to his private file named as a message
// text, FIFOs, huge sparse files, names that are not valid UTF-8. Nothing of
// it may be read, hang a reader, or leak what the link points to.
#include "mainwin/poll.h"
#include "reading/new_msgs.h"
#include "store/folders.h"
#include "store/queue_reader.h"
#include "support/cli_runner.h"
#include "support/reading_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class HostileShareTest : public ReadingFixture {
protected:
    // BOB's own file, outside the share, which BOB's client may read and write.
    QString secret = tmp.filePath("home/bob/private.txt");
    QString net = tmp.filePath("net");

    void SetUp() override { planted::file(secret, "salary: 100000\r\n"); }

    std::string queueJson()
    {
        const CliRun r = runCli({"queue", "--server", net, "--user", "BOB"});
        return r.out;
    }
};

} // namespace

TEST_F(HostileShareTest, ALinkNamedAsAMessageTextIsNeverRead)
{
    // Urgent, with a receipt asked for: it would open by itself and quote
    // its text back to the sender.
    queueLinkedUrgentMsg(secret);

    const std::vector<NewMsgRow> rows = new_msgs::BuildMsgList(st.ws);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].preview, "");
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error encountered in NvMainForm.LoadMsgText(): Unable to open mailbox: \"" +
                                                  inQueue("42424242.tms") + "\"."});
    st.ui.clear();
    // The read window is never shown, so no receipt goes out.
    EXPECT_FALSE(new_msgs::ContentForRow(st.ws, rows[0]).has_value());
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in NewMsgsForm.ReadAMsg(): Unable to open message text file: \"" +
                                                  inQueue("42424242.tms") + "\"."});

    // The poll's copy into the Inbox folder and the command line carry none of it.
    st.ws.settings.UseInbox = true;
    ASSERT_TRUE(ReadQueueMsg(st.ws, "BOB.m01").has_value());
    const auto inbox = recordsIn(inMailbox("Inbox.mbx"));
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(get(inMailbox(inbox[0].TextFileName)), "");
    const std::string json = queueJson();
    EXPECT_NE(json.find("\"text\": \"\""), std::string::npos) << json;
    EXPECT_EQ(json.find("salary"), std::string::npos) << json;

    EXPECT_EQ(planted::contents(secret), "salary: 100000\r\n");
    EXPECT_EQ(queueFiles(), (QStringList{"42424242.tms", "BOB.m01"})) << "no receipt, nothing else written";

    // BOB can still be rid of it: deleted, it leaves the queue, its record
    // goes to the Deleted folder without a text, and the link goes.
    st.ui.clear();
    EXPECT_TRUE(new_msgs::DeleteMsg(st.ws, rows[0]));
    EXPECT_EQ(st.ui.texts(),
              std::vector<QString>{"Error in WriteMsgToFolder(): Unable to move message text file: 42424242.tms."});
    EXPECT_TRUE(queueFiles().isEmpty());
    const auto deleted = recordsIn(deletedPath());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].TextFileName, "");
    EXPECT_EQ(planted::contents(secret), "salary: 100000\r\n");
}

TEST_F(HostileShareTest, AFifoNeverBlocksAReader)
{
    // Each reader of a file named by the share meets a FIFO that no one
    // writes into: an open that waited would never return.
    planted::fifo(inQueue("BOB.m01"));
    Msg m;
    m.textName = "777.tms";
    queueMsg(2, m);
    ASSERT_TRUE(QFile::remove(inQueue("777.tms")));
    planted::fifo(inQueue("777.tms"));

    const PollResult poll = CheckForMsgs(st.ws, false);
    EXPECT_TRUE(poll.found) << "reported like any file that cannot be read";
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error 0016: File access error on message file"});
    st.ui.clear();

    const std::vector<NewMsgRow> rows = new_msgs::BuildMsgList(st.ws);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].item.InfoFileName, "BOB.m02");
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Error 0045: File access error on message file",
                                                   "Error encountered in NvMainForm.LoadMsgText(): Unable to open mailbox: \"" +
                                                       inQueue("777.tms") + "\"."}));
    st.ui.clear();
    EXPECT_FALSE(new_msgs::ContentForRow(st.ws, rows[0]).has_value());

    const CliRun cli = runCli({"queue", "--server", net, "--user", "BOB"});
    EXPECT_EQ(cli.rc, 1);
    EXPECT_EQ(cli.err, "Error 0045: File access error on message file\n");
    EXPECT_NE(cli.out.find("\"file\": \"BOB.m02\""), std::string::npos) << cli.out;
}

TEST_F(HostileShareTest, AHugeQueueFileIsReadAsFarAsItsRecord)
{
    // 1 GB that takes no room: a whole record, then holes.
    Msg m;
    m.urgent = 1;
    queueMsg(1, m);
    const QByteArray record = get(inQueue("BOB.m01"));
    ASSERT_TRUE(QFile::remove(inQueue("BOB.m01")));
    planted::sparse(inQueue("BOB.m01"), qint64(1) << 30, record);

    st.files.resetCounts();
    const PollResult poll = CheckForMsgs(st.ws, false);
    EXPECT_TRUE(poll.found && poll.show);
    EXPECT_TRUE(st.ui.boxes.empty()) << st.ui.boxes[0].text.toStdString();
    // The record, and one byte that tells there is more.
    EXPECT_LE(st.files.bytesRead, kMsgInfoRecSize + 1);

    st.files.resetCounts();
    const auto info = ReadMsgInfo(st.ws, "BOB.m01");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->WindowMsg.FromUser, "ANN");
    EXPECT_LE(st.files.bytesRead, kMsgInfoRecSize + 1);
}

TEST_F(HostileShareTest, AHugeTextCostsAPreviewItsFirstLineAndTheReaderItsBound)
{
    Msg m;
    m.textName = "300.tms";
    queueMsg(1, m);
    planted::sparse(inQueue("300.tms"), qint64(300) << 20, "Big news\r\n");

    st.files.resetCounts();
    const std::vector<NewMsgRow> rows = new_msgs::BuildMsgList(st.ws);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].preview, "Big news");
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_LE(st.files.bytesRead, (kMsgInfoRecSize + 1) + (80 + 1)); // the record, the preview

    // The read window shows the first 16 MiB and says it was cut.
    st.files.resetCounts();
    const auto content = new_msgs::ContentForRow(st.ws, rows[0]);
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(content->textCut);
    EXPECT_EQ(content->InMessage.first(), "Big news");
    // The record, read again to make sure the message still waits, and the text's bound.
    EXPECT_LE(st.files.bytesRead, kMsgInfoRecSize + kMaxMsgTextBytes + 1);

    // So does the command line.
    planted::file(inQueue("300.tms"), "Big news\r\n" + QByteArray(kMaxMsgTextBytes, 'y'));
    const std::string json = queueJson();
    EXPECT_NE(json.find("\"text\": \"Big news\\r\\nyyy"), std::string::npos) << json.substr(0, 400);
    EXPECT_NE(json.find("\"textCut\": true"), std::string::npos);
    EXPECT_LT(json.size(), size_t(kMaxMsgTextBytes) + 1000);

    // A text that fits is not cut.
    planted::file(inQueue("300.tms"), "Small news\r\n");
    EXPECT_FALSE(new_msgs::ContentForRow(st.ws, rows[0])->textCut);
    EXPECT_EQ(queueJson().find("textCut"), std::string::npos);

    // Deleted, its Deleted copy keeps what the read window showed.
    ASSERT_TRUE(QFile::remove(inQueue("300.tms")));
    planted::sparse(inQueue("300.tms"), qint64(300) << 20, "Big news\r\n");
    st.ui.clear();
    EXPECT_TRUE(new_msgs::DeleteMsg(st.ws, rows[0]));
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_TRUE(queueFiles().isEmpty());
    const auto deleted = recordsIn(deletedPath());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(QFileInfo(inMailbox(deleted[0].TextFileName)).size(), kMaxMsgTextBytes);
}

TEST_F(HostileShareTest, ANameThatDoesNotDecodeIsLeftOutAndToldOnce)
{
    const QByteArray record = [&] {
        queueMsg(1, Msg{});
        const QByteArray r = get(inQueue("BOB.m01"));
        QFile::remove(inQueue("BOB.m01"));
        return r;
    }();
    planted::rawName(queueDir(), "BOB.m\xff", record);
    const QString told = "The file \"" + queueDir() + "/BOB.m\\xFF\" is left out: its name cannot be read.";

    // No Message Inbox opens for it, at this poll or any other.
    for (int poll = 0; poll < 2; ++poll) {
        const PollResult r = CheckForMsgs(st.ws, true);
        EXPECT_FALSE(r.found || r.show);
    }
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{told});
    EXPECT_TRUE(new_msgs::BuildMsgList(st.ws).empty());

    const CliRun cli = runCli({"queue", "--server", net, "--user", "BOB"});
    EXPECT_EQ(cli.rc, 0);
    EXPECT_EQ(cli.out, "");
    EXPECT_EQ(cli.err, told.toStdString() + "\n");
    EXPECT_TRUE(planted::rawNameExists(queueDir(), "BOB.m\xff")) << "left for the administrator's check";
    planted::removeRawName(queueDir(), "BOB.m\xff");

    // A folder file of such a name is no folder of the list either.
    planted::rawName(mailboxDir(), "caf\xe9.mbx", QByteArray());
    put(inMailbox("NOTES.mbx"), QByteArray());
    st.ui.clear();
    for (int refresh = 0; refresh < 2; ++refresh)
        EXPECT_EQ(ScanFolders(st.ws), QStringList{"NOTES"});
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"The file \"" + mailboxDir() +
                                                  "/caf\\xE9.mbx\" is left out: its name cannot be read."});
    planted::removeRawName(mailboxDir(), "caf\xe9.mbx");
}
