/*
 * Tests for phone messages. ComposePhoneText turns a call into fixed labelled lines, and
 * LoadActions reads the shared actions.txt from the network directory. SendPhoneMsg queues the
 * message for the recipient and writes an outbox copy, and PhoneMsgLayoutFor computes the form's
 * geometry for a window size. ComposeFixture supplies the workstation, the name directory st.dir
 * and st.ui, which records every box.
 */
#include "compose/phone_msg.h"

#include "platform/ui.h"
#include "support/compose_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class PhoneMsgTest : public ComposeFixture {
protected:
    QString actionsPath() const { return netDir() + QStringLiteral("/actions.txt"); }
    // The default call fills every field, so tests that only care about the name can omit it.
    PhoneSend send(const QString &name, bool urgent = false, const PhoneCall &call = {"Jane Roe", "555 0100", "Invoice",
                                                                                      "Please call back", "Hello"})
    {
        return SendPhoneMsg(st.ws, st.dir, name, urgent, false, call);
    }
};

} // namespace

TEST_F(PhoneMsgTest, TheCallIsComposedIntoItsFixedLines)
{
    // The order is caller, number, subject, action, a blank line, then the text. Empty fields keep
    // their labels, and an empty action leaves its line empty.
    EXPECT_EQ(ComposePhoneText({"Jane Roe", "555 0100", "Invoice", "Please call back", "Hello"}),
              QStringList({"Call from: Jane Roe", "Telephone #: 555 0100", "Re: Invoice", "Please call back", "",
                           "Hello"}));
    // Empty fields keep their labels; no action leaves its line empty.
    EXPECT_EQ(ComposePhoneText({}), QStringList({"Call from: ", "Telephone #: ", "Re: ", "", ""}));
    // The text's own lines follow.
    EXPECT_EQ(ComposePhoneText({"A", "1", "B", "", "one\ntwo"}).mid(4), QStringList({"", "one", "two"}));
}

TEST_F(PhoneMsgTest, ActionsComeFromTheSharedFileWhateverItsLineEnds)
{
    EXPECT_TRUE(LoadActions(st.ws).isEmpty()); // no file: no actions and no word
    EXPECT_TRUE(st.ui.boxes.empty());

    struct Case {
        QByteArray file;
        QStringList actions;
    };
    // Each case rewrites the file. Entries come back sorted, CR, LF and CRLF all end a line, an
    // empty line gives an empty entry, and a 100-character line is cut to 81 characters.
    const QByteArray longLine(100, 'x');
    const Case cases[] = {
        {"Will call again\r\nPlease call back\r\n", {"Please call back", "Will call again"}},
        {"b\nA\nc", {"A", "b", "c"}},      // LF, no break at the end; sorted as the list shows them
        {"one\rtwo\r\r", {"", "one", "two"}}, // CR; an empty line gives an empty entry
        {longLine + "\r\n", {QString(81, 'x')}},
        {"Caf\xe9\r\n", {"Caf\u00e9"}}, // Windows-1252
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        put(actionsPath(), c.file);
        EXPECT_EQ(LoadActions(st.ws), c.actions);
    }

    // An unreadable file gives no actions and exactly one error box. A missing file, checked
    // first, shows no box.
    st.files.unreadable.append(QFile::encodeName(actionsPath()));
    EXPECT_TRUE(LoadActions(st.ws).isEmpty());
    EXPECT_EQ(texts(), (std::vector<QString>{
                           "Error encountered in PhoneMsgForm.LoadActions(): Unable to open actions file: \"" +
                           actionsPath() + "\"."}));
}

TEST_F(PhoneMsgTest, TheCallGoesToTheOutboxAndTheRecipientInItsLayout)
{
    ASSERT_EQ(send("BOB"), PhoneSend::Sent);
    // Every line ends in CRLF, the last included. The recipient's queued text and the outbox copy
    // in the mailbox hold the same bytes.
    const QByteArray text = "Call from: Jane Roe\r\nTelephone #: 555 0100\r\nRe: Invoice\r\nPlease call back\r\n\r\nHello\r\n";
    EXPECT_EQ(queuedText("BOB.m01"), text);
    EXPECT_EQ(queuedRec("BOB.m01").ToNames, "BOB;");
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].ToNames, "BOB;");
    EXPECT_EQ(get(inMailbox(outbox()[0].TextFileName)), text);
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(PhoneMsgTest, TheGroupsAreReadAgainBeforeTheNameIsMatched)
{
    // A group made on another workstation since the list was loaded.
    put(netDir() + "/FRONTDESK.nvg", memberFile({"CAROL", "DAVE"}));
    ASSERT_EQ(send("(g)FRONTDESK"), PhoneSend::Sent);
    EXPECT_EQ(queued(), QStringList({"CAROL.m01", "DAVE.m01"}));
    ASSERT_EQ(st.dir.GroupsArr.size(), 2u);
}

TEST_F(PhoneMsgTest, NoNameAFullOutboxAndNeverTheNotLoggedInQuestion)
{
    EXPECT_EQ(send(QString()), PhoneSend::NoName);
    EXPECT_EQ(texts(), (std::vector<QString>{"You must select a name to send to."}));
    EXPECT_FALSE(exists(outboxPath()));

    // A full outbox asks whether to empty it. Answering No shows a second box, returns NotSent and
    // queues nothing.
    fillOutbox(100);
    st.ui.clear();
    st.ui.queueAnswer(MsgAnswer::No);
    EXPECT_EQ(send("BOB"), PhoneSend::NotSent);
    EXPECT_EQ(texts(), (std::vector<QString>{"Your OUTBOX is full.  Empty it now?",
                                             "Message was not written to your OUTBOX."}));
    EXPECT_TRUE(queued().isEmpty());

    fillOutbox(0);
    st.ui.clear();
    // With the outbox emptied, an urgent send goes through without asking anything and sets Urgent
    // to 1.
    EXPECT_EQ(send("BOB", true), PhoneSend::Sent); // BOB is not logged in: no question
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_EQ(queuedRec("BOB.m01").Urgent, 1);
}

TEST_F(PhoneMsgTest, TheLayoutRuleAtItsExampleSizes)
{
    struct Case {
        int W, H;
        PhoneMsgLayout l;
    };
    // ReceiptChkBox 100 pixels wide.
    const Case cases[] = {
        // 400 x 400: CallerFld at 138, the buttons at 298.
        {400, 400, {94, 160, 36, 138, 62, 86, 369, 66, 150, 259, 275, 115, 215, 298}},
        // The designed size.
        {458, 447, {123, 189, 65, 167, 91, 115, 427, 113, 179, 306, 322, 144, 244, 345}},
        // The fixed places of a small window.
        {362, 346, {75, 141, 1, 103, 27, 51, 331, 18, 131, 208, 226, 96, 196, 247}},
        {251, 347, {1, 67, 1, 103, 27, 51, 220, 13, 75, 206, 222, 40, 140, 245}},
        {210, 300, {1, 67, 1, 103, 27, 51, 179, 18, 55, 208, 226, 1, 101, 247}},
    };
    // For each window size, all fourteen layout values are compared at once against the table,
    // with the receipt box width fixed at 100.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        EXPECT_EQ(PhoneMsgLayoutFor(c.W, c.H, 100), c.l);
    }
}
