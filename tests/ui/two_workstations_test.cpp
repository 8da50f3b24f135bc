// Two copies of the program on one network directory: ANN sends to BOB with
// a receipt, BOB's copy finds it, lists it, reads it, and the receipt comes
// back to ANN. Real files, real windows, a scripted person at each screen.
#include "compose/create_msg_form.h"
#include "compose/create_msg_multi_form.h"
#include "compose/dispatch.h"
#include "compose/phone_msg_form.h"
#include "compose/spell_checker.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "mainwin/poll.h"
#include "reading/new_msgs_form.h"
#include "reading/read_msg_form.h"
#include "store/folders.h"
#include "support/grid_cells.h"
#include "support/record_builder.h"
#include "support/test_share.h"
#include "support/workstation.h"
#include "window_checks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nv;

namespace {

class TwoWorkstations : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QTemporaryDir share = testShareRoot();
    QString net = share.filePath("net");
    Station ann{net, tmp.filePath("ann"), "ANN"};
    Station bob{net, tmp.filePath("bob"), "BOB"};

    void SetUp() override
    {
        QDir().mkpath(net + "/queue");
        for (const char *d : {"ann/mailbox", "bob/mailbox"})
            QDir().mkpath(tmp.filePath(d));
        for (Station *w : {&ann, &bob}) {
            ComputeFolderBases(w->ws);
            w->ws.iniPath = tmp.filePath(w->ws.settings.UserName + ".INI");
            w->ws.settings.Privilege = "1";
            w->ws.settings.LastFolder = "Outbox";
        }
    }
    QStringList queue(const QString &pattern) const { return QDir(net + "/queue").entryList({pattern}, QDir::Files); }
    static QPushButton *button(QObject *w, const char *name) { return w->findChild<QPushButton *>(name); }

    // BOB's person: every read window shown is activated (as on screen) and left with `exit`.
    void bobLeavesReadWindowWith(const char *exit)
    {
        bob.ui.onModal = [exit](QObject *w) {
            auto *read = qobject_cast<TReadMsgForm *>(w);
            EXPECT_NE(read, nullptr);
            read->FormActivate();
            button(w, exit)->click();
            return 1;
        };
    }
};

} // namespace

TEST_F(TwoWorkstations, AMessageWithAReceiptTravelsBothWays)
{
    // ANN sends.
    ASSERT_EQ(SendMessage(ann.ws, ann.dir, kMultiRecipientCaller, {"BOB"}, {}, {}, false, true, {"Budget meeting at 3", "Ann"}),
              DispatchResult::Yes);
    ASSERT_EQ(queue("BOB.m*"), QStringList{"BOB.m01"});
    EXPECT_EQ(QFileInfo(tmp.filePath("ann/mailbox/_oANN.mbx")).size(), 932); // her Outbox copy

    // BOB's poll finds it and his Message Inbox lists it in bold.
    const PollResult found = CheckForMsgs(bob.ws, false);
    ASSERT_TRUE(found.show);
    EXPECT_EQ(bob.ui.beeps.size(), 1u);
    TNewMsgsForm inbox(bob.ws);
    inbox.BuildMsgList();
    auto *grid = inbox.findChild<QTableView *>("gridList");
    ASSERT_EQ(inbox.NewMsgCount(), 1);
    EXPECT_EQ(grid_cells::text(grid, 0, 2), "ANN");
    EXPECT_EQ(grid_cells::text(grid, 0, 3), "Budget meeting at 3");
    EXPECT_TRUE(grid_cells::bold(grid, 0, 0));

    // He reads it and keeps it as new: the receipt goes out once, both queue files stay.
    bobLeavesReadWindowWith("ExitBtn");
    inbox.ReadAMsg(0);
    EXPECT_EQ(queue("BOB.m*"), QStringList{"BOB.m01"});
    EXPECT_EQ(queue("*.tms").size(), 2); // BOB's text and the receipt's
    ASSERT_EQ(queue("ANN.m*"), QStringList{"ANN.m01"});
    inbox.BuildMsgList(); // as the window does after every read
    inbox.ReadAMsg(0);
    EXPECT_EQ(queue("ANN.m*"), QStringList{"ANN.m01"}); // no second receipt

    // ANN's poll finds the receipt.
    ASSERT_TRUE(CheckForMsgs(ann.ws, false).show);
    TNewMsgsForm annInbox(ann.ws);
    annInbox.BuildMsgList();
    ASSERT_EQ(annInbox.NewMsgCount(), 1);
    EXPECT_EQ(grid_cells::text(annInbox.findChild<QTableView *>("gridList"), 0, 2), "BOB");

    // BOB marks it as read from the read window: out of the queue, into his read-inbox.
    bobLeavesReadWindowWith("btnMarkAsRead");
    inbox.BuildMsgList();
    inbox.ReadAMsg(0);
    EXPECT_TRUE(queue("BOB.m*").isEmpty());
    EXPECT_EQ(QFileInfo(tmp.filePath("bob/mailbox/_iBOB.mbx")).size(), 932);
    inbox.BuildMsgList();
    ASSERT_EQ(inbox.NewMsgCount(), 1);
    EXPECT_FALSE(grid_cells::bold(inbox.findChild<QTableView *>("gridList"), 0, 0));

    // And deletes it from the list: it moves to his Deleted folder with its text.
    bob.ui.queueAnswer(MsgAnswer::Yes);
    grid_cells::choose(inbox.findChild<QTableView *>("gridList"), 0);
    button(&inbox, "DeleteBtn")->click();
    EXPECT_EQ(QFileInfo(tmp.filePath("bob/mailbox/_iBOB.mbx")).size(), 0);
    EXPECT_EQ(QFileInfo(tmp.filePath("bob/mailbox/_dBOB.mbx")).size(), 932);
    const FolderMsgs deleted = LoadFolder(bob.ws, "Deleted");
    ASSERT_EQ(deleted.Msgs.size(), 1u);
    EXPECT_TRUE(QFile::exists(tmp.filePath("bob/mailbox/" + deleted.Msgs[0].TextFileName)));
    EXPECT_EQ(deleted.MsgTexts.value(0), "Budget meeting at 3");

    // Nobody saw an error along the way.
    EXPECT_TRUE(ann.ui.boxes.empty());
    EXPECT_EQ(bob.ui.texts(), (std::vector<QString>{"Delete the current message?"}));
}

TEST_F(TwoWorkstations, ANewMessageDeletedFromTheListGoesToDeletedWithItsText)
{
    ASSERT_EQ(SendMessage(ann.ws, ann.dir, kMultiRecipientCaller, {"BOB"}, {}, {}, true, false, {"Fire drill at 11"}),
              DispatchResult::Yes);
    TNewMsgsForm inbox(bob.ws);
    inbox.BuildMsgList();
    ASSERT_EQ(inbox.NewMsgCount(), 1);
    bob.ui.queueAnswer(MsgAnswer::Yes);
    grid_cells::choose(inbox.findChild<QTableView *>("gridList"), 0);
    button(&inbox, "DeleteBtn")->click();
    EXPECT_TRUE(queue("*").isEmpty()); // both queue files gone
    const FolderMsgs deleted = LoadFolder(bob.ws, "Deleted");
    ASSERT_EQ(deleted.Msgs.size(), 1u);
    EXPECT_EQ(deleted.Msgs[0].Urgent, 1);
    EXPECT_EQ(deleted.Msgs[0].Receipt, 2);
    EXPECT_EQ(deleted.MsgTexts.value(0), "Fire drill at 11");
}

namespace {

// Both workstations with the users ANN, BOB and CAROL and the group SALES
// of ANN and BOB loaded from the network directory, and the composing
// windows of each.
class TwoWorkstationsWriting : public TwoWorkstations {
protected:
    void SetUp() override
    {
        TwoWorkstations::SetUp();
        UsersAndGroups users;
        for (const char *n : {"ANN", "BOB", "CAROL"}) {
            TUserRec u;
            u.UserName = n;
            u.Privilege = "1";
            u.UsePassword = "N";
            users.UsersArr.push_back(u);
        }
        ASSERT_TRUE(EditUsersSaveUsers(ann.ws, users));
        ASSERT_TRUE(WriteGroupFile(ann.ws, "SALES", {"ANN", "BOB"}));
        QFile replies(net + "/qreplys.txt");
        ASSERT_TRUE(replies.open(QIODevice::WriteOnly));
        replies.write("Thanks\r\nOn my way.\r\n");
        replies.close();
        for (Station *w : {&ann, &bob}) {
            ASSERT_EQ(LoadUsers(w->ws, w->dir), UsersLoad::Loaded);
            ASSERT_TRUE(LoadGroups(w->ws, w->dir));
        }
    }

    // Moves the clock on, so that every message has a time of its own.
    static void later(Station &s, int minutes) { s.clock.set(s.clock.now().addSecs(60 * minutes)); }
    static void choose(QComboBox *list, const QString &name) { list->setCurrentIndex(list->findText(name)); }
    static void select(QWidget *w, const char *list, const QString &name)
    {
        auto *l = w->findChild<QListWidget *>(list);
        l->clearSelection();
        l->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    }
    // The row of the Message Inbox whose first line is text.
    static int rowOf(const TNewMsgsForm &inbox, const QString &text)
    {
        for (int i = 0; i < inbox.NewMsgCount(); ++i)
            if (inbox.NewMsgItems()[size_t(i)].preview == text)
                return i;
        return -1;
    }
    static std::vector<TMsgInfoRec> outboxOf(const Station &s) { return LoadFolder(const_cast<Station &>(s).ws, "Outbox").Msgs; }

    SpellContext annSpell{ann.files, tmp.filePath("ann")};
};

} // namespace

TEST_F(TwoWorkstationsWriting, AnnAndBobWriteToEachOtherFromTheirWindows)
{
    // ---- ANN writes from each of the three windows.
    TCreateMsgForm create(ann.ws, ann.dir, annSpell);
    create.prepare();
    ASSERT_TRUE(showActive(&create));
    QWidget *names = create.findChild<QComboBox *>("ToNameList");
    names->setFocus(Qt::MouseFocusReason);
    choose(static_cast<QComboBox *>(names), "BOB");
    create.findChild<QPlainTextEdit *>("CreateField")->setFocus(Qt::MouseFocusReason);
    create.findChild<QPlainTextEdit *>("CreateField")->setPlainText("Budget meeting at 3\nAnn");
    create.findChild<QCheckBox *>("UrgentChkBox")->setChecked(true);
    create.findChild<QCheckBox *>("ReceiptChkBox")->setChecked(true);
    ann.ui.queueAnswer(MsgAnswer::Yes); // BOB is not logged in: send anyway
    create.findChild<QToolButton *>("SendBtn")->click();
    ASSERT_EQ(create.outcome(), TCreateMsgForm::Outcome::Sent);

    later(ann, 1);
    TfrmCreateMsgMulti multi(ann.ws, ann.dir);
    multi.show();
    select(&multi, "UsersList", "BOB");
    multi.findChild<QPushButton *>("ToBtn")->click();
    select(&multi, "UsersList", "CAROL");
    multi.findChild<QPushButton *>("CcBtn")->click();
    select(&multi, "UsersList", "(g)SALES");
    multi.findChild<QPushButton *>("BccBtn")->click();
    multi.setMessage({"Agenda for Friday"});
    multi.findChild<QToolButton *>("btnSend")->click();
    ASSERT_EQ(multi.result(), QDialog::Accepted);

    later(ann, 1);
    TPhoneMsgForm phone(ann.ws, ann.dir, annSpell);
    phone.prepare();
    phone.show();
    choose(phone.findChild<QComboBox *>("ToNameList"), "BOB");
    phone.findChild<QLineEdit *>("CallerFld")->setText("Jane Roe");
    phone.findChild<QLineEdit *>("PhoneFld")->setText("555 0100");
    phone.findChild<QLineEdit *>("ReFld")->setText("Invoice");
    choose(phone.findChild<QComboBox *>("ActionItemBox"), "");
    phone.findChild<QPlainTextEdit *>("CreateField")->setPlainText("She is in until five.");
    phone.findChild<QToolButton *>("SendBtn")->click();
    ASSERT_TRUE(phone.wasSent());
    EXPECT_EQ(ann.ui.texts(), (std::vector<QString>{
                                  "The recipient you selected is not currently logged in.  Send this message anyway?"}));

    // BOB has the message, the To and the SALES copy of the agenda, and the call.
    EXPECT_EQ(queue("BOB.m*"), QStringList({"BOB.m01", "BOB.m02", "BOB.m03", "BOB.m04"}));
    EXPECT_EQ(queue("CAROL.m*"), QStringList{"CAROL.m01"});
    EXPECT_EQ(queue("ANN.m*"), QStringList{"ANN.m01"}); // ANN is in SALES
    const std::vector<TMsgInfoRec> annOutbox = outboxOf(ann);
    ASSERT_EQ(annOutbox.size(), 3u);
    std::vector<QString> annSent;
    for (const TMsgInfoRec &r : annOutbox)
        annSent.push_back(r.ToNames + "|" + r.CcNames + "|" + r.BccNames);
    std::sort(annSent.begin(), annSent.end());
    EXPECT_EQ(annSent, (std::vector<QString>{"BOB;|CAROL;|(g)SALES;", "BOB;||", "BOB;||"}));

    // ---- BOB's client finds them and lists each.
    ASSERT_TRUE(CheckForMsgs(bob.ws, false).show);
    TReadMsgForm bobRead(bob.ws);
    TfrmCreateMsgMulti bobMulti(bob.ws, bob.dir);
    // As the main window wires them: every reply opens the multiple-recipient window.
    bobRead.setReplyHandler([&](const read_msg::ReplyRequest &r) {
        bobMulti.setMessage(r.memoMessage);
        bobMulti.setPresets({r.PresetTo, r.PresetCc, r.PresetBcc});
        bob.ws.ui.showModal(&bobMulti);
    });
    TNewMsgsForm inbox(bob.ws, nullptr, &bobRead);
    inbox.BuildMsgList();
    ASSERT_EQ(inbox.NewMsgCount(), 4);
    for (const NewMsgRow &row : inbox.NewMsgItems())
        EXPECT_EQ(row.item.FromUser, "ANN");
    const int call = rowOf(inbox, "Call from: Jane Roe");
    ASSERT_EQ(call, 0); // newest first
    EXPECT_EQ(inbox.NewMsgItems()[size_t(rowOf(inbox, "Budget meeting at 3"))].item.Urgent, 1);

    // He reads each and answers from the read window: a reply, a reply to
    // all, a quick reply. Every multiple-recipient window is sent as filled.
    QStringList shownTexts;
    const auto readAndAnswer = [&](const QString &firstLine, std::function<void()> answer) {
        later(bob, 1);
        bob.ui.onModal = [&, answer](QObject *w) {
            if (auto *m = qobject_cast<TfrmCreateMsgMulti *>(w)) {
                m->show();
                m->findChild<QToolButton *>("btnSend")->click();
                return 1;
            }
            auto *read = qobject_cast<TReadMsgForm *>(w);
            read->FormActivate();
            shownTexts.append(read->findChild<QPlainTextEdit *>("InMessage")->toPlainText());
            answer();
            read->findChild<QPushButton *>("btnMarkAsRead")->click();
            return 1;
        };
        inbox.BuildMsgList();
        const int row = rowOf(inbox, firstLine);
        ASSERT_GE(row, 0) << firstLine.toStdString();
        inbox.ReadAMsg(row);
    };
    readAndAnswer("Budget meeting at 3", [&] { bobRead.findChild<QPushButton *>("ReplyBtn")->click(); });
    readAndAnswer("Agenda for Friday", [&] { bobRead.findChild<QPushButton *>("ReplyAllBtn")->click(); });
    readAndAnswer("Call from: Jane Roe", [&] {
        auto *quick = bobRead.findChild<QComboBox *>("QuickReplies");
        quick->setCurrentIndex(quick->findText("Thanks"));
        bobRead.quickReplyChosen(quick->currentIndex());
    });
    EXPECT_EQ(shownTexts, QStringList({"Budget meeting at 3\nAnn", "Agenda for Friday",
                                       "Call from: Jane Roe\nTelephone #: 555 0100\nRe: Invoice\n\n\nShe is in until five."}));
    EXPECT_EQ(bob.ui.boxes.size(), 0u);
    // The SALES copy of the agenda waits, and his reply to all came to him too.
    EXPECT_EQ(queue("BOB.m*").size(), 2);
    std::vector<QString> bobSent;
    for (const TMsgInfoRec &r : outboxOf(bob))
        bobSent.push_back(r.ToNames + "|" + r.CcNames);
    std::sort(bobSent.begin(), bobSent.end());
    EXPECT_EQ(bobSent, (std::vector<QString>{"ANN;BOB;|CAROL;", "ANN;|", "ANN;|"}));

    // ---- ANN gets the receipt, the three answers, and her own SALES copy.
    ASSERT_TRUE(CheckForMsgs(ann.ws, false).show);
    TNewMsgsForm annInbox(ann.ws);
    annInbox.BuildMsgList();
    std::vector<QString> received;
    for (const NewMsgRow &row : annInbox.NewMsgItems())
        received.push_back(row.item.FromUser + ": " + row.preview + " [" + row.item.ToNames + "|" + row.item.CcNames + "]");
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<QString>{
                            "ANN: Agenda for Friday [BOB;|CAROL;]", // her own SALES copy
                            "BOB:  [ANN;BOB;|CAROL;]",              // Reply All: To ANN and BOB, Cc CAROL
                            "BOB:  [ANN;|]",                        // Reply: the text starts with an empty line
                            "BOB: RECEIPT: The following message was read by: BOB [ANN;|]",
                            "BOB: Thanks [ANN;|]", // the quick reply
                        }));
    EXPECT_EQ(queue("CAROL.m*").size(), 2); // the agenda and the reply to all
    EXPECT_EQ(ann.ui.boxes.size(), 1u); // only the not-logged-in question
}
