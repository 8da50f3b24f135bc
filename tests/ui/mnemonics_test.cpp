// Every window's mnemonics, pressed one by one as a person does: each
// Alt+letter that a window offers acts on exactly one control, a button
// before a menu title that shares its letter, so that no clash hides. The
// windows are walked from one list; a new window joins it with one entry.
#include "admin/admin_password_dialog.h"
#include "admin/edit_groups_form.h"
#include "admin/edit_users_form.h"
#include "admin/new_group_dialog.h"
#include "admin/new_user_dialog.h"
#include "admin/settings_form.h"
#include "compose/create_msg_form.h"
#include "compose/create_msg_multi_form.h"
#include "compose/phone_msg_form.h"
#include "compose/spell_check_dialog.h"
#include "directory/groups.h"
#include "directory/user_rec.h"
#include "directory/users.h"
#include "folders/folders_form.h"
#include "folders/new_folder_dialog.h"
#include "mainwin/about_box_dialog.h"
#include "mainwin/login_dialog.h"
#include "mainwin/nv_main_form.h"
#include "reading/new_msgs_form.h"
#include "reading/read_msg_form.h"
#include "support/reading_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace nv;

namespace {

// Fixture that builds a throwaway workstation in the temporary directory, with settings files, one
// user, one group, one stored message and an empty spell folder, then offers a factory for each
// window to be walked.
class MnemonicsTest : public ReadingFixture {
protected:
    MnemonicsTest()
    {
        // The main window finds its settings through the working directory.
        QDir::setCurrent(tmp.path());
        // Points the XDG configuration location into the temporary directory, so settings kept
        // under that convention are read and written there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
        // NV_CUSTOM.INI sends INIFolder to the temporary directory; NORVANE.INI names BOB as user,
        // with ServerDir at net, LocalDir at local and LastFolder NOTES, matching the NOTES.mbx
        // written below.
        put(tmp.filePath("NV_CUSTOM.INI"), "[Settings]\r\nINIFolder=" + QFile::encodeName(tmp.path()) + "\r\n");
        put(tmp.filePath("NORVANE.INI"), "[Settings]\r\nVersion=3.0\r\nUserName=BOB\r\n[User-BOB]\r\nServerDir=" +
                                             QFile::encodeName(tmp.filePath("net")) + "\r\nLocalDir=" +
                                             QFile::encodeName(tmp.filePath("local")) + "\r\nLastFolder=NOTES\r\n");
        // BOB with privilege "0" and no password becomes the single record in net/users.dat, the
        // users file under the ServerDir set above.
        TUserRec bob;
        bob.UserName = "BOB";
        bob.Privilege = "0";
        bob.UsePassword = "N";
        put(tmp.filePath("net/users.dat"), encodeUserRec(bob));
        // The workstation state is pointed at the same NORVANE.INI and given the same privilege as
        // BOB.
        st.ws.iniPath = tmp.filePath("NORVANE.INI");
        st.ws.settings.Privilege = "0";
        Msg m;
        // The message is queued and read through the inbox, and the inbox file that results is
        // copied into NOTES.mbx, the mailbox named by LastFolder.
        queueMsg(1, m);
        readInboxMsg(m);
        put(inMailbox("NOTES.mbx"), get(readInboxPath()));
        put(tmp.filePath("net/SALES.nvg"), "BOB\r\n");
        put(tmp.filePath("net/actions.txt"), "Please call back\r\n");
        QDir().mkpath(tmp.filePath("spell"));
    }
    // Restores the directory saved in m_cwd, which was captured before the constructor body
    // changed it.
    ~MnemonicsTest() override { QDir::setCurrent(m_cwd); }

    // Every window with its name; `none` for a dialog of a field and OK and
    // Cancel without a mnemonic, answered with Enter and Esc.
    struct Window {
        // Shown in SCOPED_TRACE, so a failure names the window it came from.
        const char *name;
        // Builds the window and returns it shown; the loop owns it and destroys it at the end of
        // its turn.
        std::function<std::unique_ptr<QWidget>()> make;
        // When true, the window must offer no mnemonic at all and no key is pressed in it.
        bool none = false;
    };
    // Shows the window, then hands ownership over as a plain QWidget, so every factory returns the
    // same type.
    template <class W> static std::unique_ptr<QWidget> shown(std::unique_ptr<W> w)
    {
        w->show();
        return std::unique_ptr<QWidget>(std::move(w));
    }
    // The users and groups as the workstation loads them.
    void loadDirectory()
    {
        // Called by each window that takes st.dir, right before that window is constructed.
        LoadUsers(st.ws, st.dir);
        SetCurrentUser(st.ws, st.dir);
        LoadGroups(st.ws, st.dir);
    }
    // Entries are walked in this order, and files and state left by one factory stay in place for
    // the windows after it.
    std::vector<Window> windows()
    {
        return {
            {"main window",
             [this] {
                 auto w = std::make_unique<TNvMainForm>(st.ws, st.dir);
                 w->show();
                 // Start-up runs only after the window is shown; Timer1 is then stopped so it
                 // cannot fire between the key presses.
                 w->runStartUp();
                 w->Timer1->stop();
                 return std::unique_ptr<QWidget>(std::move(w));
             }},
            {"Message Inbox",
             [this] {
                 auto w = std::make_unique<TNewMsgsForm>(st.ws);
                 w->show();
                 // Lets events queued by show() run before Timer1 is stopped.
                 QCoreApplication::processEvents();
                 w->Timer1->stop();
                 return std::unique_ptr<QWidget>(std::move(w));
             }},
            {"read window, new message",
             [this] {
                 auto w = std::make_unique<TReadMsgForm>(st.ws);
                 // The new-message read window gets a reply handler and a print handler that do
                 // nothing, and a folder picker that returns no folder; the folder-message variant
                 // sets none of these.
                 w->setReplyHandler([](const read_msg::ReplyRequest &) {});
                 w->setFolderPicker([] { return std::optional<QString>(); });
                 w->setPrintHandler([] {});
                 w->fill(ReadMsgContent{}, true);
                 return shown(std::move(w));
             }},
            {"read window, folder message",
             [this] {
                 auto w = std::make_unique<TReadMsgForm>(st.ws);
                 w->fill(ReadMsgContent{}, false);
                 return shown(std::move(w));
             }},
            {"create message window",
             [this] {
                 loadDirectory();
                 auto w = std::make_unique<TCreateMsgForm>(st.ws, st.dir, spell);
                 w->prepare();
                 return shown(std::move(w));
             }},
            {"multiple-recipient window",
             [this] {
                 loadDirectory();
                 return shown(std::make_unique<TfrmCreateMsgMulti>(st.ws, st.dir));
             }},
            {"telephone message window",
             [this] {
                 loadDirectory();
                 auto w = std::make_unique<TPhoneMsgForm>(st.ws, st.dir, spell);
                 w->prepare();
                 return shown(std::move(w));
             }},
            {"login dialog", [this] { return shown(std::make_unique<TLoginDlg>(st.ui)); }},
            {"folders window",
             [this] {
                 auto w = std::make_unique<TFoldersForm>(st.ws);
                 // The folders window is filled with an empty string before it is shown.
                 w->FormShow(QString());
                 return shown(std::move(w));
             }},
            {"new-folder dialog", [this] { return shown(std::make_unique<TNewFolderForm>(st.ws)); }, true},
            {"settings window",
             [this] {
                 loadDirectory();
                 auto w = std::make_unique<TEditSettingsForm>(st.ws, st.dir);
                 w->FormShow();
                 return shown(std::move(w));
             }},
            {"users window",
             [this] {
                 loadDirectory();
                 auto w = std::make_unique<TEditUsersForm>(st.ws, st.dir);
                 w->FormShow();
                 return shown(std::move(w));
             }},
            {"new-user dialog", [this] { return shown(std::make_unique<TNewUserForm>(st.ui)); }, true},
            {"administrator-password dialog", [this] { return shown(std::make_unique<TfrmAdminPassword>(st.ui)); },
             true},
            {"groups window",
             [this] {
                 loadDirectory();
                 auto w = std::make_unique<TEditGroupsForm>(st.ws, st.dir);
                 w->FormShow();
                 return shown(std::move(w));
             }},
            {"new-group dialog", [this] { return shown(std::make_unique<TNewGroupForm>(st.ui)); }, true},
            {"spell checker",
             [this] {
                 // The parent is kept in a member so it outlives this factory; the dialog returned
                 // here is deleted by the loop, while the parent stays until the next
                 // spell-checker run or the end of the fixture.
                 composeWindow = std::make_unique<QWidget>();
                 auto *field = new QPlainTextEdit(QStringLiteral("Hello teh world."), composeWindow.get());
                 (new QVBoxLayout(composeWindow.get()))->addWidget(field);
                 composeWindow->show();
                 TSpellCheckDialog *dlg = runSpellCheck(composeWindow.get(), field, dictionary, st.ui);
                 // On a null dialog the window is still returned, and ASSERT_NE in the loop then
                 // stops the test.
                 EXPECT_NE(dlg, nullptr) << "no en_US dictionary";
                 return std::unique_ptr<QWidget>(dlg);
             }},
            {"About box",
             [] {
                 auto w = std::make_unique<TAboutBox>();
                 w->setVersionText(QStringLiteral("3.0"));
                 return shown(std::move(w));
             }},
        };
    }

    // The composing windows' checker without dictionaries; the spell
    // checker's own window with the installed ones.
    SpellContext spell{st.files, tmp.path(), {tmp.filePath("no-dictionaries")}};
    // Looks for dictionaries in the spell folder, which the constructor creates empty.
    SpellContext dictionary{st.files, tmp.filePath("spell")};
    std::unique_ptr<QWidget> composeWindow; // the spell checker's parent

private:
    QString m_cwd = QDir::currentPath();
};

// One offered key: key is the Alt+letter sequence and buddy is set only for labels.
struct Owner {
    QString what; // "button X", "menu Y", "label Z"
    QKeySequence key;
    QWidget *buddy = nullptr; // a label's control
};

} // namespace

TEST_F(MnemonicsTest, EveryMnemonicOfEveryWindowActsOnOneControl)
{
    for (const Window &win : windows()) {
        SCOPED_TRACE(win.name);
        const std::unique_ptr<QWidget> w = win.make();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        // Alt keys reach the window's controls only once it is active, so the walk waits for that
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

        // Who offers which key: shown and enabled buttons, menu titles, labels
        // of other controls.
        std::vector<Owner> owners;
        // Only buttons that are visible, enabled and have a mnemonic are counted, and only these
        // get watched below.
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            // An ampersand in the text yields the key, so "&Save" gives Alt+S; text without one
            // gives an empty sequence.
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            if (key.isEmpty() || !b->isVisibleTo(w.get()) || !b->isEnabled())
                continue;
            owners.push_back({"button " + b->objectName(), key});
            buttons << b;
        }
        // Only the first menu bar is searched, and only its top-level actions that open a menu.
        QMenuBar *bar = w->findChild<QMenuBar *>();
        QList<QMenu *> menus;
        if (bar)
            for (QAction *a : bar->actions())
                if (a->menu() && !QKeySequence::mnemonic(a->text()).isEmpty()) {
                    owners.push_back({"menu " + a->menu()->objectName(), QKeySequence::mnemonic(a->text())});
                    menus << a->menu();
                }
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(w.get()) || QKeySequence::mnemonic(l->text()).isEmpty())
                continue;
            // An underlined letter that leads nowhere.
            EXPECT_NE(l->buddy(), nullptr) << "label " << l->objectName().toStdString() << " has no buddy";
            // A label without a buddy has already failed above and is not pressed.
            if (l->buddy())
                owners.push_back({"label " + l->objectName(), QKeySequence::mnemonic(l->text()), l->buddy()});
        }
        if (win.none) {
            // A dialog marked none must offer nothing; the walk then moves on without pressing.
            EXPECT_TRUE(owners.empty());
            continue;
        }
        ASSERT_FALSE(owners.empty());

        // Two buttons or labels on one key: a clash, whatever Qt makes of it.
        for (size_t i = 0; i < owners.size(); ++i)
            for (size_t j = i + 1; j < owners.size(); ++j)
                if (owners[i].key == owners[j].key && !owners[i].what.startsWith("menu")
                    && !owners[j].what.startsWith("menu"))
                    ADD_FAILURE() << owners[i].what.toStdString() << " and " << owners[j].what.toStdString()
                                  << " share " << owners[i].key.toString().toStdString();

        // Each owner's key is pressed once, in the order owners were gathered.
        for (const Owner &o : owners) {
            SCOPED_TRACE(o.what.toStdString());
            // The control that is to act: a button before a menu title.
            QString expected = o.what;
            // A button with the same key replaces the expected owner; if buttons clash, the last
            // one listed wins, and that clash has already been reported.
            for (const Owner &other : owners)
                if (other.key == o.key && other.what.startsWith("button"))
                    expected = other.what;
            QStringList acted;
            std::vector<QMetaObject::Connection> watch;
            // A pressed button is noted, and its click (which follows a moment
            // later) does nothing: the walk goes on in the same window.
            for (QAbstractButton *b : buttons)
                watch.push_back(QObject::connect(b, &QAbstractButton::pressed, [&, b] {
                    acted << "button " + b->objectName();
                    // Blocked signals are dropped, not held, so the click that follows the press
                    // never reaches the window's handlers.
                    b->blockSignals(true);
                }));
            for (QMenu *m : menus)
                watch.push_back(QObject::connect(m, &QMenu::aboutToShow, [&, m] { acted << "menu " + m->objectName(); }));
            // A label's key moves the focus to its control: start elsewhere.
            if (o.buddy && QApplication::focusWidget() == o.buddy)
                o.buddy->nextInFocusChain()->setFocus(Qt::TabFocusReason);
            QWidget *focusBefore = QApplication::focusWidget();

            // Takes the Alt modifier off the key code, so Alt+S becomes Qt::Key_S, and keyClick
            // adds the modifier again.
            const int letter = o.key[0].key() & ~Qt::AltModifier;
            QTest::keyClick(w.get(), Qt::Key(letter), Qt::AltModifier);
            // Gives the press and a menu popup time to happen before the results are read.
            QTest::qWait(150);
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            for (const QMetaObject::Connection &c : watch)
                QObject::disconnect(c);
            // Unblocked only after the connections are gone, so the buttons work normally for the
            // next press.
            for (QAbstractButton *b : buttons)
                b->blockSignals(false);
            // A label counts as acting only when no button or menu acted and the focus moved.
            if (o.what.startsWith("label") && acted.isEmpty() && QApplication::focusWidget() != focusBefore)
                acted << o.what;
            // Exactly one act is allowed, and it must be the expected owner's; no act or two acts
            // both fail.
            EXPECT_EQ(acted, QStringList{expected}) << o.key.toString().toStdString();
        }
        // Hidden before the pointer destroys it at the end of this turn, so the next window can
        // become active.
        w->hide();
    }
}
