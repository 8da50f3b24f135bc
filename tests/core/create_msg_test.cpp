/*
 * Drives the compose window's recipient list and send on a ComposeFixture, with message boxes
 * recorded in st.ui. The helper choose mimics one focus cycle: RecipientListEntered is given what
 * the list showed, and RecipientListLeft adds, refuses or ignores the text it is left with.
 * SendToChosen then writes the queue and Outbox files, which are read back to check records, text
 * bytes and counts. CreateMsgLayoutFor is checked at fixed window sizes.
 */
#include "compose/create_msg.h"

#include "platform/ui.h"
#include "support/compose_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

// r and current persist across choose calls within a test, so a run of choices behaves like one
// open window. Tests reset both to start over.
class CreateMsgTest : public ComposeFixture {
protected:
    // The user picks text in the list and moves on.
    RecipientChoice choose(const QString &text)
    {
        // Entering with the previous text and leaving with the new one lets RecipientListLeft
        // report Unchanged when the same text is left again.
        RecipientListEntered(r, current);
        current = text;
        return RecipientListLeft(st.ws, r, current);
    }
    CreateSend send(bool urgent = false, bool receipt = false, const QStringList &body = {"Lunch at noon?"})
    {
        return SendToChosen(st.ws, st.dir, r, urgent, receipt, body);
    }

    // The recipients chosen so far. ToNamesArr keeps every added name in order, and ToList joins
    // them with a semicolon after each.
    CreateMsgRecipients r;
    QString current; // what the list shows
};

} // namespace

TEST_F(CreateMsgTest, TheNameListOffersUsersAndGroupsSorted)
{
    addGroup("ADMINS", {"DAVE"});
    // Groups carry the (g) prefix and sort ahead of the users here: the added ADMINS and the
    // fixture's SALES.
    EXPECT_EQ(FillNameList(st.dir), QStringList({"(g)ADMINS", "(g)SALES", "ANN", "BOB", "CAROL", "DAVE"}));
}

TEST_F(CreateMsgTest, LeavingTheListAddsEachNewChoice)
{
    struct Step {
        const char *enterWith; // the list's text when it gets the focus; nullptr: as the user left it
        const char *leaveWith;
        RecipientChoice result;
    };
    // ann, back and out unchanged, bob, ann again.
    const Step steps[] = {{nullptr, "ann", RecipientChoice::Added},
                          {nullptr, "ann", RecipientChoice::Unchanged},
                          {nullptr, "bob", RecipientChoice::Added},
                          {nullptr, "ann", RecipientChoice::Added}};
    // The second step leaves with the text it entered with, so nothing is added. The fourth adds
    // ann again because the list showed bob on entry, so duplicates are kept.
    for (const Step &s : steps) {
        SCOPED_TRACE("step " + std::to_string(&s - steps));
        EXPECT_EQ(choose(s.leaveWith), s.result);
    }
    EXPECT_EQ(r.ToNamesArr, QStringList({"ann", "bob", "ann"}));
    EXPECT_EQ(r.ToList, "ann;bob;ann;");
    EXPECT_TRUE(r.CcList.isEmpty());
    EXPECT_TRUE(r.BccList.isEmpty());
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(CreateMsgTest, TheChoicePastTheLimitIsRefusedAndNothingChosenIsLost)
{
    // Fills the list to kMaxToNames with two alternating names, so duplicates count toward the
    // limit.
    for (int i = 0; i < kMaxToNames; ++i)
        ASSERT_EQ(choose(i % 2 ? "ANN" : "BOB"), RecipientChoice::Added) << i;
    const CreateMsgRecipients before = r;
    EXPECT_EQ(choose("CAROL"), RecipientChoice::Refused);
    EXPECT_EQ(texts(), (std::vector<QString>{
                           "A message can go to at most 1000 chosen names.  \"CAROL\" was not added."}));
    EXPECT_EQ(r.ToNamesArr, before.ToNamesArr);
    EXPECT_EQ(r.ToList, before.ToList);
    // Leaving the list again with the refused name shown asks nothing more.
    EXPECT_EQ(RecipientListLeft(st.ws, r, "CAROL"), RecipientChoice::Unchanged);
    // Leaving again with the refused name adds no second box: the count stays at one.
    EXPECT_EQ(st.ui.boxes.size(), 1u);
}

TEST_F(CreateMsgTest, ANameTheFilesCannotHoldIsRefusedWhereItIsChosen)
{
    EXPECT_EQ(choose("(g)\u0141\u00f3d\u017a"), RecipientChoice::Refused); // Łódź: Ł and ź are not in Windows-1252
    EXPECT_TRUE(r.ToNamesArr.isEmpty());
    // The name is refused at choice time with a Warning box, so it never reaches SendToChosen.
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(st.ui.boxes[0].text,
              "The name \"(g)\u0141\u00f3d\u017a\" holds characters that cannot be sent.  It was not added.");
}

TEST_F(CreateMsgTest, BothChosenNamesReceiveTheMessageAfterTheOutboxCopy)
{
    choose("ANN");
    choose("BOB");
    // urgent is false and receipt true. Both queued records store Receipt as 1 and carry the whole
    // ToNames list, not only their own name.
    ASSERT_EQ(send(false, true), CreateSend::Sent);
    EXPECT_EQ(queued(), QStringList({"ANN.m01", "BOB.m01"}));
    for (const char *info : {"ANN.m01", "BOB.m01"}) {
        SCOPED_TRACE(info);
        EXPECT_EQ(queuedRec(info).ToNames, "ANN;BOB;");
        EXPECT_EQ(queuedRec(info).Receipt, 1);
        EXPECT_EQ(queuedText(info), "Lunch at noon?\r\n");
    }
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].ToNames, "ANN;BOB;");
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(CreateMsgTest, AGroupWithALongNameStillReachesItsMembers)
{
    // "(g)" and a name of 16 characters is 19: cut to a user's 16 it would
    // name nobody.
    addGroup("SHIPPINGANDSTOCK", {"CAROL", "DAVE"});
    choose("(g)SHIPPINGANDSTOCK");
    ASSERT_EQ(send(), CreateSend::Sent);
    // The group expands to its two members, each queued under their own name, while ToNames keeps
    // the group name as chosen.
    EXPECT_EQ(queued(), QStringList({"CAROL.m01", "DAVE.m01"}));
    EXPECT_EQ(queuedRec("CAROL.m01").ToNames, "(g)SHIPPINGANDSTOCK;");
}

TEST_F(CreateMsgTest, NothingIsWrittenWithoutARecipient)
{
    EXPECT_EQ(send(), CreateSend::NotSent);
    EXPECT_EQ(texts(), (std::vector<QString>{"You must select someone to send the message to."}));
    // The refusal box is Plain, and neither the queue nor the Outbox file is created.
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_TRUE(names(queueDir()).isEmpty());
    EXPECT_FALSE(exists(outboxPath()));
}

TEST_F(CreateMsgTest, CharactersTheFilesCannotHoldAreNamedBeforeAnythingIsWritten)
{
    choose("BOB");
    // Each character that cannot be sent is named once in the box, in order of first appearance,
    // even though the arrow appears in both lines.
    EXPECT_EQ(send(false, false, {"Meeting \u2192 room 2", "Cheers \U0001F600 \u2192"}), CreateSend::NotSent);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(st.ui.boxes[0].text, "The message holds characters that cannot be sent: \"\u2192\", \"\U0001F600\".  "
                                   "Change or remove them, then send again.");
    EXPECT_TRUE(names(queueDir()).isEmpty());
    EXPECT_FALSE(exists(outboxPath()));
    // The code page's own characters go as they are.
    st.ui.clear();
    EXPECT_EQ(send(false, false, {"5 \u20ac, caf\u00e9, \u0160koda"}), CreateSend::Sent);
    // The text is written in a single-byte code page, so the euro sign, é and Š become one byte
    // each.
    EXPECT_EQ(queuedText("BOB.m01"), "5 \x80, caf\xe9, \x8akoda\r\n");
}

TEST_F(CreateMsgTest, AnUrgentMessageToOneAbsentRecipientAsksFirst)
{
    struct Case {
        QStringList chosen;
        bool urgent;
        bool bobLoggedIn;
        bool asked;
    };
    // Only one chosen name, urgent set and that name not logged in raise the Yes/No question. A
    // group counts as never logged in.
    const Case cases[] = {
        {{"BOB"}, true, false, true},         // the question
        {{"BOB"}, false, false, false},       // not urgent
        {{"BOB", "CAROL"}, true, false, false}, // two recipients
        {{"BOB"}, true, true, false},         // BOB is there
        {{"(g)SALES"}, true, false, true},    // a group has no presence file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        // Clearing the activity directory logs everyone out between rows; stampNow then marks BOB
        // present for the row that needs it.
        QDir(netDir() + "/activity").removeRecursively();
        if (c.bobLoggedIn)
            stampNow("BOB");
        r = {};
        current.clear();
        for (const QString &n : c.chosen)
            choose(n);
        st.ui.clear();
        if (c.asked)
            st.ui.queueAnswer(MsgAnswer::No);
        EXPECT_EQ(send(c.urgent), c.asked ? CreateSend::NotSent : CreateSend::Sent);
        if (c.asked) {
            EXPECT_EQ(texts(), (std::vector<QString>{
                                   "The recipient you selected is not currently logged in.  Send this message anyway?"}));
            EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Warning);
            EXPECT_EQ(st.ui.boxes[0].buttons, MsgButtons::YesNo);
        } else {
            EXPECT_TRUE(st.ui.boxes.empty());
        }
    }
    // No wrote nothing: only the rows that asked nothing left copies.
    EXPECT_EQ(queued(), QStringList({"BOB.m01", "BOB.m02", "BOB.m03", "CAROL.m01"}));
    // Yes sends.
    r = {};
    current.clear();
    choose("DAVE");
    st.ui.clear();
    // Answering Yes to the same question sends, and the queued record stores Urgent as 1.
    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(send(true), CreateSend::Sent);
    EXPECT_EQ(queuedRec("DAVE.m01").Urgent, 1);
}

TEST_F(CreateMsgTest, AFullOutboxSendsNothingAndTheWindowStaysOpen)
{
    // With 100 records the Outbox counts as full. Answering No to emptying it leaves everything
    // unwritten, and a second box says so.
    fillOutbox(100);
    choose("BOB");
    st.ui.queueAnswer(MsgAnswer::No);
    EXPECT_EQ(send(), CreateSend::NotSent);
    EXPECT_EQ(texts(), (std::vector<QString>{"Your Outbox is full.  Empty it now?",
                                             "Message was not written to your Outbox."}));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(outbox().size(), 100u);
    // With 99 the send goes through and the Outbox holds 100.
    fillOutbox(99);
    st.ui.clear();
    // fillOutbox(99) leaves 99 records, and this send writes the 100th.
    EXPECT_EQ(send(), CreateSend::Sent);
    EXPECT_EQ(outbox().size(), 100u);
    EXPECT_EQ(queued(), QStringList{"BOB.m01"});
}

TEST_F(CreateMsgTest, TheLayoutRuleAtItsExampleSizes)
{
    struct Case {
        int W, H;
        CreateMsgLayout l;
    };
    // ReceiptChkBox 100 pixels wide.
    const Case cases[] = {
        // 400 x 300: the list at 94, the buttons at 198.
        {400, 300, {28, 94, 248, 375, 87, 150, 159, 177, 115, 215, 198}},
        // The designed size.
        {452, 350, {54, 120, 274, 427, 137, 176, 209, 227, 141, 241, 248}},
        // A height of 200: the message field 22 high, the buttons at 133.
        {452, 200, {54, 120, 274, 427, 22, 176, 94, 112, 141, 241, 133}},
        // The fixed places of a narrow window.
        {350, 235, {1, 67, 221, 325, 22, 125, 94, 112, 90, 190, 133}},
        {351, 236, {4, 70, 224, 326, 23, 125, 95, 113, 90, 190, 134}},
        {210, 400, {1, 67, 221, 185, 187, 55, 259, 277, 1, 101, 298}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        // The third argument is the ReceiptChkBox width, 100 in every row. Each row's expected
        // struct is compared whole, so a change to any one placement fails that size.
        EXPECT_EQ(CreateMsgLayoutFor(c.W, c.H, 100), c.l);
    }
}
