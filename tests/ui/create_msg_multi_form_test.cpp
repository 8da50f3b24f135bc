/*
 * Tests the multiple-recipient window: a Users List, three recipient lists filled by buttons,
 * double clicks and Enter, presets that fill the lists, the Active Only filter, Refresh, sending
 * and failure reports. The fixture builds one form at the start. open() sets the presets and the
 * message text and then shows the window; showing is what rebuilds the lists from the presets.
 * Presets are name strings ending in ";", with To first and Cc second, as the rows show. The
 * results are read back from the fixture's queue, Outbox and message-box records.
 */
#include "compose/create_msg_multi_form.h"

#include "support/compose_fixture.h"
#include "window_checks.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

class MultiFormTest : public ComposeFixture {
protected:
    // Unlike the single-recipient test, one form is built here for the whole test and reused by
    // every open().
    MultiFormTest() { form = std::make_unique<TfrmCreateMsgMulti>(st.ws, st.dir); }

    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *list(const char *name) const { return find<QListWidget>(name); }
    // The texts come in list order, so the checks below also test how each list is sorted.
    QStringList entries(const char *name) const
    {
        QStringList out;
        for (int i = 0; i < list(name)->count(); ++i)
            out.append(list(name)->item(i)->text());
        return out;
    }
    QStringList selected(const char *name) const
    {
        QStringList out;
        for (const QListWidgetItem *i : list(name)->selectedItems())
            out.append(i->text());
        return out;
    }
    // The old selection is cleared first, and each entry is found by its exact text.
    void select(const char *name, const QStringList &entriesToSelect)
    {
        list(name)->clearSelection();
        for (const QString &e : entriesToSelect)
            list(name)->findItems(e, Qt::MatchExactly).first()->setSelected(true);
    }
    // The presets and text must be set before the window is shown, because showing fills the lists
    // from them.
    void open(const MultiPresets &p, const QStringList &text = {})
    {
        form->setPresets(p);
        form->setMessage(text);
        ASSERT_TRUE(showActive(form.get()));
    }

    std::unique_ptr<TfrmCreateMsgMulti> form;
};

} // namespace

TEST_F(MultiFormTest, ControlsCaptionsAndHints)
{
    EXPECT_EQ(form->objectName(), "frmCreateMsgMulti");
    EXPECT_EQ(form->windowTitle(), "Send Message - Multiple Recipients");
    // Minimum and maximum are equal, so the window cannot be resized.
    EXPECT_EQ(form->minimumSize(), QSize(647, 469)); // fixed
    EXPECT_EQ(form->maximumSize(), QSize(647, 469));
    EXPECT_EQ(find<QLabel>("SrcLabel")->text(), "&Users List:");
    EXPECT_EQ(find<QLabel>("DstLabel")->text(), "Reci&pients List:");
    EXPECT_EQ(find<QLabel>("Label1")->text(), "&Message:");
    struct Button {
        const char *name, *caption, *hint;
    };
    const Button buttons[] = {{"ToBtn", "&To ->", "Add name to To: list."},
                              {"CcBtn", "Cc ->", "Add name to Cc: list."},
                              {"BccBtn", "&Bcc ->", "Add name to Bcc: list."},
                              {"ToRemoveBtn", "<-", "Remove name from To: list"},
                              {"CcRemoveBtn", "<-", "Remove name from Cc: list"},
                              {"BccRemoveBtn", "<-", "Remove name from Bcc: list"},
                              {"RefreshBtn", "&Refresh List", "Refresh names in the Users List."}};
    for (const Button &b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(find<QPushButton>(b.name)->text(), b.caption);
        EXPECT_EQ(find<QPushButton>(b.name)->toolTip(), b.hint);
    }
    EXPECT_EQ(find<QCheckBox>("ActiveOnlyChk")->text(), "Show &Active Only");
    EXPECT_EQ(find<QCheckBox>("UrgentChkBox")->text(), " Ur&gent!");
    EXPECT_EQ(find<QCheckBox>("ReceiptChkBox")->text(), " Read R&eceipt");
    EXPECT_EQ(find<QToolButton>("btnSend")->text(), "&Send");
    EXPECT_EQ(find<QToolButton>("btnCancel")->text(), "&Cancel");
    for (const char *name : {"UsersList", "SendToList", "SendCcList", "SendBccList"}) {
        SCOPED_TRACE(name);
        // Every list allows extended selection, so one button press can move several names.
        EXPECT_EQ(list(name)->selectionMode(), QAbstractItemView::ExtendedSelection);
    }
    open({});
    EXPECT_TRUE(controlsOutOfSight(form.get()).isEmpty()) << controlsOutOfSight(form.get()).join(", ").toStdString();
}

TEST_F(MultiFormTest, ShowingFillsTheListsFromThePresets)
{
    find<QCheckBox>("ActiveOnlyChk")->setChecked(true);
    open({"CAROL;ANN;BOB;", "DAVE;", ""}, {"", ">Hello"});
    // Showing the window clears Active Only even if it was ticked beforehand.
    EXPECT_FALSE(find<QCheckBox>("ActiveOnlyChk")->isChecked());
    // Names already in a preset are left out of the Users List; the group is shown as "(g)SALES".
    EXPECT_EQ(entries("UsersList"), QStringList{"(g)SALES"});
    // The preset "CAROL;ANN;BOB;" comes out sorted.
    EXPECT_EQ(entries("SendToList"), QStringList({"ANN", "BOB", "CAROL"}));
    EXPECT_EQ(entries("SendCcList"), QStringList{"DAVE"});
    // The message lines are joined with "\n", so the empty first line becomes a leading newline.
    EXPECT_EQ(find<QPlainTextEdit>("memoMessage")->toPlainText(), "\n>Hello");
    EXPECT_EQ(QApplication::focusWidget(), find<QPlainTextEdit>("memoMessage")); // a reply: straight to the text
}

TEST_F(MultiFormTest, MovesByButtonAndDoubleClickKeepTheSelectionGoing)
{
    open({});
    // The group comes first, then the users in order.
    EXPECT_EQ(entries("UsersList"), QStringList({"(g)SALES", "ANN", "BOB", "CAROL", "DAVE"}));
    select("UsersList", {"ANN", "BOB", "CAROL"});
    find<QPushButton>("ToBtn")->click();
    EXPECT_EQ(entries("SendToList"), QStringList({"ANN", "BOB", "CAROL"}));
    EXPECT_EQ(entries("UsersList"), QStringList({"(g)SALES", "DAVE"}));
    EXPECT_EQ(selected("UsersList"), QStringList{"DAVE"}); // the entry now at ANN's place

    find<QPushButton>("BccBtn")->click(); // DAVE
    EXPECT_EQ(entries("SendBccList"), QStringList{"DAVE"});
    EXPECT_EQ(selected("UsersList"), QStringList{"(g)SALES"}); // past the end: the last one
    find<QPushButton>("CcBtn")->click();
    EXPECT_EQ(entries("SendCcList"), QStringList{"(g)SALES"});
    EXPECT_TRUE(entries("UsersList").isEmpty());

    // A double click moves every selected entry, not only the one clicked.
    select("SendToList", {"ANN", "BOB", "CAROL"});
    QListWidget *to = list("SendToList");
    // The double click is emitted on BOB alone, yet ANN and CAROL, who were also selected, move
    // with him.
    emit to->itemDoubleClicked(to->findItems("BOB", Qt::MatchExactly).first());
    EXPECT_EQ(entries("UsersList"), QStringList({"ANN", "BOB", "CAROL"}));
    EXPECT_TRUE(entries("SendToList").isEmpty());

    // Nothing selected: nothing moves, the first entry is selected.
    list("SendCcList")->clearSelection();
    find<QPushButton>("CcRemoveBtn")->click();
    EXPECT_EQ(entries("SendCcList"), QStringList{"(g)SALES"});
    EXPECT_EQ(selected("SendCcList"), QStringList{"(g)SALES"});
    find<QPushButton>("CcRemoveBtn")->click();
    find<QPushButton>("BccRemoveBtn")->click(); // selects DAVE
    find<QPushButton>("BccRemoveBtn")->click();
    // However they were moved back, the entries return to the Users List in its usual order, group
    // first.
    EXPECT_EQ(entries("UsersList"), QStringList({"(g)SALES", "ANN", "BOB", "CAROL", "DAVE"}));
}

TEST_F(MultiFormTest, ActiveOnlyAndRefreshRebuildTheListsFromThePresets)
{
    // BOB is marked as logged in just now, which makes him the only active user.
    stampNow("BOB");
    open({"CAROL;", "", ""});
    select("UsersList", {"DAVE"});
    find<QPushButton>("CcBtn")->click();
    EXPECT_EQ(entries("SendCcList"), QStringList{"DAVE"});

    // The filter rebuilds every list from the presets: the Users List keeps only active users and
    // no groups, and DAVE, moved to Cc by hand, is dropped.
    find<QCheckBox>("ActiveOnlyChk")->click();
    EXPECT_EQ(entries("UsersList"), QStringList{"BOB"}); // logged in; no groups
    EXPECT_EQ(entries("SendToList"), QStringList{"CAROL"});
    EXPECT_TRUE(entries("SendCcList").isEmpty()); // moved by hand: lost
    // An entry moved back shows whatever the setting.
    select("SendToList", {"CAROL"});
    find<QPushButton>("ToRemoveBtn")->click();
    EXPECT_EQ(entries("UsersList"), QStringList({"BOB", "CAROL"}));

    // Unticking brings back everyone except CAROL, who is still in the To preset.
    find<QCheckBox>("ActiveOnlyChk")->click();
    EXPECT_EQ(entries("UsersList"), QStringList({"(g)SALES", "ANN", "BOB", "DAVE"}));
    select("UsersList", {"BOB"});
    find<QPushButton>("BccBtn")->click();
    // Refresh rebuilds from the presets in the same way, so BOB, moved to Bcc by hand, is gone
    // again.
    find<QPushButton>("RefreshBtn")->click();
    EXPECT_EQ(entries("SendToList"), QStringList{"CAROL"});
    EXPECT_TRUE(entries("SendBccList").isEmpty());
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(MultiFormTest, SendClosesWithOkAndAFailedOutboxKeepsTheWindowOpen)
{
    // A To name and a group in Cc give three queue files: one for ANN and two for BOB.
    open({"BOB;", "(g)SALES;", ""}, {"Agenda attached"});
    find<QCheckBox>("ReceiptChkBox")->setChecked(true);
    find<QToolButton>("btnSend")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(queued(), QStringList({"ANN.m01", "BOB.m01", "BOB.m02"}));
    EXPECT_EQ(queuedRec("ANN.m01").Receipt, 1);
    // The Outbox gets one record for the whole send, not one per recipient.
    EXPECT_EQ(outbox().size(), 1u);

    // An Outbox that cannot be opened: the recipients have it, the window stays.
    outboxCannotBeOpened();
    open({"CAROL;", "", ""}, {"Again"});
    find<QToolButton>("btnSend")->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(texts(), (std::vector<QString>{"Error encountered in NvCommon.WriteToOutbox(): Unable to open mailbox: \"" +
                                             outboxPath() + "\"."}));
    EXPECT_EQ(queued(), QStringList({"ANN.m01", "BOB.m01", "BOB.m02", "CAROL.m01"}));
    EXPECT_EQ(QApplication::focusWidget(), list("UsersList"));
    EXPECT_EQ(find<QPlainTextEdit>("memoMessage")->toPlainText(), "Again");
}

TEST_F(MultiFormTest, DispatchFailuresAsThisWindowShowsThem)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
        std::vector<QString> boxes;
        QStringList queued;
        size_t outboxRecords;
    };
    // In each row the other recipients are still served and the window closes. An unreadable
    // Outbox, 100 bytes of 'x', is emptied and then holds the one new record; an Outbox that
    // cannot be rewritten ends up with none.
    const Case cases[] = {
        {"a recipient's info file cannot be written",
         [this] { st.files.failPathContaining = "BOB.m01"; },
         {"Error in NvCommon.SendMsgToUser(): Unable to write to message info file: \"" + inQueue("BOB.m01") +
          "\".  Data was not saved."},
         {"CAROL.m01"}, 1},
        {"an Outbox record cannot be read",
         [this] { put(outboxPath(), QByteArray(100, 'x')); },
         {"Error in NvCommon.WriteToOutbox(): Unable to read Outbox.  Contents will be deleted."},
         {"BOB.m01", "CAROL.m01"}, 1},
        {"the Outbox cannot be rewritten",
         [this] { outboxCannotBeRewritten(); },
         {"Error in NvCommon.WriteToOutbox(): Unable to write to message info file: \"" + outboxPath() +
          "\".  Data was not saved."},
         {"BOB.m01", "CAROL.m01"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The queue and Outbox are reset for each row, so the counts apply to that row only.
        startAfresh();
        c.arrange();
        open({"BOB;CAROL;", "", ""}, {"Hello"});
        find<QToolButton>("btnSend")->click();
        EXPECT_EQ(texts(), c.boxes);
        EXPECT_FALSE(form->isVisible()); // the others are served and the window closes
        EXPECT_EQ(queued(), c.queued);
        EXPECT_EQ(outbox().size(), c.outboxRecords);
    }
}

TEST_F(MultiFormTest, KeyboardFirst)
{
    open({});
    // The Urgent and Receipt ticks are left out of the Tab round.
    EXPECT_EQ(tabChain(list("UsersList")),
              QStringList({"UsersList", "ActiveOnlyChk", "RefreshBtn", "ToBtn", "ToRemoveBtn", "SendToList", "CcBtn",
                           "CcRemoveBtn", "SendCcList", "BccBtn", "BccRemoveBtn", "SendBccList", "memoMessage",
                           "btnSend", "btnCancel"}));
    EXPECT_TRUE(duplicateMnemonics(form.get()).isEmpty()) << duplicateMnemonics(form.get()).join("; ").toStdString();

    // Enter in a list does what its double click does.
    list("UsersList")->setFocus();
    select("UsersList", {"BOB"});
    QTest::keyClick(list("UsersList"), Qt::Key_Return);
    EXPECT_EQ(entries("SendToList"), QStringList{"BOB"});
    list("SendToList")->setFocus();
    select("SendToList", {"BOB"});
    QTest::keyClick(list("SendToList"), Qt::Key_Return);
    EXPECT_TRUE(entries("SendToList").isEmpty());
    EXPECT_TRUE(form->isVisible());

    // The ticks are off the Tab round, and reached by their letters.
    QTest::keyClick(form.get(), Qt::Key_G, Qt::AltModifier);
    QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_TRUE(find<QCheckBox>("UrgentChkBox")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("ReceiptChkBox")->isChecked());

    // F1 asks for help context 680, and Escape rejects the window without queuing anything.
    QTest::keyClick(list("UsersList"), Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{680});
    QTest::keyClick(list("UsersList"), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(names(queueDir()).isEmpty());
}
