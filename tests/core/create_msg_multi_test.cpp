#include "compose/create_msg_multi.h"

#include "platform/ui.h"
#include "support/compose_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class MultiTest : public ComposeFixture {
protected:
    MultiLists fill(const MultiPresets &p, bool activeOnly = false) { return FillLists(st.ws, st.dir, p, activeOnly); }
    MultiSend send(const QStringList &to, const QStringList &cc = {}, const QStringList &bcc = {}, bool urgent = false)
    {
        return SendToLists(st.ws, st.dir, to, cc, bcc, urgent, false, {"See you", ">Hello"});
    }
};

} // namespace

TEST_F(MultiTest, PresetsSplitAtEverySemicolon)
{
    struct Case {
        const char *preset;
        QStringList names;
    };
    const Case cases[] = {
        {"", {}},
        {"ann;", {"ann"}},
        {"ann", {"ann"}},                          // the last name needs no ";"
        {" ann ; bob;carol", {"ann", "bob", "carol"}}, // blanks around a name do not count
        {"ann;\tbob\r\n;", {"ann", "bob"}},        // nor do control characters
        {"ann;;bob; ", {"ann", "", "bob"}},        // an empty piece before a ";" matches nobody
        {"(g)SALES;ann;", {"(g)SALES", "ann"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        EXPECT_EQ(SplitPreset(QString::fromUtf8(c.preset)), c.names);
    }
}

TEST_F(MultiTest, PresetNamesGoIntoTheirListsAndEveryoneElseIsOffered)
{
    struct Case {
        MultiPresets presets;
        MultiLists lists;
    };
    const Case cases[] = {
        // The main window's empty presets.
        {{}, {{"(g)SALES", "ANN", "BOB", "CAROL", "DAVE"}, {}, {}, {}}},
        // Reply All to CAROL's message to ANN;BOB; (sorted in the To list).
        {{"CAROL;ANN;BOB;", "", ""}, {{"(g)SALES", "DAVE"}, {"ANN", "BOB", "CAROL"}, {}, {}}},
        // ANN in To and in Cc: listed in both.
        {{"ANN;", "ANN;DAVE;", "(g)SALES;"}, {{"BOB", "CAROL"}, {"ANN"}, {"ANN", "DAVE"}, {"(g)SALES"}}},
        // A deleted user and a user in another letter case match nothing and are dropped.
        {{"ERIC;bob;", "", ""}, {{"(g)SALES", "ANN", "BOB", "CAROL", "DAVE"}, {}, {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        EXPECT_EQ(fill(c.presets), c.lists);
    }
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(MultiTest, ActiveOnlyOffersTheUsersLoggedInAndNoGroups)
{
    stampNow("BOB");
    stampNow("DAVE");
    const MultiLists l = fill({"CAROL;", "", "(g)SALES;"}, true);
    EXPECT_EQ(l.UsersList, QStringList({"BOB", "DAVE"}));
    // Preset recipients stay, logged in or not.
    EXPECT_EQ(l.SendToList, QStringList{"CAROL"});
    EXPECT_EQ(l.SendBccList, QStringList{"(g)SALES"});
}

TEST_F(MultiTest, MovesTakeEverySelectedEntryAndSelectTheNextOne)
{
    const QStringList users = {"A", "B", "C", "D", "E"};
    struct Case {
        QList<int> selected;
        QStringList source, destination;
        int select;
    };
    const Case cases[] = {
        {{1, 2, 3}, {"A", "E"}, {"B", "C", "D", "X"}, 1}, // the entry now at B's place
        {{3, 4}, {"A", "B", "C"}, {"D", "E", "X"}, 2},     // past the end: the last entry
        {{}, users, {"X"}, 0},                           // nothing selected: nothing moves, the first is selected
        {{0, 1, 2, 3, 4}, {}, {"A", "B", "C", "D", "E", "X"}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        const ListMove m = MoveSelected(users, c.selected, {"X"});
        EXPECT_EQ(m.source, c.source);
        EXPECT_EQ(m.destination, c.destination);
        EXPECT_EQ(m.select, c.select);
    }
    // Into a sorted list, by the rule the lists sort by.
    EXPECT_EQ(MoveSelected({"bob", "(g)SALES"}, {0, 1}, {"ANN", "CAROL"}).destination,
              QStringList({"(g)SALES", "ANN", "bob", "CAROL"}));
}

TEST_F(MultiTest, EveryListIsServedThenTheOutboxCopyWithoutALimit)
{
    fillOutbox(100);
    ASSERT_EQ(send({"BOB"}, {"(g)SALES"}, {"DAVE"}), MultiSend::Sent);
    EXPECT_EQ(queued(), QStringList({"ANN.m01", "BOB.m01", "BOB.m02", "DAVE.m01"}));
    for (const QString &info : queued()) {
        SCOPED_TRACE(info.toStdString());
        const TMsgInfoRec rec = queuedRec(info);
        EXPECT_EQ(rec.ToNames, "BOB;");
        EXPECT_EQ(rec.CcNames, "(g)SALES;");
        EXPECT_EQ(rec.BccNames, "DAVE;");
        EXPECT_EQ(queuedText(info), "See you\r\n>Hello\r\n");
    }
    EXPECT_EQ(outbox().size(), 101u); // no question
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(MultiTest, OnlyBccLeavesToNamesEmpty)
{
    ASSERT_EQ(send({}, {}, {"CAROL"}), MultiSend::Sent);
    EXPECT_EQ(queuedRec("CAROL.m01").ToNames, "");
    EXPECT_EQ(queuedRec("CAROL.m01").BccNames, "CAROL;");
}

TEST_F(MultiTest, NoRecipientAndTheNotLoggedInQuestion)
{
    EXPECT_EQ(send({}), MultiSend::NotSent);
    EXPECT_EQ(texts(), (std::vector<QString>{"You must select someone to send the message to."}));

    struct Case {
        QStringList to, cc;
        bool asked;
    };
    const Case cases[] = {
        {{"(g)SALES"}, {}, true},      // a group is never logged in
        {{"BOB"}, {"CAROL"}, true},    // Cc plays no part
        {{"BOB", "CAROL"}, {}, false}, // two To entries
        {{}, {"BOB"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        st.ui.clear();
        if (c.asked)
            st.ui.queueAnswer(MsgAnswer::No);
        const QStringList before = queued();
        EXPECT_EQ(send(c.to, c.cc, {}, true), c.asked ? MultiSend::NotSent : MultiSend::Sent);
        EXPECT_EQ(st.ui.boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(queued(), before); // No writes nothing
        }
    }
}

TEST_F(MultiTest, AnOutboxThatCannotBeOpenedKeepsTheWindowOpenAfterTheRecipients)
{
    outboxCannotBeOpened();
    EXPECT_EQ(send({"BOB"}), MultiSend::NotSent);
    EXPECT_EQ(queued(), QStringList{"BOB.m01"}); // BOB has it already
    EXPECT_EQ(texts(), (std::vector<QString>{"Error encountered in NvCommon.WriteToOutbox(): Unable to open mailbox: \"" +
                                             outboxPath() + "\"."}));
}

TEST_F(MultiTest, WithoutAnOutboxTheSendClosesOnceTheRecipientsAreServed)
{
    st.ws.settings.UseOutBox = false;
    EXPECT_EQ(send({"BOB"}), MultiSend::Sent);
    EXPECT_FALSE(exists(outboxPath()));
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
}
