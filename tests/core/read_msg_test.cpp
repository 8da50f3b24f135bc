/*
 * Tests the read-message window's logic. That includes splitting a text into lines, loading quick
 * replies, and building the shown content from a folder record. It also covers saving a shown
 * message into a folder and preparing replies. The fixture supplies a Station, temporary
 * directories and helpers to put, get and list files and decode the records of a mailbox file.
 * Saving is checked for the folder file and text file it produces, and for failures leaving no
 * file behind. A faked file layer, st.files, counts writes and can be made to fail a given write
 * or path.
 */
#include "reading/read_msg.h"

#include "reading/new_msgs.h"
#include "store/folders.h"
#include "support/reading_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class ReadMsgTest : public ReadingFixture {
protected:
    // A sample message with urgency and all three address lists set and two text lines, so every
    // field can be checked after a save or reply.
    ReadMsgContent message() const
    {
        ReadMsgContent c;
        c.SentFrom = "ANN";
        c.SentOn = "02/24/2008 09:05:00";
        c.urgent = true;
        c.ToList = "BOB;CAROL;";
        c.CcList = "DAVE;";
        c.BccList = "EVE;";
        c.InMessage = {"Hello Bob", "Second line"};
        return c;
    }
};

} // namespace

TEST(ReadMsgLines, ATextIsSplitAsAMemoHoldsIt)
{
    // The cases expect CRLF, LF and CR each to end a line, and no empty line to follow a final
    // break. "\r\n\r\n" gives two empty lines. The single byte 0xE9 is expected to come out as é,
    // as in Latin-1.
    const struct {
        QByteArray text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\ntwo\rthree\r\n", {"one", "two", "three"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"caf\xe9", {QString::fromUtf8("café")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(read_msg::splitTextLines(c.text), c.lines) << c.text.toStdString();
    }
}

TEST_F(ReadMsgTest, QuickRepliesAreTheFirst81CharactersOfEachLine)
{
    // A missing quick-reply file gives an empty list and no message.
    EXPECT_TRUE(read_msg::LoadQuickReplys(st.ws).isEmpty()); // no file: no word
    EXPECT_TRUE(st.ui.boxes.empty());

    const QByteArray longLine(100, 'x');
    put(tmp.filePath("net/qreplys.txt"), "Thanks\r\n\r\n" + longLine + "\r\nOK");
    // Blank lines are kept, and the 100-character line is cut to 81 characters.
    EXPECT_EQ(read_msg::LoadQuickReplys(st.ws), (QStringList{"Thanks", "", QString(81, 'x'), "OK"}));

    QFile::remove(tmp.filePath("net/qreplys.txt"));
    // A directory in the file's place makes the open fail. That gives an empty list and one
    // message naming the path.
    QDir().mkpath(tmp.filePath("net/qreplys.txt")); // there, but cannot be read
    EXPECT_TRUE(read_msg::LoadQuickReplys(st.ws).isEmpty());
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error encountered in ReadMsgForm.LoadQuickReplys(): Unable to open "
                                                  "quick replies: \"" + tmp.filePath("net/qreplys.txt") + "\"."});
}

TEST_F(ReadMsgTest, AFolderMessageIsShownWithoutReceiptAndItsNameIsReduced)
{
    TMsgInfoRec r;
    r.FromUser = "ANN";
    r.ToUser = "BOB";
    r.SentAt = "2008/02/24 09:05:00";
    r.Urgent = 1;
    r.Receipt = 1;
    r.TextFileName = "C:\\old\\mailbox\\4711.tms";
    r.ToNames = "BOB;";
    r.CcNames = "DAVE;";
    shown.Msgs = {r};
    shown.MsgTexts = {""};
    put(inMailbox("4711.tms"), "Kept text\r\n");

    // Index 0 picks the first record in shown. The call also reduces the stored text file name to
    // its base name in shown itself, as the next check shows.
    const auto c = read_msg::ContentFromFolderRecord(st.ws, shown, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(shown.Msgs[0].TextFileName, "4711.tms");
    // The record's "yyyy/MM/dd" date is expected back as "MM/dd/yyyy".
    EXPECT_EQ(c->SentOn, "02/24/2008 09:05:00");
    EXPECT_TRUE(c->urgent);
    // The record asks for a receipt, but a message read from a folder owes none.
    EXPECT_FALSE(c->receiptOwed);
    EXPECT_EQ(c->CcList, "DAVE;");
    EXPECT_EQ(c->InMessage, QStringList{"Kept text"});
    EXPECT_EQ(c->MsgTextPath, inMailbox("4711.tms"));

    QFile::remove(inMailbox("4711.tms")); // gone: shown empty
    // With the text file gone, content is still returned, but with no lines and no text path.
    const auto empty = read_msg::ContentFromFolderRecord(st.ws, shown, 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->InMessage.isEmpty());
    EXPECT_TRUE(empty->MsgTextPath.isEmpty());
    // Index 1 is past the one record, so no content is returned.
    EXPECT_FALSE(read_msg::ContentFromFolderRecord(st.ws, shown, 1));
}

TEST_F(ReadMsgTest, SavingWritesACopyWithATextOfItsOwn)
{
    const struct {
        const char *target, *file;
    } cases[] = {{"Deleted", "_dBOB.mbx"}, {"Outbox", "_oBOB.mbx"}, {"WORK", "WORK.mbx"}, {"_iBOB", "_iBOB.mbx"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_EQ(read_msg::WriteMsgToFolder(st.ws, c.target, message()), FolderWrite::Written);
        const auto recs = recordsIn(inMailbox(c.file));
        ASSERT_EQ(recs.size(), 1u);
        const TMsgInfoRec &r = recs[0];
        EXPECT_EQ(r.FromUser, "ANN");
        EXPECT_EQ(r.ToUser, "BOB");
        EXPECT_EQ(r.SentAt, "2008/02/24 09:05:00");
        EXPECT_EQ(r.Urgent, 1);
        // Receipt is written as 2 even though the message was urgent.
        EXPECT_EQ(r.Receipt, 2);
        EXPECT_EQ(r.ToNames, "BOB;CAROL;");
        EXPECT_EQ(r.CcNames, "DAVE;");
        EXPECT_EQ(r.BccNames, "EVE;");
        // The text is written with CRLF after every line, including the last.
        EXPECT_EQ(get(inMailbox(r.TextFileName)), "Hello Bob\r\nSecond line\r\n");
    }
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(ReadMsgTest, ACopyHoldsTheTextByteForByte)
{
    // Whatever the text ends with, the copy ends the same: no line break is
    // added, none taken away.
    const QByteArray texts[] = {"No break at the end", "Mixed\nbreaks\r\nkept\r\n\r\n", "\r\n", ""};
    // Counts the rounds so each message gets its own queue number and folder text name.
    int n = 0;
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        ++n;
        // A new message marked as read in the read window.
        Msg m;
        m.text = text;
        queueMsg(n, m);
        std::optional<NewMsgRow> row;
        // Finds the row built for this round's message by its info file name among all rows in the
        // new-message list.
        for (const NewMsgRow &r : new_msgs::BuildMsgList(st.ws))
            if (r.item.InfoFileName == infoName(n))
                row = r;
        ASSERT_TRUE(row);
        const auto shownNew = new_msgs::ContentForRow(st.ws, *row);
        ASSERT_TRUE(shownNew);
        ASSERT_EQ(read_msg::WriteMsgToFolder(st.ws, st.ws.InboxBase, *shownNew), FolderWrite::Written);
        // The last record in the read inbox is the one just saved, and its text file must equal
        // the original bytes.
        EXPECT_EQ(get(inMailbox(recordsIn(readInboxPath()).back().TextFileName)), text);

        // A folder message saved into another folder.
        put(inMailbox("NOTES.mbx"), msgInfo28(info28(m, "n" + QByteArray::number(n) + ".tms")).bytes());
        put(inMailbox("n" + QString::number(n) + ".tms"), text);
        FolderMsgs notes = LoadFolder(st.ws, "NOTES");
        const auto shownSaved = read_msg::ContentFromFolderRecord(st.ws, notes, 0);
        ASSERT_TRUE(shownSaved);
        ASSERT_EQ(read_msg::WriteMsgToFolder(st.ws, "WORK", *shownSaved), FolderWrite::Written);
        EXPECT_EQ(get(inMailbox(recordsIn(inMailbox("WORK.mbx")).back().TextFileName)), text);
    }
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(ReadMsgTest, SavingAppendsToWhatTheFolderHolds)
{
    ASSERT_EQ(read_msg::WriteMsgToFolder(st.ws, "WORK", message()), FolderWrite::Written);
    ReadMsgContent second = message();
    second.SentFrom = "CAROL";
    ASSERT_EQ(read_msg::WriteMsgToFolder(st.ws, "WORK", second), FolderWrite::Written);
    const auto recs = recordsIn(inMailbox("WORK.mbx"));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].FromUser, "ANN");
    EXPECT_EQ(recs[1].FromUser, "CAROL");
    // Each saved record gets a text file of its own, so the second save does not overwrite the
    // first.
    EXPECT_NE(recs[0].TextFileName, recs[1].TextFileName);
}

TEST_F(ReadMsgTest, SavingThatFailsLeavesNothingBehind)
{
    // An empty target is refused before anything is written, and no message is shown.
    EXPECT_EQ(read_msg::WriteMsgToFolder(st.ws, "", message()), FolderWrite::NoTarget);
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
    EXPECT_TRUE(st.ui.boxes.empty());

    // Makes the write to the folder's info file fail. The check afterwards shows that no text file
    // is left behind either.
    st.files.failPathContaining = "WORK.mbx";
    EXPECT_EQ(read_msg::WriteMsgToFolder(st.ws, "WORK", message()), FolderWrite::Failed);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in ReadMsgForm.WriteMsgToFolder(): Unable to write to message "
                                                  "info file: \"" + inMailbox("WORK.mbx") + "\".  Data was not saved."});
    EXPECT_TRUE(names(mailboxDir()).isEmpty());

    st.ui.clear();
    st.files.failPathContaining.clear();
    // Fails the next write, which the comment on this line says is the text file. The check that
    // follows expects neither file to be left.
    st.files.failWriteAt = st.files.writes + 1; // the text file
    EXPECT_EQ(read_msg::WriteMsgToFolder(st.ws, "WORK", message()), FolderWrite::Failed);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error in ReadMsgForm.WriteMsgToFolder(): Unable to write to message text file: \"" + mailboxDir()));
    EXPECT_TRUE(names(mailboxDir()).isEmpty());

    st.ui.clear();
    st.files.failWriteAt = 0;
    // With no local directory set, the save fails with error 0031 and no path is used.
    st.ws.LocalDir = kNotSet;
    EXPECT_EQ(read_msg::WriteMsgToFolder(st.ws, "WORK", message()), FolderWrite::Failed);
    EXPECT_EQ(st.ui.texts(),
              std::vector<QString>{"Error 0031: The Local working directory has not been designated."});
}

TEST_F(ReadMsgTest, AFolderNameIsNeverAPath)
{
    // Each name holds a path separator or is "." or "..". Each save must fail with one message and
    // create nothing under the local or mailbox directory.
    for (const char *target : {"../WORK", "A\\B", "..", "."}) {
        SCOPED_TRACE(target);
        st.ui.clear();
        EXPECT_EQ(read_msg::WriteMsgToFolder(st.ws, target, message()), FolderWrite::Failed);
        EXPECT_EQ(st.ui.boxes.size(), 1u);
    }
    EXPECT_TRUE(names(tmp.filePath("local")).isEmpty());
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
}

TEST_F(ReadMsgTest, RepliesStartWithTheQuotedMessage)
{
    const auto quick = read_msg::ReplyToMsg("Thanks", read_msg::ReplyMode::Reply, message());
    // The quick reply text comes first. Only the first line of the quoted message gets the ">"
    // prefix, and the reply goes to the sender alone.
    EXPECT_EQ(quick.memoMessage, (QStringList{"Thanks", ">Hello Bob", "Second line"}));
    EXPECT_EQ(quick.PresetTo, "ANN;");
    EXPECT_TRUE(quick.PresetCc.isEmpty());
    EXPECT_TRUE(quick.PresetBcc.isEmpty());

    const auto all = read_msg::ReplyToMsg("", read_msg::ReplyMode::ReplyAll, message());
    EXPECT_EQ(all.memoMessage.first(), "");
    // Reply-all addresses the sender followed by the original To list and keeps the Cc list, but
    // never the Bcc list.
    EXPECT_EQ(all.PresetTo, "ANN;BOB;CAROL;");
    EXPECT_EQ(all.PresetCc, "DAVE;");
    EXPECT_TRUE(all.PresetBcc.isEmpty());

    ReadMsgContent empty = message();
    empty.InMessage.clear();
    // With no lines to quote, the reply still holds the empty quick text and a lone ">".
    EXPECT_EQ(read_msg::ReplyToMsg("", read_msg::ReplyMode::Reply, empty).memoMessage, (QStringList{"", ">"}));
}
