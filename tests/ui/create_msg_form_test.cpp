/*
 * Tests the create-message window through its child widgets, each looked up by object name. The
 * tests cover captions, menus and shortcuts, the layout at given sizes and the size saved to the
 * profile, when a name picked in the list counts as a recipient, the outcome of each way of
 * closing, the Edit menu, the keyboard, and how dispatch failures are shown. make() builds a fresh
 * form. prepare() resets a form that has been shown before, so it can be used again. What the form
 * does is read back from the fixture's shared state st, through helpers such as texts() for
 * message boxes, queued() for queue files and ini() for the profile.
 */
#include "compose/create_msg_form.h"

#include "compose/spell_checker.h"
#include "platform/ini_profile.h"
#include "support/compose_fixture.h"
#include "window_checks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

// Each test calls make() before touching form, because the fixture itself creates no window.
class CreateMsgFormTest : public ComposeFixture {
protected:
    // The new form is built before unique_ptr assignment destroys the old one, so for a moment
    // both exist; a second call therefore gives a window that reads its stored size afresh.
    TCreateMsgForm &make()
    {
        form = std::make_unique<TCreateMsgForm>(st.ws, st.dir, spell);
        return *form;
    }
    // A missing child is reported as a test failure carrying its name, and the null pointer is
    // still returned.
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox *nameList() const { return find<QComboBox>("ToNameList"); }
    QPlainTextEdit *field() const { return find<QPlainTextEdit>("CreateField"); }
    // The user picks name in the list and moves into the text.
    void choose(const QString &name)
    {
        // The focus goes in with a mouse reason and then leaves for the text, because the tests
        // below show that a name is only added when the focus leaves the list, and only for
        // reasons other than a popup.
        nameList()->setFocus(Qt::MouseFocusReason);
        nameList()->setCurrentIndex(nameList()->findText(name));
        field()->setFocus(Qt::MouseFocusReason);
    }
    // The value comes from the frmCreate section of the profile at st.ws.iniPath, read through
    // st.files, so it is what the form actually wrote there.
    QString ini(const char *key)
    {
        return IniProfile(st.files, st.ws.iniPath).readString(QStringLiteral("frmCreate"), QString::fromLatin1(key));
    }

    // Settings live in the temporary folder and the dictionary folder is no-dictionaries, the same
    // set-up the spell test uses for its no-dictionary case.
    SpellContext spell{st.files, tmp.path(), {tmp.filePath("no-dictionaries")}};
    std::unique_ptr<TCreateMsgForm> form;
};

} // namespace

TEST_F(CreateMsgFormTest, ControlsMenusAndShortcuts)
{
    make();
    EXPECT_EQ(form->objectName(), "CreateMsgForm");
    EXPECT_EQ(form->windowTitle(), "Norvane - Create Message");
    EXPECT_EQ(find<QLabel>("Label2")->text(), "Send &To:");
    EXPECT_EQ(find<QLabel>("Label3")->text(), "Messa&ge:");
    EXPECT_EQ(find<QPushButton>("SendManyBtn")->text(), "Send To Man&y");
    EXPECT_EQ(find<QCheckBox>("UrgentChkBox")->text(), " &Urgent!");
    EXPECT_EQ(find<QCheckBox>("ReceiptChkBox")->text(), " &Read Receipt");
    for (auto [name, caption] : {std::pair{"SendBtn", "&Send"}, std::pair{"CancelBtn", "&Cancel"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find<QToolButton>(name)->text(), caption);
        EXPECT_EQ(find<QToolButton>(name)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon); // picture above
    }
    EXPECT_FALSE(nameList()->isEditable());
    EXPECT_EQ(nameList()->currentIndex(), -1);
    // The list is filled when the window is built, and nothing is selected in it.
    EXPECT_EQ(nameList()->count(), 5); // four users and SALES
    // The To, Cc and Bcc holders are hidden, read-only edits; the focus test shows ToList showing
    // the recipients as "ANN;".
    for (const char *holder : {"ToList", "CcList", "BccList"}) {
        SCOPED_TRACE(holder);
        EXPECT_TRUE(find<QLineEdit>(holder)->isHidden());
        EXPECT_TRUE(find<QLineEdit>(holder)->isReadOnly());
    }
    struct Item {
        const char *name, *caption;
        QKeySequence key;
    };
    // An empty QKeySequence in a row means that action must have no shortcut at all.
    const Item items[] = {{"Exit1", "E&xit", {}},
                          {"Cut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
                          {"Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
                          {"Paste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
                          {"Delete1", "&Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                          {"SelectAll1", "&Select All", {}},
                          {"Send1", "&Send", {}},
                          {"ClearText1", "&Clear Text", {}},
                          {"SpellChecker1", "Spell Checker", QKeySequence(Qt::CTRL | Qt::Key_F10)},
                          {"Help2", "&Help", {}},
                          {"About1", "&About", {}}};
    for (const Item &i : items) {
        SCOPED_TRACE(i.name);
        EXPECT_EQ(find<QAction>(i.name)->text(), i.caption);
        EXPECT_EQ(find<QAction>(i.name)->shortcut(), i.key);
    }
    QStringList menus;
    // The actions of the menu bar are its top-level menus, so their texts give the menu titles in
    // order.
    for (QAction *a : find<QWidget>("MainMenu1")->actions())
        menus.append(a->text());
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Message", "Tools", "&Help"}));
}

TEST_F(CreateMsgFormTest, TheLayoutRuleAtItsExampleSizeAndTheSizeWrittenOncePerChange)
{
    make();
    ASSERT_TRUE(showActive(form.get()));
    EXPECT_EQ(form->outerSize(), QSize(452, 350)); // the default
    // Counts start from zero here, so the checks below count only the writes caused by the resize.
    st.files.resetCounts();
    st.files.watch("NORVANE.INI");
    form->resizeOuter(400, 300);
    // These are the positions the layout rule gives at an outer size of 400 by 300.
    EXPECT_EQ(nameList()->x(), 94);
    EXPECT_EQ(find<QToolButton>("SendBtn")->y(), 198);
    EXPECT_EQ(find<QToolButton>("CancelBtn")->x(), 215);
    EXPECT_EQ(field()->size(), QSize(375, 87));
    EXPECT_EQ(ini("Height"), "300");
    EXPECT_EQ(ini("Width"), "400");
    // A save of the profile shows up as one rename onto NORVANE.INI, so 1 means exactly one write
    // for the one change in size.
    EXPECT_EQ(st.files.renamesTo("NORVANE.INI"), 1);
    form->resizeOuter(400, 300); // no change, no write
    form->hide();
    ASSERT_TRUE(showActive(form.get())); // nor when shown again
    EXPECT_EQ(st.files.renamesTo("NORVANE.INI"), 1);

    // A window made later takes the stored size and lays itself out at once.
    make();
    EXPECT_EQ(form->outerSize(), QSize(400, 300));
    EXPECT_EQ(nameList()->x(), 94);
    EXPECT_EQ(find<QToolButton>("SendBtn")->y(), 198);
}

TEST_F(CreateMsgFormTest, AtItsSmallestSizeEveryControlShows)
{
    make();
    ASSERT_TRUE(showActive(form.get()));
    form->resizeOuter(200, 200); // the example height of 200 is below the smallest
    // A request below the minimum leaves the window at its minimum size, so the outer height ends
    // up above the 200 that was asked for.
    EXPECT_EQ(form->size(), form->minimumSize());
    EXPECT_GT(form->outerSize().height(), 200);
    EXPECT_EQ(field()->height(), 22);
    EXPECT_EQ(find<QToolButton>("SendBtn")->y(), 133);
    EXPECT_TRUE(controlsOutOfSight(form.get()).isEmpty()) << controlsOutOfSight(form.get()).join(", ").toStdString();
    // The height written to the profile is the clamped one, not the 200 that was requested.
    EXPECT_EQ(ini("Height"), QString::number(form->outerSize().height()));
}

TEST_F(CreateMsgFormTest, ANameCountsWhenTheFocusLeavesTheList)
{
    make();
    ASSERT_TRUE(showActive(form.get()));
    // The name list takes the focus as soon as the window becomes active.
    EXPECT_EQ(QApplication::focusWidget(), nameList()); // the window became active
    choose("ANN");
    // The recipients string keeps a ";" after every name, so one name gives "ANN;".
    EXPECT_EQ(form->recipients().ToList, "ANN;");
    EXPECT_EQ(find<QLineEdit>("ToList")->text(), "ANN;");
    // Back into the list and out again without a change: ANN once.
    nameList()->setFocus(Qt::TabFocusReason);
    field()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->recipients().ToNamesArr, QStringList{"ANN"});
    // The list's own popup and another window taking the focus are no leaving.
    nameList()->setFocus(Qt::MouseFocusReason);
    nameList()->setCurrentIndex(nameList()->findText("BOB"));
    // A focus-out with the popup reason is sent straight to the list, so its own drop-down does
    // not count as the focus leaving.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(nameList(), &popup);
    EXPECT_EQ(form->recipients().ToNamesArr, QStringList{"ANN"});
    // Pressing Send moves the focus: BOB, chosen just before, counts.
    QTest::mouseClick(find<QToolButton>("SendBtn"), Qt::LeftButton);
    EXPECT_EQ(form->outcome(), TCreateMsgForm::Outcome::Sent);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(queued(), QStringList({"ANN.m01", "BOB.m01"}));
    EXPECT_EQ(queuedRec("BOB.m01").ToNames, "ANN;BOB;");
}

TEST_F(CreateMsgFormTest, EnterSendsWithTheNameJustChosenAndEscCancels)
{
    make();
    ASSERT_TRUE(showActive(form.get()));
    QTest::keyClicks(field(), "Coffee?");
    // The focus is moved with the shortcut reason, which is the reason Qt gives when a label's
    // mnemonic moves the focus.
    nameList()->setFocus(Qt::ShortcutFocusReason); // Alt+T
    QTest::keyClick(nameList(), Qt::Key_C);         // CAROL, chosen with a key
    // Return pressed in the list sends the message, while Return in the text (below) only starts a
    // new line.
    QTest::keyClick(nameList(), Qt::Key_Return);
    EXPECT_EQ(form->outcome(), TCreateMsgForm::Outcome::Sent);
    EXPECT_EQ(queued(), QStringList{"CAROL.m01"});
    // The stored text ends each line with CR LF.
    EXPECT_EQ(queuedText("CAROL.m01"), "Coffee?\r\n");

    // prepare() resets the window that was just used, so the same form can be opened again.
    form->prepare();
    ASSERT_TRUE(showActive(form.get()));
    QTest::keyClicks(field(), "Never mind");
    QTest::keyClick(field(), Qt::Key_Return); // a new line in the text
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->outcome(), TCreateMsgForm::Outcome::Cancelled);
    EXPECT_EQ(queued(), QStringList{"CAROL.m01"});
    // Cancelling shows no message box.
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(CreateMsgFormTest, TheOpenersResetEmptiesEverything)
{
    make();
    ASSERT_TRUE(showActive(form.get()));
    choose("BOB");
    field()->setPlainText("Draft");
    find<QCheckBox>("UrgentChkBox")->setChecked(true);
    find<QCheckBox>("ReceiptChkBox")->setChecked(true);
    form->hide();
    // After prepare() the recipients, the list choice, the text and both ticks are all cleared.
    form->prepare();
    EXPECT_TRUE(form->recipients().ToNamesArr.isEmpty());
    EXPECT_EQ(find<QLineEdit>("ToList")->text(), "");
    EXPECT_EQ(nameList()->currentIndex(), -1);
    EXPECT_EQ(field()->toPlainText(), "");
    EXPECT_FALSE(find<QCheckBox>("UrgentChkBox")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("ReceiptChkBox")->isChecked());
}

TEST_F(CreateMsgFormTest, TheEditMenuWorksOnTheMessage)
{
    make();
    ASSERT_TRUE(showActive(form.get()));
    field()->setFocus();
    QTest::keyClicks(field(), "Lunch at noon");
    // Part of it selected, Ctrl+Del clears the whole text; Undo brings it back.
    QTextCursor c = field()->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    field()->setTextCursor(c);
    QTest::keyClick(field(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(field()->toPlainText(), "");
    field()->undo();
    EXPECT_EQ(field()->toPlainText(), "Lunch at noon");

    find<QAction>("SelectAll1")->trigger();
    find<QAction>("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Lunch at noon");
    find<QAction>("Cut1")->trigger();
    EXPECT_EQ(field()->toPlainText(), "");
    // Pasting twice adds to the text, so the clipboard content appears twice.
    find<QAction>("Paste1")->trigger();
    find<QAction>("Paste1")->trigger();
    EXPECT_EQ(field()->toPlainText(), "Lunch at noonLunch at noon");
    find<QAction>("ClearText1")->trigger();
    EXPECT_EQ(field()->toPlainText(), "");
}

TEST_F(CreateMsgFormTest, SendToManyCancelAndExitSendNothing)
{
    make();
    struct Case {
        std::function<void()> act;
        TCreateMsgForm::Outcome outcome;
    };
    // Each row closes the window without sending, and only the Send To Many row sets
    // SendToManyFlag.
    const Case cases[] = {
        {[this] { find<QPushButton>("SendManyBtn")->click(); }, TCreateMsgForm::Outcome::SendToMany},
        {[this] { find<QToolButton>("CancelBtn")->click(); }, TCreateMsgForm::Outcome::Cancelled},
        {[this] { find<QAction>("Exit1")->trigger(); }, TCreateMsgForm::Outcome::Cancelled},
    };
    for (const Case &c : cases) {
        // The row number is taken from the element's distance from the start of the array.
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        // The one form is reset and shown again for every row, so each row starts from an empty
        // window.
        form->prepare();
        ASSERT_TRUE(showActive(form.get()));
        choose("BOB");
        field()->setPlainText("Hello");
        c.act();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->outcome(), c.outcome);
        EXPECT_EQ(form->SendToManyFlag(), c.outcome == TCreateMsgForm::Outcome::SendToMany);
    }
    // No row leaves a queue file or an Outbox behind.
    EXPECT_TRUE(names(queueDir()).isEmpty());
    EXPECT_FALSE(exists(outboxPath()));
}

TEST_F(CreateMsgFormTest, KeyboardFirst)
{
    make();
    ASSERT_TRUE(showActive(form.get()));
    // The ticks and buttons follow the text in the Tab order.
    EXPECT_EQ(tabChain(nameList()), QStringList({"ToNameList", "SendManyBtn", "CreateField", "UrgentChkBox",
                                                 "ReceiptChkBox", "SendBtn", "CancelBtn"}));
    EXPECT_TRUE(duplicateMnemonics(form.get()).isEmpty()) << duplicateMnemonics(form.get()).join("; ").toStdString();
    // Alt+U ticks Urgent!; the wait gives the delayed click time to arrive.
    QTest::keyClick(form.get(), Qt::Key_U, Qt::AltModifier);
    QTest::qWait(200); // a mnemonic presses its button as if clicked, a moment later
    EXPECT_TRUE(find<QCheckBox>("UrgentChkBox")->isChecked());
    // Alt+G belongs to the label "Messa&ge:", so it moves the focus into the text.
    QTest::keyClick(form.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), field());

    // F1 asks for help context 660, while the Help menu item only shows a message box.
    QTest::keyClick(field(), Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{660});
    find<QAction>("Help2")->trigger();
    EXPECT_EQ(texts(), std::vector<QString>{"Function is currently unavailable."});
    int abouts = 0;
    // About runs the handler that was set, once for each trigger.
    form->setAboutHandler([&abouts] { ++abouts; });
    find<QAction>("About1")->trigger();
    EXPECT_EQ(abouts, 1);
}

TEST_F(CreateMsgFormTest, DispatchFailuresAsThisWindowShowsThem)
{
    const QString outboxOpen =
        "Error encountered in CreateMsgForm.WriteToOutbox(): Unable to open mailbox: \"" + outboxPath() + "\".";
    struct Case {
        const char *what;
        std::function<void()> arrange;
        std::vector<QString> boxes;
        bool closed;
        QStringList queued;
    };
    // In this window, an Outbox that cannot be opened, or is full when the user answers No, stops
    // the send before anything is queued, and the window stays open for another try. An unreadable
    // record or an Outbox that cannot be rewritten still lets BOB's message through and closes the
    // window. A failed info file for the recipient closes the window with nothing queued.
    const Case cases[] = {
        {"the Outbox cannot be opened",
         [this] { outboxCannotBeOpened(); },
         {outboxOpen}, false, {}},
        {"an Outbox record cannot be read",
         [this] { outboxRecordUnreadable(); },
         {"Error in WriteToOutbox(): Unable to read Outbox.  Contents will be deleted."}, true, {"BOB.m01"}},
        {"the Outbox is full, and No",
         [this] { outboxFullAndNo(); },
         {"Your Outbox is full.  Empty it now?", "Message was not written to your Outbox."}, false, {}},
        {"the Outbox cannot be rewritten",
         [this] { outboxCannotBeRewritten(); },
         {"Error in CreateMsgForm.WriteToOutbox(): Unable to write to message info file: \"" + outboxPath() +
          "\".  Data was not saved."},
         true, {"BOB.m01"}},
        {"a recipient's info file cannot be written",
         [this] { st.files.failPathContaining = "BOB.m01"; },
         {"Error in CreateMsgForm.SendMsgToUser(): Unable to write to message info file: \"" + inQueue("BOB.m01") +
          "\".  Data was not saved."},
         true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The files and the message-box record are reset for each row, so one row's files cannot
        // leak into the next.
        startAfresh();
        c.arrange();
        make();
        ASSERT_TRUE(showActive(form.get()));
        choose("BOB");
        field()->setPlainText("Hello");
        find<QToolButton>("SendBtn")->click();
        EXPECT_EQ(texts(), c.boxes);
        EXPECT_EQ(form->isVisible(), !c.closed);
        EXPECT_EQ(queued(), c.queued);
        if (!c.closed) { // everything as it was, for a second try
            EXPECT_EQ(form->recipients().ToNamesArr, QStringList{"BOB"});
            EXPECT_EQ(field()->toPlainText(), "Hello");
        }
    }
}
