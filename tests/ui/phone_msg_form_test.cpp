/*
 * Drives the telephone-message compose window through its child widgets, looked up by object name.
 * The tests cover captions and menus, list refilling on each showing, characters the message files
 * cannot hold, sending by button or menu, dispatch failures, the stored window size and keyboard
 * order. Each test builds on ComposeFixture and reads back its st state, file helpers and recorded
 * boxes. The fixture constructor writes the actions file before it creates the form. open() calls
 * prepare() and then shows the form active; the tests expect the lists refilled and the fields
 * cleared after that sequence.
 */
#include "compose/phone_msg_form.h"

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
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

class PhoneMsgFormTest : public ComposeFixture {
protected:
    PhoneMsgFormTest()
    {
        // Two actions, in CRLF lines and not in order; the showing test expects "Please call back"
        // first once the form has sorted them.
        put(netDir() + "/actions.txt", "Will call again\r\nPlease call back\r\n");
        form = std::make_unique<TPhoneMsgForm>(st.ws, st.dir, spell);
    }
    // A missing child is recorded as a failure that names it, but the null pointer is still
    // returned, so a caller that dereferences it ends the test there.
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox *combo(const char *name) const { return find<QComboBox>(name); }
    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    // A failed ASSERT_TRUE in a void helper returns only from the helper, so the calling test
    // carries on after a window that did not become active.
    void open()
    {
        form->prepare();
        ASSERT_TRUE(showActive(form.get()));
    }
    // Sets every field to the values kCallText expects. The recipient is chosen by text, so a name
    // not in the list gives findText -1 and leaves no choice.
    void fillCall(const QString &to)
    {
        combo("ToNameList")->setCurrentIndex(combo("ToNameList")->findText(to));
        edit("CallerFld")->setText("Jane Roe");
        edit("PhoneFld")->setText("555 0100");
        edit("ReFld")->setText("Invoice");
        combo("ActionItemBox")->setCurrentIndex(combo("ActionItemBox")->findText("Please call back"));
        find<QPlainTextEdit>("CreateField")->setPlainText("Hello");
    }
    // Reads back what the form stored under [frmPhone] in the workstation's INI file, going
    // through st.files like the form does.
    QString ini(const char *key)
    {
        return IniProfile(st.files, st.ws.iniPath).readString(QStringLiteral("frmPhone"), QString::fromLatin1(key));
    }

    // Declared before form, so form is destroyed first, in reverse order of declaration, while the
    // context it was given still exists.
    SpellContext spell{st.files, tmp.path(), {tmp.filePath("no-dictionaries")}};
    std::unique_ptr<TPhoneMsgForm> form;
};

// Types text character by character, as a keyboard of any language would.
void typeText(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the BMP is two QChars, a surrogate pair; both go in one key event so
        // the pair is never split.
        const qsizetype len = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, len), Qt::NoModifier);
        // With a pair, len is 2: i gains 1 here and 1 from the loop, skipping the low surrogate.
        i += len - 1;
    }
}

// The text fillCall's values must produce: caller, phone, Re and action lines, a blank line, then
// the body, each line ended by CRLF.
const QByteArray kCallText = "Call from: Jane Roe\r\nTelephone #: 555 0100\r\nRe: Invoice\r\nPlease call back\r\n\r\nHello\r\n";

} // namespace

TEST_F(PhoneMsgFormTest, ControlsAndMenus)
{
    EXPECT_EQ(form->objectName(), "PhoneMsgForm");
    EXPECT_EQ(form->windowTitle(), "Norvane - Telephone Message");
    // Each label's caption and its buddy, so the & mnemonic has a field to move focus to.
    const std::pair<const char *, const char *> labels[] = {{"Label2", "Send T&o:"},     {"Label1", "Caller's &Name:"},
                                                            {"Label6", "&Phone Number:"}, {"Label4", "&Re:"},
                                                            {"Label5", "&Action:"},       {"Label3", "Messa&ge:"}};
    for (auto [name, caption] : labels) {
        SCOPED_TRACE(name);
        EXPECT_EQ(find<QLabel>(name)->text(), caption);
        EXPECT_NE(find<QLabel>(name)->buddy(), nullptr);
    }
    EXPECT_EQ(find<QCheckBox>("UrgentChkBox")->text(), " &Urgent!");
    EXPECT_EQ(find<QCheckBox>("ReceiptChkBox")->text(), " Rea&d Receipt");
    EXPECT_FALSE(combo("ToNameList")->isEditable());
    EXPECT_FALSE(combo("ActionItemBox")->isEditable());
    QStringList menus;
    for (QAction *a : find<QWidget>("MainMenu1")->actions())
        menus.append(a->text());
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Message", "&Tools", "&Help"}));
    EXPECT_EQ(find<QAction>("SpellChecker1")->text(), "&Spell Checker");
    EXPECT_EQ(find<QAction>("SpellChecker1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F10));
    EXPECT_EQ(find<QAction>("Delete1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

TEST_F(PhoneMsgFormTest, ShowingRefillsTheListsAndClearsTheChoiceAndText)
{
    open();
    // Five entries now and six after one more user is added below, which shows that the list is
    // rebuilt on each showing, not kept from construction.
    EXPECT_EQ(combo("ToNameList")->count(), 5);
    EXPECT_EQ(combo("ToNameList")->currentIndex(), -1);
    EXPECT_EQ(combo("ActionItemBox")->itemText(0), "Please call back"); // sorted
    fillCall("BOB");
    find<QCheckBox>("UrgentChkBox")->setChecked(true);
    form->hide();
    // Meanwhile another workstation adds a user and an action.
    setUsers({"ANN", "BOB", "CAROL", "DAVE", "ERIC"});
    put(netDir() + "/actions.txt", "Will call again\r\nPlease call back\r\nCame by\r\n");
    open();
    EXPECT_EQ(combo("ToNameList")->count(), 6);
    EXPECT_EQ(combo("ActionItemBox")->count(), 3);
    EXPECT_EQ(combo("ToNameList")->currentIndex(), -1);
    for (const char *f : {"CallerFld", "PhoneFld", "ReFld"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(edit(f)->text(), "");
    }
    EXPECT_EQ(find<QPlainTextEdit>("CreateField")->toPlainText(), "");
    EXPECT_FALSE(find<QCheckBox>("UrgentChkBox")->isChecked());
    // Refilling raised no message box.
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(PhoneMsgFormTest, AnActionsFileThatCannotBeReadLeavesTheListEmpty)
{
    // The fixture's file layer refuses to open actions.txt. The form then shows one box naming the
    // full path and still opens, with an empty list.
    st.files.unreadable = {"actions.txt"};
    open();
    EXPECT_EQ(combo("ActionItemBox")->count(), 0);
    EXPECT_EQ(texts(), (std::vector<QString>{
                           "Error encountered in PhoneMsgForm.LoadActions(): Unable to open actions file: \"" + netDir() +
                           "/actions.txt\"."}));
}

TEST_F(PhoneMsgFormTest, TheCallersFieldsRefuseWhatTheFilesCannotHold)
{
    open();
    for (const char *name : {"CallerFld", "PhoneFld", "ReFld"}) {
        SCOPED_TRACE(name);
        QLineEdit *f = edit(name);
        f->setFocus();
        // ł cannot be held by the files: it is dropped at the key press and named in the tooltip,
        // while ü is kept.
        typeText(f, QString::fromUtf8("Pawe\u0142"));
        EXPECT_EQ(f->toolTip(), "These characters cannot be sent: \"\u0142\"");
        typeText(f, QString::fromUtf8(" M\u00fcller"));
        EXPECT_EQ(f->text(), QString::fromUtf8("Pawe M\u00fcller")); // ł refused where typed, ü kept
        EXPECT_EQ(f->toolTip(), ""); // typing on clears the message
        // The space alone could be sent, but the paste also holds two refused characters, so none
        // of it is inserted, not even the space.
        QApplication::clipboard()->setText(QString::fromUtf8(" \u2192 \U0001F600"));
        f->paste();
        EXPECT_EQ(f->text(), QString::fromUtf8("Pawe M\u00fcller")); // a paste is refused whole
        EXPECT_EQ(f->toolTip(), "These characters cannot be sent: \"\u2192\", \"\U0001F600\"");
    }
}

TEST_F(PhoneMsgFormTest, TheSendButtonAndMessageSendComposeTheSameText)
{
    // The same check runs through the tool button and the menu action; both runs expect .m01
    // names, so each must start from an empty queue.
    for (const char *how : {"SendBtn", "Send1"}) {
        SCOPED_TRACE(how);
        startAfresh();
        open();
        fillCall("(g)SALES");
        if (QString(how) == "SendBtn")
            find<QToolButton>(how)->click();
        else
            find<QAction>(how)->trigger();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(form->wasSent());
        // Sending to the group writes one queued file per member, here ANN and BOB, each the first
        // in its own queue.
        EXPECT_EQ(queued(), QStringList({"ANN.m01", "BOB.m01"}));
        EXPECT_EQ(queuedText("BOB.m01"), kCallText);
        // The record keeps the group name as chosen, with a trailing ';'.
        EXPECT_EQ(queuedRec("BOB.m01").ToNames, "(g)SALES;");
        // One copy goes to the Outbox, however many recipients were queued.
        ASSERT_EQ(outbox().size(), 1u);
        EXPECT_EQ(get(inMailbox(outbox()[0].TextFileName)), kCallText);
    }
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(PhoneMsgFormTest, WithoutANameNothingIsWrittenAndTheListHasTheFocus)
{
    open();
    fillCall("BOB");
    // Only the name is cleared, so every other field has a value and the missing name alone stops
    // the send.
    combo("ToNameList")->setCurrentIndex(-1);
    find<QPlainTextEdit>("CreateField")->setFocus();
    find<QToolButton>("SendBtn")->click();
    EXPECT_EQ(texts(), (std::vector<QString>{"You must select a name to send to."}));
    // Focus moves to the list from the message text, where it was put before the click.
    EXPECT_EQ(QApplication::focusWidget(), combo("ToNameList"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(names(queueDir()).isEmpty());
    EXPECT_FALSE(exists(outboxPath()));
}

TEST_F(PhoneMsgFormTest, DispatchFailuresAsThisWindowShowsThem)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
        std::vector<QString> boxes;
        bool closed;
        QStringList queued;
    };
    // Together the cases show that the Outbox step runs before queueing. When it stops the send
    // (it cannot open, or it is full and the user says No), nothing is queued and the form stays
    // open with its fields. When it only warns, BOB still gets the message and the form closes. A
    // member's failure still lets the other member's file be written.
    const Case cases[] = {
        {"the Outbox cannot be opened",
         [this] { outboxCannotBeOpened(); },
         {"Error encountered in PhoneMsgForm.WriteToOutbox(): Unable to open mailbox: \"" + outboxPath() + "\"."},
         false, {}},
        {"an Outbox record cannot be read",
         [this] { outboxRecordUnreadable(); },
         {"Error in WriteToOutbox(): Unable to read Outbox.  Contents will be deleted."}, true, {"BOB.m01"}},
        {"the Outbox is full, and No",
         [this] { outboxFullAndNo(); },
         {"Your OUTBOX is full.  Empty it now?", "Message was not written to your OUTBOX."}, false, {}},
        {"the Outbox cannot be rewritten",
         [this] { outboxCannotBeRewritten(); },
         {"Error in PhoneMsgForm.WriteToOutbox(): Unable to write to message info file: \"" + outboxPath() +
          "\".  Data was not saved."},
         true, {"BOB.m01"}},
        {"a member's info file cannot be written",
         [this] { st.files.failPathContaining = "ANN.m01"; },
         {"Error in PhoneMsgForm.SendMsg(): Unable to write to message info file: \"" + inQueue("ANN.m01") +
          "\".  Data was not saved."},
         true, {"BOB.m01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        c.arrange();
        open();
        // Only the member case needs a group, so that ANN's failure can be seen beside BOB's
        // success.
        fillCall(QString(c.what).startsWith("a member") ? "(g)SALES" : "BOB");
        find<QToolButton>("SendBtn")->click();
        EXPECT_EQ(texts(), c.boxes);
        EXPECT_EQ(form->isVisible(), !c.closed);
        EXPECT_EQ(queued(), c.queued);
        // A form that stays open keeps what was typed, so the user can try again.
        if (!c.closed) {
            EXPECT_EQ(edit("CallerFld")->text(), "Jane Roe");
            EXPECT_EQ(find<QPlainTextEdit>("CreateField")->toPlainText(), "Hello");
        }
    }
}

TEST_F(PhoneMsgFormTest, TheLayoutRuleAtItsExampleSizeAndTheSmallestSize)
{
    open();
    // Counts restart after open(), so only writes caused by the resize are counted; renamesTo
    // counts replacements of NORVANE.INI.
    st.files.resetCounts();
    st.files.watch("NORVANE.INI");
    form->resizeOuter(400, 400);
    EXPECT_EQ(edit("CallerFld")->x(), 138);
    EXPECT_EQ(edit("PhoneFld")->x(), 138);
    EXPECT_EQ(find<QToolButton>("SendBtn")->y(), 298);
    EXPECT_EQ(ini("Height"), "400");
    EXPECT_EQ(ini("Width"), "400");
    EXPECT_EQ(st.files.renamesTo("NORVANE.INI"), 1);
    // Resizing to the size already stored writes nothing: the count stays 1.
    form->resizeOuter(400, 400);
    EXPECT_EQ(st.files.renamesTo("NORVANE.INI"), 1);

    // 100x100 is below the minimum and is raised to it, and even at the minimum no control is
    // clipped.
    form->resizeOuter(100, 100);
    EXPECT_EQ(form->size(), form->minimumSize());
    EXPECT_TRUE(controlsOutOfSight(form.get()).isEmpty()) << controlsOutOfSight(form.get()).join(", ").toStdString();

    // A window made later takes the stored size.
    form->resizeOuter(400, 400);
    // A new form, built once 400x400 is stored, opens at that outer size with the same layout,
    // CallerFld at x 138 as above.
    form = std::make_unique<TPhoneMsgForm>(st.ws, st.dir, spell);
    EXPECT_EQ(form->outerSize(), QSize(400, 400));
    EXPECT_EQ(edit("CallerFld")->x(), 138);
}

TEST_F(PhoneMsgFormTest, KeyboardFirst)
{
    open();
    EXPECT_EQ(QApplication::focusWidget(), combo("ToNameList"));
    EXPECT_EQ(tabChain(combo("ToNameList")),
              QStringList({"ToNameList", "CallerFld", "PhoneFld", "ReFld", "ActionItemBox", "CreateField",
                           "UrgentChkBox", "ReceiptChkBox", "SendBtn", "CancelBtn"}));
    EXPECT_TRUE(duplicateMnemonics(form.get()).isEmpty()) << duplicateMnemonics(form.get()).join("; ").toStdString();
    // Alt+P is the &Phone Number mnemonic, whose buddy is PhoneFld.
    QTest::keyClick(form.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit("PhoneFld"));

    // Once a name is chosen, coming back to the window goes to the text.
    combo("ToNameList")->setCurrentIndex(1);
    // With a name chosen, activation puts focus in the message text instead of the list.
    form->FormActivate();
    EXPECT_EQ(QApplication::focusWidget(), find<QPlainTextEdit>("CreateField"));

    QTest::keyClick(edit("PhoneFld"), Qt::Key_F1);
    // F1 in any field reports 670, the context the QtUi test opens as the telephone message page.
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{670});
    // Esc hides the form without sending, and nothing is queued.
    QTest::keyClick(edit("PhoneFld"), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->wasSent());
    EXPECT_TRUE(names(queueDir()).isEmpty());
}
