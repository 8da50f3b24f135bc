/*
 * Tests the read-message window from outside. It covers controls and captions, and filling from a
 * folder record or from ReadMsgContent. It checks the ReadOutcome each way of leaving sets,
 * replies by privilege, quick replies, read receipts, saving, marking and printing. It also covers
 * stored geometry, tab order and long name lists. Each test builds the form with make() and fills
 * it; where the result depends on activation, such as a receipt, it calls FormActivate before
 * checking. Replies, the folder picker and printing are plugged in by setReplyHandler,
 * setFolderPicker and setPrintHandler. Results are read from outcome(), the fixture's recorded
 * boxes and the queue and mailbox files.
 */
#include "reading/read_msg_form.h"

#include "platform/help_contexts.h"
#include "platform/ini_profile.h"
#include "support/reading_fixture.h"
#include "window_checks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

class ReadMsgFormTest : public ReadingFixture {
protected:
    ReadMsgFormTest()
    {
        // Every test has an INI path in the temporary directory and privilege "1", which the
        // privilege test shows allows replies.
        st.ws.iniPath = tmp.filePath("NORVANE.INI");
        st.ws.settings.Privilege = "1";
    }
    TReadMsgForm &make()
    {
        // Replaces any earlier form, so a test can write the INI file and then rebuild; the
        // geometry test shows that the new form reads the file while it is constructed.
        form = std::make_unique<TReadMsgForm>(st.ws);
        return *form;
    }
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    QString text(const char *name) const { return find<QLineEdit>(name)->text(); }
    // A memo's text as it reads (the invisible breaks between names left out).
    QString memo(const char *name) const
    {
        return find<QPlainTextEdit>(name)->toPlainText().remove(QChar(0x200B));
    }

    static ReadMsgContent sample(bool receipt = false)
    {
        // From ANN to BOB and CAROL, Cc DAVE, Bcc EVE, with two lines. The reply tests depend on
        // these names, for example Reply All presets "ANN;BOB;CAROL;".
        ReadMsgContent c;
        c.SentFrom = "ANN";
        c.SentOn = "02/24/2008 09:05:00";
        c.urgent = true;
        c.ToList = "BOB;CAROL;";
        c.CcList = "DAVE;";
        c.BccList = "EVE;";
        c.InMessage = {"Hello Bob", "Second line"};
        c.receiptOwed = receipt;
        return c;
    }

    std::unique_ptr<TReadMsgForm> form;
};

} // namespace

TEST_F(ReadMsgFormTest, ControlsCarryTheirNamesAndCaptions)
{
    make();
    EXPECT_EQ(form->objectName(), "ReadMsgForm");
    EXPECT_EQ(form->windowTitle(), "Norvane - Read Message");
    const std::pair<const char *, const char *> buttons[] = {
        {"ReplyBtn", "&Reply"},   {"ReplyAllBtn", "Reply &All"}, {"SaveBtn", "&Save"},
        {"PrintBtn", "&Print"},   {"DeleteBtn", "&Delete"},      {"ExitBtn", "E&xit"},
        {"btnMarkAsRead", "&Mark As Read"}};
    for (auto [name, caption] : buttons) {
        SCOPED_TRACE(name);
        EXPECT_EQ(button(name)->text(), caption) << name;
    }
    QStringList labels;
    for (const QLabel *l : form->findChildren<QLabel *>())
        labels.append(l->text());
    for (const char *l : {"From:", "Sent:", "To:", "Cc:", "Message:", "Quick Reply:"}) {
        SCOPED_TRACE(l);
        EXPECT_TRUE(labels.contains(l)) << l;
    }
    for (const char *name : {"SentFrom", "SentOn", "UrgentFld"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(find<QLineEdit>(name)->isReadOnly()) << name;
    }
    for (const char *name : {"ToList", "CcList", "BccList", "InMessage"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(find<QPlainTextEdit>(name)->isReadOnly()) << name;
    }
    EXPECT_TRUE(find<QPlainTextEdit>("BccList")->isHidden());
    EXPECT_TRUE(find<QPlainTextEdit>("ReceiptMsg")->isHidden());
    EXPECT_TRUE(find<QCheckBox>("SendReceiptBox")->isHidden());
    EXPECT_FALSE(find<QCheckBox>("SendReceiptBox")->isEnabled());
    EXPECT_NE(find<QComboBox>("QuickReplies"), nullptr);

    const std::pair<const char *, const char *> items[] = {
        {"Save1", "&Save"},      {"Print1", "&Print"},        {"Exit1", "E&xit"},
        {"Cut1", "Cu&t"},        {"Copy1", "&Copy"},          {"Paste1", "&Paste"},
        {"Delete2", "&Delete"},  {"SelectAll1", "&Select All"}, {"Reply1", "&Reply"},
        {"ReplyAll1", "Reply &All"}, {"Delete1", "&Delete"}};
    for (auto [name, caption] : items) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find<QAction>(name)->text(), caption) << name;
    }
    for (const char *name : {"Cut1", "Paste1", "Delete2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(find<QAction>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(find<QAction>("Copy1")->shortcut(), QKeySequence(QKeySequence(Qt::CTRL | Qt::Key_C)));
    EXPECT_EQ(find<QAction>("Delete2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

TEST_F(ReadMsgFormTest, AFolderMessageOffersExitOnly)
{
    TMsgInfoRec r;
    r.FromUser = "ANN";
    r.ToUser = "BOB";
    r.SentAt = "2008/02/24 09:05:00";
    r.Urgent = 1;
    r.Receipt = 1;
    // An absolute path from elsewhere. The form finds the text by its file name in the mailbox
    // directory and rewrites the record to the bare name, as the checks below show.
    r.TextFileName = "C:\\OLD\\4711.tms";
    r.ToNames = "BOB;";
    r.CcNames = "DAVE;";
    r.BccNames = "EVE;";
    shown.Msgs = {r};
    shown.MsgTexts = {""};
    put(inMailbox("4711.tms"), "Kept\r\ntext\r\n");

    make();
    ASSERT_TRUE(form->fillFromFolderRecord(shown, 0));
    EXPECT_EQ(text("SentFrom"), "ANN");
    // The year/month/day date is shown as month/day/year.
    EXPECT_EQ(text("SentOn"), "02/24/2008 09:05:00");
    EXPECT_EQ(text("UrgentFld"), "URGENT!");
    EXPECT_EQ(memo("ToList"), "BOB;");
    EXPECT_EQ(memo("CcList"), "DAVE;");
    EXPECT_EQ(memo("BccList"), "EVE;");
    EXPECT_EQ(memo("InMessage"), "Kept\ntext");
    EXPECT_EQ(text("ReceiptMsgFld"), "");
    // The record asks for a receipt, but a message from a folder never offers one.
    EXPECT_FALSE(find<QCheckBox>("SendReceiptBox")->isChecked()); // no receipt from a folder
    EXPECT_EQ(button("ExitBtn")->text(), "E&xit");
    EXPECT_TRUE(button("btnMarkAsRead")->isHidden());
    EXPECT_EQ(form->MsgTextPath(), inMailbox("4711.tms"));
    EXPECT_EQ(shown.Msgs[0].TextFileName, "4711.tms");
    // With no action taken, the outcome is Exit.
    EXPECT_EQ(form->outcome().left, ReadOutcome::Left::Exit);
}

TEST_F(ReadMsgFormTest, ANewMessageOffersKeepAsNewAndMarkAsRead)
{
    // The second argument marks the message as new. That turns Exit into "Keep As New" and shows
    // Mark As Read, and refilling with false turns both back.
    make().fill(sample(true), true);
    EXPECT_EQ(button("ExitBtn")->text(), "Keep As &New");
    EXPECT_FALSE(button("btnMarkAsRead")->isHidden());
    EXPECT_TRUE(find<QCheckBox>("SendReceiptBox")->isChecked());

    ReadMsgContent plain = sample();
    plain.urgent = false;
    form->fill(plain, false);
    EXPECT_EQ(text("UrgentFld"), "");
    EXPECT_EQ(button("ExitBtn")->text(), "E&xit");
    EXPECT_TRUE(button("btnMarkAsRead")->isHidden());
}

TEST_F(ReadMsgFormTest, ATextCutAtTheBoundSaysSoAboveTheMessage)
{
    ReadMsgContent cut = sample();
    cut.textCut = true;
    make().fill(cut, false);
    auto *notice = find<QLabel>("TextCutLbl");
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), "Only the first 16 MB of this message are shown.");
    // Beside "Message:", above the memo and no wider.
    const auto *memo = find<QPlainTextEdit>("InMessage");
    form->show();
    // Two sizes, so the notice stays between the Message label and the memo's right edge both wide
    // and narrow.
    for (const QSize size : {QSize(640, 450), QSize(420, 260)}) {
        form->resizeOuter(size.width(), size.height());
        EXPECT_LE(notice->geometry().bottom(), memo->geometry().top());
        EXPECT_LE(notice->geometry().right(), memo->geometry().right());
        EXPECT_GE(notice->x(), find<QLabel>("Label5")->x() + find<QLabel>("Label5")->sizeHint().width());
    }
    // A refill without textCut hides the notice again; the flag does not carry over to the next
    // message.
    form->fill(sample(), false);
    EXPECT_TRUE(notice->isHidden());
    form->hide();
}

TEST_F(ReadMsgFormTest, HowTheWindowWasLeft)
{
    make();
    // All cases share one form and a picker that always answers "Deleted".
    form->setFolderPicker([] { return std::optional<QString>("Deleted"); });
    using Left = ReadOutcome::Left;
    const struct {
        const char *how;
        bool newMessage;
        std::function<void()> act;
        bool closed;
        Left left;
        bool removed, saved, keepAsNew, markedAsRead;
    } cases[] = {
        {"Exit", false, [&] { button("ExitBtn")->click(); }, true, Left::Exit, false, false, false, false},
        {"Keep As New", true, [&] { button("ExitBtn")->click(); }, true, Left::KeepAsNew, false, false, true, false},
        {"Delete, Yes", true,
         [&] {
             st.ui.queueAnswer(MsgAnswer::Yes);
             button("DeleteBtn")->click();
         },
         true, Left::Deleted, true, false, false, false},
        {"Delete, No", true,
         [&] {
             st.ui.queueAnswer(MsgAnswer::No);
             find<QAction>("Delete1")->trigger();
         },
         false, Left::Exit, false, false, false, false},
        {"Save", false, [&] { button("SaveBtn")->click(); }, true, Left::Saved, true, true, false, false},
        {"Mark As Read", true, [&] { button("btnMarkAsRead")->click(); }, true, Left::MarkedAsRead, true, false,
         false, true},
    };
    // Nothing may carry over between cases: "Delete, No" expects Exit right after "Delete, Yes".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        form->fill(sample(), c.newMessage);
        form->FormActivate();
        c.act();
        EXPECT_EQ(form->isClosing(), c.closed);
        const ReadOutcome &o = form->outcome();
        EXPECT_EQ(o.left, c.left);
        EXPECT_EQ(o.MsgRemoved(), c.removed);
        EXPECT_EQ(o.MsgSaved(), c.saved);
        EXPECT_EQ(o.KeepAsNew(), c.keepAsNew);
        EXPECT_EQ(o.MarkedAsRead(), c.markedAsRead);
    }
    EXPECT_EQ(recordsIn(deletedPath()).size(), 1u);
    EXPECT_EQ(recordsIn(readInboxPath()).size(), 1u);
    // The only questions asked were the delete ones, each an information box, answered from the
    // queued answers.
    for (const ShownBox &b : st.ui.boxes) {
        SCOPED_TRACE(b.text.toStdString());
        EXPECT_EQ(b.text, "Delete this message?");
        EXPECT_EQ(b.kind, MsgKind::Information);
    }
}

TEST_F(ReadMsgFormTest, ClosingTheWindowAsksTheDeleteQuestion)
{
    make().fill(sample(), false);
    form->show();
    form->FormActivate();

    // Answering No cancels the close, and the window stays with its message.
    st.ui.queueAnswer(MsgAnswer::No);
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->outcome().MsgRemoved());

    st.ui.queueAnswer(MsgAnswer::No);
    find<QAction>("Exit1")->trigger(); // the menu's Exit only closes: the same question
    EXPECT_TRUE(form->isVisible());

    st.ui.queueAnswer(MsgAnswer::Yes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->outcome().left, ReadOutcome::Left::Deleted);
    // Three questions in all: two answered No and the last Yes.
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>(3, "Delete this message?")));
}

TEST_F(ReadMsgFormTest, ReadOnlyUsersCannotReply)
{
    make();
    std::vector<read_msg::ReplyRequest> replies;
    const auto replyEnabled = [&] {
        return std::vector<bool>{button("ReplyBtn")->isEnabled(), button("ReplyAllBtn")->isEnabled(),
                                 find<QComboBox>("QuickReplies")->isEnabled(), find<QAction>("Reply1")->isEnabled(),
                                 find<QAction>("ReplyAll1")->isEnabled()};
    };
    const std::vector<bool> none(5, false), all(5, true);
    form->fill(sample(), false);
    EXPECT_EQ(replyEnabled(), none); // no multiple-recipient window plugged in yet

    form->setReplyHandler([&](const read_msg::ReplyRequest &r) { replies.push_back(r); });
    const struct {
        const char *privilege;
        bool mayReply;
    } cases[] = {{"0", true}, {"1", true}, {"2", false}, {"", false}, {"7", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.privilege);
        st.ws.settings.Privilege = c.privilege;
        form->applyPrivileges();
        EXPECT_EQ(replyEnabled(), c.mayReply ? all : none);
        EXPECT_TRUE(button("DeleteBtn")->isEnabled());
        EXPECT_TRUE(find<QAction>("Delete1")->isEnabled());
    }
    st.ws.settings.Privilege = "1";
    form->applyPrivileges();
    button("ReplyAllBtn")->click();
    ASSERT_EQ(replies.size(), 1u);
    // Reply All puts the sender first, then the To list, and keeps the Cc list.
    EXPECT_EQ(replies[0].PresetTo, "ANN;BOB;CAROL;");
    EXPECT_EQ(replies[0].PresetCc, "DAVE;");
    EXPECT_FALSE(form->isClosing()); // the window stays open after a reply
}

TEST_F(ReadMsgFormTest, QuickRepliesAreSortedAndStartAReply)
{
    // The third entry is 100 z's and is listed cut to 81 of them.
    put(tmp.filePath("net/qreplys.txt"), "Thanks\r\nCall me\r\n" + QByteArray(100, 'z') + "\r\n");
    make();
    std::vector<read_msg::ReplyRequest> replies;
    form->setReplyHandler([&](const read_msg::ReplyRequest &r) { replies.push_back(r); });
    auto *combo = find<QComboBox>("QuickReplies");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Call me");
    EXPECT_EQ(combo->itemText(1), "Thanks");
    EXPECT_EQ(combo->itemText(2), QString(81, 'z'));

    form->fill(sample(), false);
    form->FormActivate();
    EXPECT_EQ(combo->currentIndex(), -1);
    // Item 1 is "Thanks" after sorting. The reply goes to the sender only; its text is the quick
    // reply, then the original lines, the first marked with ">".
    emit combo->activated(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].memoMessage, (QStringList{"Thanks", ">Hello Bob", "Second line"}));
    EXPECT_EQ(replies[0].PresetTo, "ANN;");
    EXPECT_TRUE(replies[0].PresetCc.isEmpty());
}

TEST_F(ReadMsgFormTest, TheReceiptIsSentOncePerShowing)
{
    make().fill(sample(true), true);
    form->FormActivate();
    EXPECT_EQ(text("ReceiptMsgFld"), "Receipt Sent");
    EXPECT_TRUE(form->outcome().receiptSent);
    // The box is unchecked once the receipt is sent.
    EXPECT_FALSE(find<QCheckBox>("SendReceiptBox")->isChecked());
    EXPECT_TRUE(memo("ReceiptMsg").startsWith("RECEIPT: The following message was read by: BOB\n\n>Hello Bob"));
    // A second activation sends nothing more: ANN's queue still holds one info file and one text
    // file.
    form->FormActivate(); // back from a reply
    EXPECT_EQ(names(queueDir(), "ANN.m*"), QStringList{"ANN.m01"});
    EXPECT_EQ(names(queueDir(), "*.tms").size(), 1);
}

TEST_F(ReadMsgFormTest, AReceiptThatDidNotGoOutIsNotShownAsSent)
{
    // The write to the sender's queue fails. The field stays empty, the outcome says not sent, one
    // box reports it and no queue file is left.
    st.files.failPathContaining = "ANN.m01";
    make().fill(sample(true), true);
    form->FormActivate();
    EXPECT_EQ(text("ReceiptMsgFld"), "");
    EXPECT_FALSE(form->outcome().receiptSent);
    EXPECT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(queueFiles().isEmpty());
}

TEST_F(ReadMsgFormTest, AReceiptThatCannotGoOutIsReportedOnceAndRetriedQuietly)
{
    // The sender's queue is full while the message is kept as new: every
    // reading tries again, one box in all, and the receipt goes out once
    // there is room.
    for (int n = 1; n <= 99; ++n)
        put(inQueue(QStringLiteral("ANN.m%1").arg(n, 2, 10, QLatin1Char('0'))), QByteArray(932, '\0'));
    ReadMsgContent msg = sample(true);
    msg.queued = QueuedMsgId{"BOB.m01", "1001.tms", "ANN", "2008/02/24 09:05:00"};
    make();
    for (int reading = 0; reading < 3; ++reading) {
        SCOPED_TRACE(reading);
        form->fill(msg, true);
        form->FormActivate();
        EXPECT_EQ(text("ReceiptMsgFld"), "");
    }
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].text, "Error in ReadMsgForm.SendReceipt(): The message queue of \"ANN\" is full.  "
                                   "Data was not saved.");

    // Freeing m42 lets the next reading send, and the receipt takes the free number m42.
    QFile::remove(inQueue("ANN.m42"));
    form->fill(msg, true);
    form->FormActivate();
    EXPECT_EQ(text("ReceiptMsgFld"), "Receipt Sent");
    EXPECT_TRUE(exists(inQueue("ANN.m42")));
    // Success adds no box.
    EXPECT_EQ(st.ui.boxes.size(), 1u);

    // Another message's receipt that cannot go out is its own first report.
    put(inQueue("ANN.m42"), QByteArray(932, '\0'));
    // Another queued id with the same failure is reported in a box of its own.
    msg.queued = QueuedMsgId{"BOB.m02", "1002.tms", "ANN", "2008/02/24 09:06:00"};
    form->fill(msg, true);
    form->FormActivate();
    EXPECT_EQ(st.ui.boxes.size(), 2u);
}

TEST_F(ReadMsgFormTest, ASaveOrMarkThatFailsKeepsTheWindowOpen)
{
    make();
    form->setFolderPicker([] { return std::optional<QString>("WORK"); });
    // Writing the folder file fails, so Save leaves the window open with the outcome still Exit.
    // Mark As Read does the same when BOB's read inbox fails.
    st.files.failPathContaining = "mailbox/WORK.mbx";
    form->fill(sample(), true);
    form->FormActivate();
    button("SaveBtn")->click();
    EXPECT_FALSE(form->isClosing());
    EXPECT_EQ(form->outcome().left, ReadOutcome::Left::Exit);

    st.files.failPathContaining = "mailbox/_iBOB.mbx";
    button("btnMarkAsRead")->click();
    EXPECT_FALSE(form->isClosing());
    EXPECT_EQ(form->outcome().left, ReadOutcome::Left::Exit);

    EXPECT_EQ(st.ui.boxes.size(), 2u);
    // Neither failure leaves a file in the mailbox directory.
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
}

TEST_F(ReadMsgFormTest, CancellingThePickerSavesNothing)
{
    make();
    form->setFolderPicker([] { return std::optional<QString>(); });
    form->fill(sample(), false);
    button("SaveBtn")->click();
    EXPECT_FALSE(form->isClosing());
    EXPECT_FALSE(form->outcome().MsgSaved());
    EXPECT_TRUE(names(mailboxDir()).isEmpty());
}

TEST_F(ReadMsgFormTest, SaveWaitsForItsPickerAndPrintOpensThePreview)
{
    make().fill(sample(), false);
    // Save stays off while no folder picker is set.
    EXPECT_FALSE(button("SaveBtn")->isEnabled());
    EXPECT_FALSE(find<QAction>("Save1")->isEnabled());
    for (QObject *print : {static_cast<QObject *>(button("PrintBtn")), static_cast<QObject *>(find<QAction>("Print1"))}) {
        SCOPED_TRACE(print->objectName().toStdString());
        // modalShown records the names of modal windows; it is cleared so each way of printing is
        // checked on its own.
        st.ui.modalShown.clear();
        if (auto *b = qobject_cast<QPushButton *>(print)) {
            EXPECT_TRUE(b->isEnabled());
            b->click();
        } else {
            auto *a = qobject_cast<QAction *>(print);
            EXPECT_TRUE(a->isEnabled());
            a->trigger();
        }
        EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"PrintPreview"});
        EXPECT_FALSE(form->isClosing()); // the window stays with its message
    }
    int printed = 0;
    // With a handler set, the menu's Print calls it once.
    form->setPrintHandler([&] { ++printed; });
    find<QAction>("Print1")->trigger();
    EXPECT_EQ(printed, 1);
}

TEST_F(ReadMsgFormTest, GeometryComesFromAndGoesToTheSettingsFile)
{
    put(tmp.filePath("NORVANE.INI"), "[frmRead]\r\nHeight=500\r\nWidth=700\r\n");
    make();
    EXPECT_EQ(form->outerSize(), QSize(700, 500));
    auto *msg = find<QPlainTextEdit>("InMessage");
    // cw is the client width, the outer 700 less kFrameWidth. Every offset below is measured from
    // it, so a change to kFrameWidth moves them all together.
    const int cw = 700 - TReadMsgForm::kFrameWidth;
    EXPECT_EQ(msg->width(), cw - 162);
    EXPECT_EQ(button("ExitBtn")->x(), cw - 134);
    EXPECT_EQ(find<QComboBox>("QuickReplies")->x(), cw - 134);
    EXPECT_EQ(find<QLineEdit>("ReceiptMsgFld")->x(), cw - 261);
    EXPECT_EQ(find<QLineEdit>("UrgentFld")->x(), (cw - 162 - 69) / 2 + 16);
    const int ch = msg->parentWidget()->height();
    // The memo's height follows the client height the same way, ch - 173.
    EXPECT_EQ(msg->height(), ch - 173);

    form->show();
    form->resizeOuter(640, 450);
    IniProfile ini(st.files, tmp.filePath("NORVANE.INI"));
    // A resize is written back to [frmRead].
    EXPECT_EQ(ini.readInt("frmRead", "Width", 0), 640);
    EXPECT_EQ(ini.readInt("frmRead", "Height", 0), 450);
    EXPECT_EQ(msg->width(), 640 - TReadMsgForm::kFrameWidth - 162);

    form->resizeOuter(400, 150); // below the smallest size: raised to it, the text keeps some lines
    EXPECT_EQ(form->size(), form->minimumSize());
    EXPECT_GE(msg->height(), 4 * msg->fontMetrics().height());
    form->hide();
}

TEST_F(ReadMsgFormTest, TheKeyboardGoesThroughTheWindowInItsOrder)
{
    make();
    form->setReplyHandler([](const read_msg::ReplyRequest &) {});
    form->setFolderPicker([] { return std::optional<QString>(); });
    form->setPrintHandler([] {});
    ReadMsgContent msg = sample();
    // Sixty extra lines make the text scroll, so Ctrl+End has somewhere to go.
    for (int i = 0; i < 60; ++i)
        msg.InMessage << QStringLiteral("Line %1").arg(i);
    form->fill(msg, true);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // From, Sent, To, Cc, the text, then the column on the right.
    find<QLineEdit>("SentFrom")->setFocus();
    QStringList order;
    // Thirteen Tab presses, one per control in the expected order.
    for (int i = 0; i < 13; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"SentFrom", "SentOn", "ToList", "CcList", "InMessage", "QuickReplies", "ReplyBtn",
                                  "ReplyAllBtn", "SaveBtn", "PrintBtn", "DeleteBtn", "ExitBtn", "btnMarkAsRead"}));

    // Focus shows in the read-only fields: a field tabbed into is selected,
    // a memo shows its cursor.
    find<QLineEdit>("SentOn")->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(find<QLineEdit>("SentOn")->hasSelectedText());
    for (const char *memo : {"ToList", "CcList", "InMessage"}) {
        SCOPED_TRACE(memo);
        EXPECT_TRUE(find<QPlainTextEdit>(memo)->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    }

    // Ctrl+End and Ctrl+Home go to the end and the start of the text.
    auto *text = find<QPlainTextEdit>("InMessage");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    // characterCount includes the final paragraph separator, so the last cursor position is one
    // less.
    EXPECT_EQ(text->textCursor().position(), text->document()->characterCount() - 1);
    EXPECT_EQ(text->verticalScrollBar()->value(), text->verticalScrollBar()->maximum());
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(text->textCursor().position(), 0);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);

    QTest::keyClick(text, Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{help::ReadMsg});
    QTest::keyClick(text, Qt::Key_F10); // the menus, with "&Message" among them
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // F10 opens the first menu, File1.
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), "File1");
    QApplication::activePopupWidget()->close();
    form->hide();
}

TEST_F(ReadMsgFormTest, LongNameListsWrapBetweenNamesAndScroll)
{
    make();
    ReadMsgContent msg = sample();
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("RECEPTIONDESK%1").arg(i, 2, 10, QLatin1Char('0'));
    msg.ToList = names.join(';') + ';';
    msg.CcList = msg.ToList;
    form->fill(msg, false);
    form->show();
    QCoreApplication::processEvents();
    for (const char *list : {"ToList", "CcList"}) {
        SCOPED_TRACE(list);
        auto *memo = find<QPlainTextEdit>(list);
        // Every line of the wrapped list ends after a ";": no name is split.
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
            const QTextLayout *layout = b.layout();
            for (int l = 0; l < layout->lineCount(); ++l) {
                const QTextLine line = layout->lineAt(l);
                // The break marks are removed before checking how the line ends.
                const QString piece = b.text().mid(line.textStart(), line.textLength()).remove(QChar(0x200B));
                EXPECT_TRUE(piece.trimmed().endsWith(';')) << piece.toStdString();
            }
        }
        EXPECT_GT(memo->verticalScrollBar()->maximum(), 0) << "the list scrolls";
        memo->selectAll();
        memo->copy();
        // The copy has no U+200B and equals the list that was filled in.
        EXPECT_EQ(QApplication::clipboard()->text(), msg.ToList) << "copied as it reads";
    }
    form->hide();
}

TEST_F(ReadMsgFormTest, EveryControlIsWholeAtTheDefaultAndTheSmallestSize)
{
    // Stored too small: no text shown once, the buttons over the date once.
    for (const QByteArray &stored : {QByteArray("Height=120\r\nWidth=180"), QByteArray("Height=406\r\nWidth=440")}) {
        SCOPED_TRACE(stored.toStdString());
        // Writes only the [frmRead] section; make() reads it while constructing the form.
        put(tmp.filePath("NORVANE.INI"), "[frmRead]\r\n" + stored + "\r\n");
        make();
        ReadMsgContent msg = sample(true);
        msg.SentFrom = "RECEPTIONDESK-01";
        msg.SentOn = "12/28/2008 23:58:59";
        form->fill(msg, true);
        form->show();
        form->FormActivate();
        QCoreApplication::processEvents();
        // The receipt field must show its text even when the stored size is too small.
        EXPECT_EQ(text("ReceiptMsgFld"), "Receipt Sent");
        EXPECT_GE(form->width(), form->minimumWidth());
        EXPECT_GE(form->height(), form->minimumHeight());
        EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "stored small";
        EXPECT_GE(find<QPlainTextEdit>("InMessage")->height(), 4 * form->fontMetrics().height());
        form->hide();
    }
    // An empty INI file makes the form open at its default outer size, 589x406.
    put(tmp.filePath("NORVANE.INI"), QByteArray());
    make();
    form->fill(sample(), true);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->outerSize(), QSize(589, 406));
    EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "default";
    // Made as small as it goes while it is open, then as large as before.
    form->resize(form->minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "made smallest";
    form->resizeOuter(589, 406);
    QCoreApplication::processEvents();
    EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "made default again";
    form->hide();
}

TEST_F(ReadMsgFormTest, F1OpensItsHelpAndEscLeavesNothing)
{
    make().fill(sample(), true);
    ASSERT_TRUE(showActive(form.get()));
    QTest::keyClick(find<QPlainTextEdit>("InMessage"), Qt::Key_F1);
    // F1 reports 240, the same context as help::ReadMsg in the keyboard test.
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{240});
    QTest::keyClick(find<QPlainTextEdit>("InMessage"), Qt::Key_Escape);
    // Esc leaves this window open and records no outcome, unlike in the phone form.
    EXPECT_TRUE(form->isVisible());
    form->hide();
}
