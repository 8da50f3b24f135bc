/*
 * Tests the inbox window that lists new and already-read messages, driven through a fixture that
 * queues message files, records shown boxes and modal windows, and answers questions from a queue.
 * make() builds a fresh window, which reads the stored geometry, and FormShow() loads the list and
 * starts Timer1. Later calls to Timer1Timer() refresh the list and reopen urgent messages. The
 * read window is never really shown: each test's onModal handler receives it and picks a button,
 * and queueAnswer() supplies Yes or No for the delete question. Tests that show the list stop
 * Timer1 before they end so no tick outlives the check, then inspect the queue, read-inbox,
 * deleted and settings files.
 */
#include "reading/new_msgs_form.h"

#include "mainwin/qt_msg_grid.h"
#include "platform/help_contexts.h"
#include "platform/ini_profile.h"
#include "reading/read_msg_form.h"
#include "support/grid_cells.h"
#include "support/reading_fixture.h"
#include "window_checks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

class NewMsgsFormTest : public ReadingFixture {
protected:
    // Runs before every test body, so the settings file path (inside this test's temporary
    // directory) and the privilege are set before any make() call builds a window.
    NewMsgsFormTest()
    {
        st.ws.iniPath = tmp.filePath("NORVANE.INI");
        st.ws.settings.Privilege = "1";
    }
    // Replaces any window built earlier in the same test, destroying it, so tests can call this
    // again to see how a new window takes up changed settings or stored geometry. It returns the
    // window so a call can be chained, as in make().FormShow().
    TNewMsgsForm &make()
    {
        form = std::make_unique<TNewMsgsForm>(st.ws);
        return *form;
    }
    // Looks up a child of the current window by object name. When none exists it records a
    // non-fatal failure that names the control and returns null. The window must have been built
    // with make() first.
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableView *grid() const { return find<QTableView>("gridList"); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    // Unlike button(), this searches any window it is given, such as the read window passed to
    // onModal, and it records nothing when the button is absent.
    static QPushButton *buttonOf(QObject *window, const char *name)
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // The read window, each time it is shown, leaves through `button`.
    void leaveReadWindowWith(const char *button)
    {
        // The handler keeps only the pointer to the button's name, so callers pass string literals
        // that outlive it. FormActivate() is called by hand because the window is never really
        // shown. The returned 1 becomes the modal result.
        st.ui.onModal = [button](QObject *w) {
            auto *read = qobject_cast<TReadMsgForm *>(w);
            EXPECT_NE(read, nullptr);
            read->FormActivate();
            buttonOf(w, button)->click();
            return 1;
        };
    }
    // dataRow counts from 0 at the top data row. The list is newest first, so 0 is the most recent
    // message.
    void select(int dataRow) { grid_cells::choose(grid(), dataRow); }
    // Queues message n from a sender at a time.
    void queueFrom(int n, const QByteArray &from, const QByteArray &sentAt)
    {
        // Every other field of the message keeps its default, so only the sender and time tell the
        // rows apart.
        Msg m;
        m.from = from;
        m.sentAt = sentAt;
        queueMsg(n, m);
    }
    // Columns 1 and 2 at these widths raised to what a date and a name need,
    // and the message column filling the rest of the list.
    void expectColumns(int date, int name) const
    {
        // Column 3 gets the width left inside the frame on both sides after the fixed 12 and
        // columns 1 and 2, but never less than kMinMessageWidth. A stored width below a column's
        // minimum is raised to that minimum: a stored date width of 40 becomes the minimum date
        // width whenever that is wider.
        auto *g = form->findChild<MsgGrid *>("gridList");
        EXPECT_EQ(g->columnWidth(0), 12);
        EXPECT_EQ(g->columnWidth(1), std::max(date, g->minimumDateWidth()));
        EXPECT_EQ(g->columnWidth(2), std::max(name, g->minimumNameWidth()));
        EXPECT_EQ(g->columnWidth(3), std::max(int(MsgGrid::kMinMessageWidth),
                                              g->width() - 2 * g->frameWidth() - 12 - g->columnWidth(1) -
                                                  g->columnWidth(2)));
    }

    // Takes the font by value, so the grid's own font is left plain. Width checks use these bold
    // metrics because new messages are drawn bold.
    static QFont withBold(QFont f)
    {
        f.setBold(true);
        return f;
    }
    // Keyboard events sent with QTest reach focus handling only in an active window, so tests that
    // press keys call this before the first key.
    static void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Holds the window built by the latest make(). It is destroyed with the fixture or on the next
    // make().
    std::unique_ptr<TNewMsgsForm> form;
};

} // namespace

TEST_F(NewMsgsFormTest, ControlsCarryTheirNamesAndCaptions)
{
    make();
    EXPECT_EQ(form->objectName(), "NewMsgsForm");
    EXPECT_EQ(form->windowTitle(), "Message Inbox");
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(button("OKBtn")->text(), "&Ok");
    EXPECT_TRUE(button("OKBtn")->isDefault());
    EXPECT_EQ(button("ReadBtn")->text(), "&Read");
    EXPECT_EQ(button("DeleteBtn")->text(), "&Delete");
    EXPECT_EQ(button("btnMarkAsRead")->text(), "&Mark As Read");
    EXPECT_FALSE(button("btnMarkAsRead")->isHidden());
    EXPECT_TRUE(find<QListWidget>("NewMsgList")->isHidden());
    // The poll interval is 10 seconds, and the timer stays stopped until FormShow().
    EXPECT_EQ(form->Timer1->interval(), 10000);
    EXPECT_FALSE(form->Timer1->isActive());

    auto *g = grid();
    ASSERT_EQ(g->model()->columnCount(), 4);
    const char *heads[] = {"!", "Received", "From", "Message"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid_cells::heading(g, c), heads[c]);
    }
    EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
    // Stored geometry, defaults here.
    EXPECT_EQ(form->outerSize(), QSize(572, 309));
    EXPECT_EQ(g->width(), 410);
    EXPECT_EQ(g->height(), 247);
    EXPECT_EQ(find<QWidget>("Panel1")->size(), QSize(425, 260));
    EXPECT_EQ(button("ReadBtn")->x(), 439);
    // The stored widths (12, 128, 70, 175 by default), never narrower than a
    // bold date and a bold 16-character name; the message takes the rest.
    expectColumns(128, 70);
    EXPECT_FALSE(g->tabKeyNavigation()); // Tab leaves the list
}

TEST_F(NewMsgsFormTest, TarrowbyHasNoMarkAsReadInTheList)
{
    // Only this exact spelling hides the list's Mark As Read button. The lower-case spelling later
    // in this test leaves it shown.
    st.ws.Client = "Tarrowby";
    make();
    EXPECT_TRUE(button("btnMarkAsRead")->isHidden());
    // The read window still offers it for new messages.
    Msg m;
    queueMsg(1, m);
    bool offered = false;
    // Records whether the read window shows its own Mark As Read button, then leaves through Exit.
    st.ui.onModal = [&](QObject *w) {
        offered = !buttonOf(w, "btnMarkAsRead")->isHidden();
        buttonOf(w, "ExitBtn")->click();
        return 1;
    };
    form->FormShow();
    form->ReadAMsg(0);
    EXPECT_TRUE(offered);

    st.ws.Client = "tarrowby"; // exactly so only
    make();
    EXPECT_FALSE(button("btnMarkAsRead")->isHidden());
}

TEST_F(NewMsgsFormTest, NewMessagesAreBoldReadOnesPlain)
{
    Msg queued;
    queued.sentAt = "2008/02/24 09:05:00";
    queued.urgent = 1;
    // An urgent message opens on its own at FormShow(), so the handler that closes the read window
    // must be in place before the list is shown.
    queueMsg(1, queued);
    leaveReadWindowWith("ExitBtn"); // the urgent one opens by itself
    Msg kept;
    kept.from = "CAROL";
    kept.sentAt = "2008/02/25 08:00:00";
    kept.text = "Read already\r\n";
    readInboxMsg(kept);

    make().FormShow();
    auto *g = grid();
    // Rows come newest first: the read message of 02/25 sits above the queued one of 02/24. The
    // stored date is shown as month/day/year, and the message column shows the first line without
    // its line break.
    ASSERT_EQ(grid_cells::rows(g), 2);
    EXPECT_EQ(grid_cells::text(g, 0, 2), "CAROL");
    EXPECT_EQ(grid_cells::text(g, 0, 1), "02/25/2008 08:00:00");
    EXPECT_EQ(grid_cells::text(g, 0, 3), "Read already");
    EXPECT_FALSE(grid_cells::bold(g, 0, 3));
    EXPECT_EQ(grid_cells::text(g, 1, 0), "!");
    EXPECT_EQ(grid_cells::text(g, 1, 3), "Hello Bob");
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(grid_cells::bold(g, 1, c));
    }
    // CurRow counts from 1 while the grid's current row counts from 0, so CurRow 1 is data row 0.
    EXPECT_EQ(form->CurRow, 1);
    EXPECT_EQ(grid_cells::current(g), 0);
    EXPECT_TRUE(form->Timer1->isActive());
    form->Timer1->stop();
}

TEST_F(NewMsgsFormTest, AnUrgentMessageOpensByItselfUntilItIsDealtWith)
{
    Msg m;
    m.urgent = 1;
    queueMsg(1, m);
    Msg normal;
    normal.from = "CAROL";
    queueMsg(2, normal);
    leaveReadWindowWith("ExitBtn"); // Keep As New
    make().FormShow();
    EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"ReadMsgForm"});
    form->Timer1Timer();
    EXPECT_EQ(st.ui.modalShown.size(), 2u); // again at every tick
    // Each queued message occupies two files in the queue, its text (.tms) and a BOB.mNN record,
    // so four files means both messages are still new.
    EXPECT_EQ(queueFiles().size(), 4);

    // With the deleted box off, answering Yes in the read window removes message 1's two files
    // outright, leaving only message 2's.
    st.ws.settings.UseDeletedBox = false;
    st.ui.queueAnswer(MsgAnswer::Yes);
    leaveReadWindowWith("DeleteBtn");
    form->Timer1Timer();
    EXPECT_EQ(queueFiles(), (QStringList{"1002.tms", "BOB.m02"}));
    // No urgent message is left, so this tick opens nothing and the count stays at three.
    form->Timer1Timer();
    EXPECT_EQ(st.ui.modalShown.size(), 3u);
    form->Timer1->stop();
}

TEST_F(NewMsgsFormTest, AnUrgentMessageWhoseTextIsALinkNeitherOpensNorQuotesItsTarget)
{
    // A stranger names BOB's private file as the text of an urgent message
    // that asks for a receipt: opened by itself, it would go back quoted.
    const QString secret = tmp.filePath("home/bob/private.txt");
    // The queued urgent message's text file is a link to this file. The expectations require that
    // the read window never opens, that no receipt goes to the sender, and that both the target
    // and the link stay as they were.
    planted::file(secret, "salary: 100000");
    queueLinkedUrgentMsg(secret);
    leaveReadWindowWith("ExitBtn");
    make().FormShow();
    EXPECT_TRUE(st.ui.modalShown.empty()) << "the read window never opened";
    EXPECT_TRUE(names(queueDir(), "ANN.m*").isEmpty()) << "no receipt went out";
    EXPECT_EQ(planted::contents(secret), "salary: 100000");
    EXPECT_TRUE(planted::isLink(inQueue("42424242.tms")));
    form->Timer1->stop();
}

TEST_F(NewMsgsFormTest, ShownModallyItOpensUrgentMessagesInItsOwnLoop)
{
    Msg m;
    m.urgent = 1;
    queueMsg(1, m);
    make();
    // Exit keeps the message as new. The click on OK is delayed to the next pass of the event
    // loop, so it reaches the list's own modal loop after the read window has returned.
    st.ui.onModal = [&](QObject *w) {
        EXPECT_TRUE(form->isVisible());
        buttonOf(w, "ExitBtn")->click();
        QTimer::singleShot(0, form.get(), [&] { button("OKBtn")->click(); });
        return 1;
    };
    bool timedOut = false;
    // The guard rejects the window after five seconds, so a loop that never ends shows up as a
    // failed timedOut check instead of a hung test.
    QTimer::singleShot(5000, form.get(), [&] {
        timedOut = true;
        form->reject();
    });
    EXPECT_EQ(form->exec(), QDialog::Accepted);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"ReadMsgForm"});
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(queueFiles().size(), 2); // closing the list changes no message
}

TEST_F(NewMsgsFormTest, AnEmptyListClosesTheWindow)
{
    make();
    bool timedOut = false;
    QTimer::singleShot(5000, form.get(), [&] {
        timedOut = true;
        form->accept();
    });
    // Had the window stayed open, the guard would have accepted it. Rejected therefore means the
    // empty list closed the window by itself.
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(form->ListEmpty);
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST_F(NewMsgsFormTest, TheLastMessageGoneClosesTheWindow)
{
    Msg m;
    queueMsg(1, m);
    make();
    st.ws.settings.UseDeletedBox = false;
    // The delete runs once exec() has started its loop. Yes removes the only message, and the
    // window then closes itself.
    QTimer::singleShot(0, form.get(), [&] {
        st.ui.queueAnswer(MsgAnswer::Yes);
        button("DeleteBtn")->click();
    });
    bool timedOut = false;
    QTimer::singleShot(5000, form.get(), [&] {
        timedOut = true;
        form->accept();
    });
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(queueFiles().isEmpty());
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Delete the current message?"});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Information);
}

TEST_F(NewMsgsFormTest, DeleteAndMarkAsReadActOnTheSelectedRow)
{
    Msg a;
    a.from = "ANN";
    a.sentAt = "2008/02/24 10:00:00";
    queueMsg(1, a);
    Msg c;
    c.from = "CAROL";
    c.sentAt = "2008/02/24 09:00:00";
    queueMsg(2, c);
    make().FormShow();
    form->Timer1->stop();

    // The list is ANN (10:00) above CAROL (09:00), so row 1 is CAROL. Mark As Read files her
    // message in the read inbox but keeps her row, now flagged as read, so the count stays at 2.
    select(1);
    button("btnMarkAsRead")->click();
    ASSERT_EQ(recordsIn(readInboxPath()).size(), 1u);
    EXPECT_EQ(recordsIn(readInboxPath())[0].FromUser, "CAROL");
    EXPECT_EQ(form->NewMsgCount(), 2);
    EXPECT_TRUE(form->NewMsgItems()[1].item.InReadInbox);
    EXPECT_EQ(form->CurRow, 2);
    EXPECT_EQ(grid_cells::current(grid()), 1);

    // No leaves both of ANN's queue files in place. The next Delete uses the queued Yes, empties
    // the queue and adds one record to the deleted box, so only CAROL's read row remains.
    st.ui.queueAnswer(MsgAnswer::No);
    select(0);
    button("DeleteBtn")->click();
    EXPECT_EQ(queueFiles().size(), 2);

    st.ui.queueAnswer(MsgAnswer::Yes);
    button("DeleteBtn")->click();
    EXPECT_TRUE(queueFiles().isEmpty());
    EXPECT_EQ(recordsIn(deletedPath()).size(), 1u);
    EXPECT_EQ(form->NewMsgCount(), 1);
}

TEST_F(NewMsgsFormTest, TheKeyboardChoosesTheMessageAndARefreshKeepsIt)
{
    queueFrom(1, "ANN", "2008/02/24 09:05:00");
    queueFrom(2, "CAROL", "2008/02/24 09:06:00");
    queueFrom(3, "DAVE", "2008/02/24 09:07:00");
    make();
    showActive(form.get());
    form->Timer1->stop();
    auto *g = grid();
    ASSERT_EQ(grid_cells::text(g, 0, 2), "DAVE");
    g->setFocus();

    // Arrows, End, Home and the page keys move the current row, and CurRow
    // with it: the buttons act on the message the user chose.
    const struct {
        Qt::Key key;
        const char *from;
    } moves[] = {{Qt::Key_Down, "CAROL"}, {Qt::Key_End, "ANN"}, {Qt::Key_Home, "DAVE"},
                 {Qt::Key_PageDown, "ANN"}, {Qt::Key_Up, "CAROL"}};
    for (const auto &m : moves) {
        SCOPED_TRACE(m.from);
        QTest::keyClick(g, m.key);
        EXPECT_EQ(grid_cells::text(g, form->CurRow - 1, 2), m.from);
        EXPECT_EQ(grid_cells::text(g, grid_cells::current(g), 2), m.from);
    }

    // A newer message arrives: the list moves down a row, the choice stays.
    queueFrom(4, "EVE", "2008/02/24 09:10:00");
    // EVE is newer than all the others, so she is inserted at row 0. CAROL moves from row 1 to row
    // 2, and CurRow from 2 to 3.
    form->Timer1Timer();
    form->Timer1->stop();
    ASSERT_EQ(grid_cells::text(g, 0, 2), "EVE");
    EXPECT_EQ(grid_cells::text(g, grid_cells::current(g), 2), "CAROL");
    EXPECT_EQ(form->CurRow, 3);
    EXPECT_EQ(g->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(g->selectionModel()->selectedIndexes().size(), 4) << "rows are selected whole";

    // The Alt+M mnemonic presses Mark As Read, which must act on CAROL, the row chosen before the
    // refresh.
    QTest::keyClick(form.get(), Qt::Key_M, Qt::AltModifier); // "&Mark As Read"
    QTest::qWait(150);                                     // the button's press shows for a moment
    ASSERT_EQ(recordsIn(readInboxPath()).size(), 1u);
    EXPECT_EQ(recordsIn(readInboxPath())[0].FromUser, "CAROL");
    form->hide();
}

TEST_F(NewMsgsFormTest, TabLeavesTheListWithoutChangingTheChoice)
{
    queueFrom(1, "ANN", "2008/02/24 09:05:00");
    queueFrom(2, "CAROL", "2008/02/24 09:00:00");
    make();
    showActive(form.get());
    form->Timer1->stop();
    auto *g = grid();
    g->setFocus();
    // The list is ANN (09:05) above CAROL (09:00), so Down makes CAROL current at row 1, and
    // CurRow becomes 2.
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(grid_cells::current(g), 1);
    QTest::keyClick(g, Qt::Key_Right); // within the row: it stays chosen whole
    EXPECT_EQ(grid_cells::current(g), 1);
    EXPECT_EQ(g->selectionModel()->selectedIndexes().size(), 4);

    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button("OKBtn"));
    // Tab order runs OK, Read, Delete, Mark As Read and back to the list. Backtab from the list
    // goes to Mark As Read.
    for (const char *next : {"ReadBtn", "DeleteBtn", "btnMarkAsRead", "gridList"}) {
        SCOPED_TRACE(next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
    }
    QTest::keyClick(g, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), button("btnMarkAsRead"));
    EXPECT_EQ(grid_cells::current(g), 1) << "Tab never moved the choice";
    EXPECT_EQ(form->CurRow, 2);
    form->hide();
}

TEST_F(NewMsgsFormTest, TheMessageChosenByKeyboardIsTheOneDeletedWhateverHappensMeanwhile)
{
    // Shown modally as the poll shows it, with its timer ticking fast: the
    // user chooses a message with the keyboard, lets ticks pass while new
    // messages arrive, presses Delete and reads the question while more
    // time passes and another message arrives. Yes deletes the chosen
    // message, and only it; no tick refreshes the list behind the question.
    st.ws.settings.UseDeletedBox = true;
    for (int n = 1; n <= 3; ++n) {
        Msg m;
        m.from = QByteArray("SENDER") + QByteArray::number(n);
        m.sentAt = "2008/02/24 09:0" + QByteArray::number(n) + ":00";
        m.text = "Text of sender " + QByteArray::number(n) + "\r\n";
        queueMsg(n, m);
    }
    make();
    int ticks = 0, ticksDuringQuestion = 0, timeoutsDuringQuestion = 0;
    bool asking = false;
    // tick counts the timer's list refreshes, and timeout counts its raw firings. Timer1 is
    // connected as a QTimer here. A timeout with no tick while the question is open shows that the
    // refresh is held back during the question.
    QObject::connect(form->Timer1, &PollTimer::tick, form.get(), [&] {
        ++ticks;
        if (asking)
            ++ticksDuringQuestion;
    });
    QObject::connect(form->Timer1, &QTimer::timeout, form.get(), [&] {
        if (asking)
            ++timeoutsDuringQuestion;
    });
    // The LATE messages are timed after the three SENDER messages, so each one that arrives lands
    // at the top of the list.
    const auto arrive = [this](int n, const char *at) { queueFrom(n, "LATE" + QByteArray::number(n), at); };
    // Runs when the delete question is shown: message 5 arrives, and 200 ms pass while the
    // question is open.
    st.ui.onMessage = [&](const ShownBox &box) {
        EXPECT_EQ(box.text, "Delete the current message?");
        asking = true;
        arrive(5, "2008/02/24 09:30:00");
        QTest::qWait(200); // several ticks' time
        asking = false;
    };
    st.ui.queueAnswer(MsgAnswer::Yes);
    st.ui.onModal = [&](QObject *w) {
        auto *dlg = qobject_cast<QDialog *>(w);
        // The script is queued on the dialog so it runs inside the dialog's own exec() loop. A 30
        // ms interval makes ticks arrive within the waits.
        QTimer::singleShot(0, dlg, [&] {
            form->Timer1->setInterval(30);
            dlg->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            auto *g = grid();
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Down); // SENDER2, the second of three
            ASSERT_EQ(grid_cells::text(g, grid_cells::current(g), 2), "SENDER2");
            arrive(4, "2008/02/24 09:20:00");
            const int before = ticks;
            // After two ticks LATE4 heads the list, yet SENDER2 stays current, which shows the
            // refresh kept the choice.
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= before + 2, 5000); // two ticks pass, the list grows
            EXPECT_EQ(grid_cells::text(g, 0, 2), "LATE4");
            EXPECT_EQ(grid_cells::text(g, grid_cells::current(g), 2), "SENDER2");
            QTest::keyClick(dlg, Qt::Key_D, Qt::AltModifier); // "&Delete", then Yes
            QTRY_VERIFY_WITH_TIMEOUT(st.ui.answers.empty() && !asking, 5000);
            button("OKBtn")->click();
        });
        return dlg->exec();
    };
    // The guard rejects the window after 20 seconds, so a stuck script still ends the test.
    QTimer::singleShot(20000, form.get(), [&] { form->reject(); }); // never hangs
    st.ui.showModal(form.get());

    EXPECT_GT(timeoutsDuringQuestion, 0) << "time passed while the question was open";
    EXPECT_EQ(ticksDuringQuestion, 0) << "the timer stood still behind the question";
    // Messages 1, 3, 4 and 5 keep both their files. Only SENDER2 is deleted: his record goes to
    // the deleted box and his text to the mailbox.
    EXPECT_EQ(queueFiles(), (QStringList{"1001.tms", "1003.tms", "1004.tms", "1005.tms", "BOB.m01", "BOB.m03",
                                         "BOB.m04", "BOB.m05"}));
    const auto deleted = recordsIn(deletedPath());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].FromUser, "SENDER2");
    EXPECT_EQ(get(inMailbox(deleted[0].TextFileName)), "Text of sender 2\r\n");
}

TEST_F(NewMsgsFormTest, TheMessageToDeleteIsFixedBeforeTheQuestion)
{
    // Whatever moves the list's choice while "Delete the current message?"
    // waits (a refresh, a click), Yes deletes the message chosen before.
    for (const bool readInbox : {false, true}) {
        SCOPED_TRACE(readInbox ? "read-inbox rows" : "queue rows");
        for (const QString &f : queueFiles())
            QFile::remove(inQueue(f));
        QFile::remove(readInboxPath());
        QFile::remove(deletedPath());
        for (int n = 1; n <= 3; ++n) {
            Msg m;
            m.from = QByteArray("SENDER") + QByteArray::number(n);
            m.sentAt = "2008/02/24 09:0" + QByteArray::number(n) + ":00";
            if (readInbox)
                readInboxMsg(m);
            else
                queueMsg(n, m);
        }
        make().FormShow();
        form->Timer1->stop();
        select(1); // SENDER2
        // While the question is open, the handler moves the choice to row 0 (SENDER3). Yes must
        // still delete SENDER2, the row chosen before the question.
        st.ui.onMessage = [this](const ShownBox &) { select(0); };
        st.ui.queueAnswer(MsgAnswer::Yes);
        button("DeleteBtn")->click();
        // Cleared so that no later box moves the choice again.
        st.ui.onMessage = nullptr;
        QStringList left;
        for (const NewMsgRow &r : form->NewMsgItems())
            left << r.item.FromUser;
        EXPECT_EQ(left, (QStringList{"SENDER3", "SENDER1"}));
        ASSERT_EQ(recordsIn(deletedPath()).size(), 1u);
        EXPECT_EQ(recordsIn(deletedPath())[0].FromUser, "SENDER2");
    }
}

TEST_F(NewMsgsFormTest, F1OpensThePageOfTheMessageInbox)
{
    Msg m;
    queueMsg(1, m);
    make();
    showActive(form.get());
    form->Timer1->stop();
    grid()->setFocus();
    // F1 opens the same help page whether it is pressed in the list or on a button.
    QTest::keyClick(grid(), Qt::Key_F1);
    QTest::keyClick(button("DeleteBtn"), Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, (std::vector<int>{help::MessageInbox, help::MessageInbox}));
    form->hide();
}

TEST_F(NewMsgsFormTest, EveryControlIsWholeAtTheDefaultAndTheSmallestSize)
{
    Msg m;
    m.from = "RECEPTIONDESK-01";
    m.sentAt = "2008/12/28 23:58:59";
    m.text = "RECEIPT: The following message was read by: RECEPTIONDESK-01\r\n";
    queueMsg(1, m);
    // A stored height of 60 and width of 100 are both below the window's minimum size.
    put(tmp.filePath("NORVANE.INI"), "[frmMsgList]\r\nHeight=60\r\nWidth=100\r\n");
    make();
    EXPECT_EQ(form->size(), form->minimumSize()) << "a stored size below the smallest is raised";
    showActive(form.get());
    form->Timer1->stop();
    EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "smallest";
    auto *g = form->findChild<MsgGrid *>("gridList");
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << "the columns fit the list";
    // The long sender and the full timestamp must fit in their columns at bold width without a
    // horizontal scroll bar.
    EXPECT_GE(g->columnWidth(1), QFontMetrics(withBold(g->font())).horizontalAdvance("12/28/2008 23:58:59"));
    EXPECT_GE(g->columnWidth(2), QFontMetrics(withBold(g->font())).horizontalAdvance("RECEPTIONDESK-01"));
    // A receipt's first line too long for its column keeps its end: who read it.
    const QFontMetrics fm(withBold(g->font()));
    const QString receipt = grid_cells::text(g, 0, 3);
    // msgGridShownPreview(text, metrics, width) is the text as drawn in a column of that width.
    // For this receipt line it keeps the reader's name at the end.
    EXPECT_TRUE(msgGridShownPreview(receipt, fm, g->columnWidth(3)).endsWith("DESK-01"));

    form->resizeOuter(572, 309);
    QCoreApplication::processEvents();
    EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "default";
    const QString shown = msgGridShownPreview(receipt, fm, g->columnWidth(3));
    // At the default size the shown text either keeps the name after a space, or shows an ellipsis
    // (U+2026) right before the name.
    EXPECT_TRUE(shown.endsWith(" RECEPTIONDESK-01") || shown == QChar(0x2026) + QString("RECEPTIONDESK-01"))
        << shown.toStdString();
    EXPECT_EQ(msgGridShownPreview(receipt, fm, 1000), receipt); // whole where it fits
    // At two thirds of the full width, both the line's start and the name at its end are shown.
    const QString wide = msgGridShownPreview(receipt, fm, fm.horizontalAdvance(receipt) * 2 / 3);
    EXPECT_TRUE(wide.startsWith("RECEIPT: ") && wide.endsWith(" RECEPTIONDESK-01")) << wide.toStdString();
    // Any other line keeps its start.
    const QString line = "Please bring the quarterly figures to the meeting on Friday";
    EXPECT_TRUE(msgGridShownPreview(line, fm, fm.horizontalAdvance(line) / 2).startsWith("Please bring"));
    form->hide();
}

TEST_F(NewMsgsFormTest, ATextThatCannotBeLoadedIsReportedAndTheListGoesOn)
{
    Msg m;
    queueMsg(1, m);
    make().FormShow();
    // The text is removed after the list has loaded, so the failure happens when Read opens the
    // message.
    QFile::remove(inQueue("1001.tms"));
    select(0);
    button("ReadBtn")->click();
    EXPECT_TRUE(st.ui.modalShown.empty());
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in NewMsgsForm.ReadAMsg(): Unable to open message text file: \"" +
                                                  inQueue("1001.tms") + "\"."});
    // The timer keeps running and the message's queue record stays, so the message stays listed as
    // new.
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_TRUE(exists(inQueue("BOB.m01")));
    form->Timer1->stop();
}

TEST_F(NewMsgsFormTest, AMarkAsReadThatFailsInTheReadWindowKeepsTheMessageNew)
{
    Msg m;
    queueMsg(1, m);
    make().FormShow();
    form->Timer1->stop();
    bool stayedOpen = false;
    st.ui.onModal = [&](QObject *w) {
        // While this is set, any file access whose path contains the mailbox file fails. The
        // failure is cleared before Exit so that leaving the window succeeds.
        st.files.failPathContaining = "mailbox/_iBOB.mbx";
        buttonOf(w, "btnMarkAsRead")->click();
        stayedOpen = !qobject_cast<TReadMsgForm *>(w)->isClosing();
        st.files.failPathContaining.clear();
        buttonOf(w, "ExitBtn")->click(); // then keeps it as new
        return 1;
    };
    select(0);
    button("ReadBtn")->click();
    EXPECT_TRUE(stayedOpen);
    // Both queue files remain, and nothing was written to the read inbox or the mailbox.
    EXPECT_EQ(queueFiles(), (QStringList{"1001.tms", "BOB.m01"}));
    EXPECT_FALSE(exists(readInboxPath()));
    EXPECT_TRUE(mailboxTexts().isEmpty());
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in ReadMsgForm.WriteMsgToFolder(): Unable to write to message "
                                                  "info file: \"" + readInboxPath() + "\".  Data was not saved."});
    form->Timer1->stop();
}

TEST_F(NewMsgsFormTest, MarkAsReadInTheReadWindowFilesTheMessage)
{
    Msg m;
    queueMsg(1, m);
    make().FormShow();
    leaveReadWindowWith("btnMarkAsRead");
    select(0);
    button("ReadBtn")->click();
    // The queue is emptied, the record goes to the read inbox and the text to the mailbox. The
    // list keeps the message as one read row.
    EXPECT_TRUE(queueFiles().isEmpty());
    const auto recs = recordsIn(readInboxPath());
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(get(inMailbox(recs[0].TextFileName)), m.text);
    ASSERT_EQ(form->NewMsgCount(), 1);
    EXPECT_TRUE(form->NewMsgItems()[0].item.InReadInbox);
    form->Timer1->stop();
}

TEST_F(NewMsgsFormTest, AReceiptGoesOutOnceWhileTheMessageIsKeptAsNew)
{
    Msg m;
    // The message asks for a receipt and is then read twice, each time leaving through Exit.
    m.receipt = 1;
    queueMsg(1, m);
    make().FormShow();
    leaveReadWindowWith("ExitBtn");
    for (int i = 0; i < 2; ++i) {
        select(0);
        button("ReadBtn")->click();
    }
    EXPECT_EQ(st.ui.modalShown.size(), 2u);
    // Only one receipt file exists for the sender. After the reads, the queue record's Receipt
    // field holds 2 instead of the 1 it was queued with.
    EXPECT_EQ(names(queueDir(), "ANN.m*"), QStringList{"ANN.m01"});
    EXPECT_EQ(recordsIn(inQueue("BOB.m01")).at(0).Receipt, 2);
    EXPECT_TRUE(exists(inQueue("1001.tms")));
    form->Timer1->stop();
}

TEST_F(NewMsgsFormTest, ResizingSetsTheColumnsAndStoresTheGeometry)
{
    // Stored widths of 40 and 190 for the date and name columns are used as they stand, except
    // that the date column is raised to its minimum when that is wider.
    put(tmp.filePath("NORVANE.INI"), "[frmMsgList]\r\ngridList.Col1Width=40\r\ngridList.Col2Width=190\r\n");
    make();
    expectColumns(40, 190);

    form->resizeOuter(572, 309);
    form->FormResize();
    EXPECT_EQ(grid()->width(), 410);
    expectColumns(128, 70); // the rule: 12, then 373 as 0.343 : 0.188

    form->resizeOuter(700, 400);
    form->FormResize();
    // The client area is the outer size minus the frame constants. The list, the panel and the
    // buttons keep fixed distances from its right and bottom edges: 154 and 28 for the list, 139
    // and 15 for the panel, and 125 from the right for each button.
    const int cw = 700 - TNewMsgsForm::kFrameWidth, ch = 400 - TNewMsgsForm::kFrameHeight;
    EXPECT_EQ(grid()->size(), QSize(cw - 154, ch - 28));
    EXPECT_EQ(find<QWidget>("Panel1")->size(), QSize(cw - 139, ch - 15));
    for (const char *b : {"OKBtn", "ReadBtn", "DeleteBtn", "btnMarkAsRead"}) {
        SCOPED_TRACE(b);
        EXPECT_EQ(button(b)->x(), cw - 125) << b;
    }

    IniProfile ini(st.files, tmp.filePath("NORVANE.INI"));
    const std::pair<const char *, int> stored[] = {
        {"Height", 400},
        {"Width", 700},
        {"Panel1.Height", ch - 15},
        {"Panel1.Width", cw - 139},
        {"gridList.Height", ch - 28},
        {"gridList.Width", cw - 154},
        {"gridList.Col0Width", 12},
        {"gridList.Col1Width", grid()->columnWidth(1)},
        {"gridList.Col2Width", grid()->columnWidth(2)},
        {"gridList.Col3Width", grid()->columnWidth(3)},
        {"OKBtn.Left", cw - 125},
        {"ReadBtn.Left", cw - 125},
        {"DeleteBtn.Left", cw - 125},
        {"btnMarkAsRead.Left", cw - 125}};
    // A read default of -1 makes a missing key fail the check instead of passing as zero.
    for (auto [key, value] : stored) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ini.readInt("frmMsgList", key, -1), value) << key;
    }

    make(); // a new window comes up as it was left
    EXPECT_EQ(form->outerSize(), QSize(700, 400));
    EXPECT_EQ(grid()->width(), cw - 154);
}

TEST_F(NewMsgsFormTest, OnlyTheHeaderHasHints)
{
    make();
    // Arguments are column then row. Row 0 is the header, so hovering over it sets that column's
    // hint, while a data row such as row 3 clears the hint.
    form->gridListMouseMove(2, 0);
    EXPECT_EQ(form->currentHint(), "Message sent from");
    EXPECT_EQ(form->HintCol, 2);
    EXPECT_EQ(form->HintRow, 0);
    form->gridListMouseMove(1, 3);
    EXPECT_EQ(form->currentHint(), "");
    form->gridListMouseMove(1, 0);
    EXPECT_EQ(form->currentHint(), "Date and time message was received");
    const char *hints[] = {"Urgent!", "Date and time message was received", "Message sent from", "Message"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid_cells::hint(grid(), c), hints[c]);
    }
}

TEST_F(NewMsgsFormTest, AResizeWritesTheSettingsFileOnceWithoutASync)
{
    put(tmp.filePath("NORVANE.INI"), "[Settings]\r\nUserName=BOB\r\n");
    make();
    st.files.watch("NORVANE.INI");
    st.files.resetCounts();
    form->resizeOuter(700, 400);
    form->FormResize();
    // All 14 keys of the resize reach the settings file through a single rename, and no fsync or
    // syncfs call is made.
    EXPECT_EQ(st.files.renamesTo("NORVANE.INI"), 1) << "one rewrite for all 14 keys";
    EXPECT_EQ(st.files.fsyncs + st.files.syncfsCalls, 0);
    IniProfile ini(st.files, tmp.filePath("NORVANE.INI"));
    EXPECT_EQ(ini.readInt("frmMsgList", "Width", 0), 700);
    EXPECT_EQ(ini.readInt("frmMsgList", "btnMarkAsRead.Left", 0), button("btnMarkAsRead")->x());
    // Rewriting the frmMsgList section keeps the other sections, such as UserName, intact.
    EXPECT_EQ(ini.readString("Settings", "UserName"), "BOB");
}
