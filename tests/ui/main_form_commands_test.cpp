// The main window's commands that open the composing windows, the replies
// of the read window, Help, and the login at start-up: each through the
// frame (the poll stopped while the window is open, started after it, the
// focus back on MinimizeBtn).
#include "compose/create_msg_form.h"
#include "compose/create_msg_multi_form.h"
#include "compose/phone_msg_form.h"
#include "directory/user_rec.h"
#include "mainwin/login_dialog.h"
#include "mainwin/nv_main_form.h"
#include "reading/read_msg_form.h"
#include "support/workstation.h"
#include "window_checks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

// Fixture for a workstation in a temporary directory. The working directory holds a custom
// settings file that points back at itself and a main settings file that remembers one user with
// server and local folders. The server folder holds a quick-replies file and a users file. start()
// builds the main window and runs its start-up.
class MainCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Captured before SetUp changes the working directory, so TearDown can restore it for later
    // tests.
    QString oldCwd = QDir::currentPath();
    Station st;
    std::unique_ptr<TNvMainForm> form;

    struct User {
        const char *name, *level, *password;
    };

    void SetUp() override
    {
        // Points per-user configuration into the temporary directory, so a test never reads or
        // writes the real user's settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
        QDir().mkpath(tmp.filePath("net/queue"));
        QDir().mkpath(tmp.filePath("local/mailbox"));
        QDir::setCurrent(tmp.path());
        // Settings files use CRLF line ends. The INI folder names the temporary directory, where
        // the second file is written.
        put("NV_CUSTOM.INI", "[Settings]\r\nINIFolder=" + QFile::encodeName(tmp.path()) + "\r\n");
        put("NORVANE.INI", "[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n[User-ANN]\r\nServerDir=" +
                               QFile::encodeName(tmp.filePath("net")) + "\r\nLocalDir=" +
                               QFile::encodeName(tmp.filePath("local")) + "\r\n");
        // A single quick reply. The reply test expects this text to open a quick reply's message,
        // with the quoted message after it.
        put("net/qreplys.txt", "Thanks\r\n");
        // Levels 1, 1 and 2, none with a password, so start-up signs in without showing a login
        // dialog.
        writeUsers({{"ANN", "1", ""}, {"BOB", "1", ""}, {"CAROL", "2", ""}});
    }
    void TearDown() override
    {
        // The window is destroyed while the working directory still points at the temporary tree,
        // because destroying it saves settings.
        form.reset();
        QDir::setCurrent(oldCwd);
    }
    void put(const QString &name, const QByteArray &data)
    {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    void writeUsers(const std::vector<User> &users)
    {
        QByteArray data;
        for (const User &u : users) {
            TUserRec r;
            r.UserName = u.name;
            r.Privilege = u.level;
            r.Password = u.password;
            // Password use is on exactly when the password string is non-empty.
            r.UsePassword = *u.password ? "Y" : "N";
            data += encodeUserRec(r);
        }
        put("net/users.dat", data);
    }
    TNvMainForm &start()
    {
        // Any earlier window is replaced. A test that expects a login dialog sets st.ui.onModal
        // before calling this, because runStartUp shows that dialog.
        form = std::make_unique<TNvMainForm>(st.ws, st.dir);
        form->runStartUp();
        return *form;
    }
    template <class T> T *find(QObject *in, const char *name)
    {
        auto *w = in->findChild<T *>(QString::fromLatin1(name));
        // A missing control is reported by its name, and the helper returns whatever findChild
        // gave.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList listEntries(QObject *w, const char *name)
    {
        QStringList out;
        auto *l = find<QListWidget>(w, name);
        for (int i = 0; i < l->count(); ++i)
            out.append(l->item(i)->text());
        return out;
    }
    QStringList queue(const QString &pattern = "*.m??") const
    {
        return QDir(tmp.filePath("net/queue")).entryList({pattern}, QDir::Files, QDir::Name);
    }
};

} // namespace

// Each level is set directly on the settings and then applied. Only 0 and 1 may create, so 2 and
// the unknown value x both disable the three create commands.
TEST_F(MainCommandsTest, CreateAndPhoneMsgFollowThePrivilegeRule)
{
    start();
    for (const char *level : {"0", "1", "2", "x"}) {
        SCOPED_TRACE(level);
        st.ws.settings.Privilege = level;
        form->SetPrivileges();
        const bool mayCreate = QString(level) == "0" || QString(level) == "1";
        EXPECT_EQ(find<QToolButton>(form.get(), "CreateBtn")->isEnabled(), mayCreate);
        EXPECT_EQ(find<QToolButton>(form.get(), "PhoneMsgBtn")->isEnabled(), mayCreate);
        EXPECT_EQ(find<QAction>(form.get(), "Create1")->isEnabled(), mayCreate);
    }
    // Setup and Import are offered whatever the level.
    for (const char *name : {"Settings1", "Folders1", "ImportFolder1"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(find<QAction>(form.get(), name)->isVisible());
        EXPECT_TRUE(find<QAction>(form.get(), name)->isEnabled());
    }
}

TEST_F(MainCommandsTest, CreateRunsThroughTheFrameAndSendsFromTheWindow)
{
    start();
    form->show();
    // Runs while the create window is shown modally. The poll timer must already be stopped and
    // the window active; the user then picks one recipient, types a message and sends it. The
    // returned 1 is the dialog's result.
    st.ui.onModal = [this](QObject *w) {
        EXPECT_EQ(w->objectName(), "CreateMsgForm");
        EXPECT_FALSE(form->Timer1->isActive());
        auto *create = qobject_cast<TCreateMsgForm *>(w);
        EXPECT_TRUE(showActive(create));
        auto *names = find<QComboBox>(w, "ToNameList");
        names->setCurrentIndex(names->findText("BOB"));
        find<QPlainTextEdit>(w, "CreateField")->setFocus(Qt::TabFocusReason);
        find<QPlainTextEdit>(w, "CreateField")->setPlainText("Lunch?");
        find<QToolButton>(w, "SendBtn")->click();
        return 1;
    };
    find<QToolButton>(form.get(), "CreateBtn")->click();
    EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"CreateMsgForm"});
    // Sending to one user leaves exactly one queue file, named after that recipient with an .m01
    // suffix.
    EXPECT_EQ(queue(), QStringList{"BOB.m01"});
    EXPECT_TRUE(form->Timer1->isActive());
    // Once the command ends, the poll is running again and focus is back on the Minimize button.
    EXPECT_EQ(form->focusWidget(), find<QWidget>(form.get(), "MinimizeBtn"));
    EXPECT_EQ(form->shownFolder().Msgs.size(), 1u); // LastFolder is empty: the Outbox is listed after the refresh
}

// The multiple-recipient window is a single object kept by the main window, so leftovers from an
// earlier reply are put into it first. Opening it through Send To Many must clear them.
TEST_F(MainCommandsTest, SendToManyOpensTheMultipleRecipientWindowEmpty)
{
    start();
    // The multiple-recipient window was used before, by a reply.
    TfrmCreateMsgMulti *multi = form->multiWindow();
    multi->setPresets({"BOB;", "", ""});
    multi->setMessage({"old"});
    find<QCheckBox>(multi, "UrgentChkBox")->setChecked(true);

    // The hook runs twice. The first call is for the create window, whose Send To Many button
    // hands over to the multiple-recipient window. The second is for that window, which must open
    // empty with the full user list; returning 0 cancels it.
    st.ui.onModal = [this](QObject *w) {
        if (w->objectName() == "CreateMsgForm") {
            find<QPlainTextEdit>(w, "CreateField")->setPlainText("not carried over");
            find<QPushButton>(w, "SendManyBtn")->click();
            return 1;
        }
        EXPECT_EQ(w->objectName(), "frmCreateMsgMulti");
        EXPECT_FALSE(form->Timer1->isActive());
        static_cast<QWidget *>(w)->show();
        EXPECT_EQ(find<QPlainTextEdit>(w, "memoMessage")->toPlainText(), "");
        EXPECT_FALSE(find<QCheckBox>(w, "UrgentChkBox")->isChecked());
        EXPECT_FALSE(find<QCheckBox>(w, "ReceiptChkBox")->isChecked());
        EXPECT_TRUE(listEntries(w, "SendToList").isEmpty());
        EXPECT_EQ(listEntries(w, "UsersList"), QStringList({"ANN", "BOB", "CAROL"}));
        static_cast<QWidget *>(w)->hide();
        return 0;
    };
    find<QAction>(form.get(), "Create1")->trigger();
    // Both windows were shown modally, in that order, and nothing reached the queue. The text
    // typed in the create window was therefore neither carried over nor sent.
    EXPECT_EQ(st.ui.modalShown, (std::vector<QString>{"CreateMsgForm", "frmCreateMsgMulti"}));
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_TRUE(queue("*").isEmpty());
}

// The phone window is also kept between uses. A caller name and a receipt tick from an earlier use
// must be gone when the command opens it.
TEST_F(MainCommandsTest, PhoneMsgEmptiesTheCallersFields)
{
    start();
    TPhoneMsgForm *phone = form->phoneWindow();
    find<QLineEdit>(phone, "CallerFld")->setText("old caller");
    find<QCheckBox>(phone, "ReceiptChkBox")->setChecked(true);
    st.ui.onModal = [this](QObject *w) {
        EXPECT_EQ(w->objectName(), "PhoneMsgForm");
        EXPECT_FALSE(form->Timer1->isActive());
        EXPECT_EQ(find<QLineEdit>(w, "CallerFld")->text(), "");
        EXPECT_FALSE(find<QCheckBox>(w, "ReceiptChkBox")->isChecked());
        return 0;
    };
    find<QToolButton>(form.get(), "PhoneMsgBtn")->click();
    EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"PhoneMsgForm"});
    EXPECT_TRUE(form->Timer1->isActive());
}

// A message with To, Cc and Bcc lists is loaded into the read window. Reply, Reply All and the
// first quick reply each open the multiple-recipient window, and each opening's presets, text,
// receipt tick and lists are recorded.
TEST_F(MainCommandsTest, RepliesOpenTheMultipleRecipientWindowWithTheirPresets)
{
    start();
    TReadMsgForm *read = form->readWindow();
    ReadMsgContent msg;
    msg.SentFrom = "BOB";
    msg.SentOn = "02/24/2008 09:05:00";
    msg.ToList = "ANN;CAROL;";
    msg.CcList = "DAVE;";
    msg.BccList = "EVE;";
    msg.InMessage = {"Budget at 3", "Bob"};
    read->fill(msg, false);
    // The ticks are left as they were at the window's last use.
    find<QCheckBox>(form->multiWindow(), "ReceiptChkBox")->setChecked(true);

    // One snapshot per opening, taken while the window is shown.
    struct Seen {
        MultiPresets presets;
        QString text;
        bool receipt;
        QStringList to, cc;
    };
    std::vector<Seen> seen;
    st.ui.onModal = [&](QObject *w) {
        auto *multi = qobject_cast<TfrmCreateMsgMulti *>(w);
        EXPECT_NE(multi, nullptr);
        multi->show();
        seen.push_back({multi->presets(), find<QPlainTextEdit>(w, "memoMessage")->toPlainText(),
                        find<QCheckBox>(w, "ReceiptChkBox")->isChecked(), listEntries(w, "SendToList"),
                        listEntries(w, "SendCcList")});
        multi->hide();
        return 0;
    };
    find<QPushButton>(read, "ReplyBtn")->click();
    find<QAction>(read, "ReplyAll1")->trigger();
    read->quickReplyChosen(0);

    ASSERT_EQ(seen.size(), 3u);
    // A plain reply addresses only the sender. It quotes the body after an empty first line, with
    // '>' before the first quoted line only.
    EXPECT_EQ(seen[0].presets, (MultiPresets{"BOB;", "", ""}));
    EXPECT_EQ(seen[0].text, "\n>Budget at 3\nBob");
    EXPECT_EQ(seen[0].to, QStringList{"BOB"});
    // Reply All puts the sender before the original To list, keeps the Cc list and leaves the Bcc
    // list out. All three known users end up in the To list widget.
    EXPECT_EQ(seen[1].presets, (MultiPresets{"BOB;ANN;CAROL;", "DAVE;", ""}));
    EXPECT_EQ(seen[1].to, QStringList({"ANN", "BOB", "CAROL"}));
    EXPECT_TRUE(seen[1].cc.isEmpty()); // DAVE is no user here: dropped
    EXPECT_EQ(seen[2].presets, (MultiPresets{"BOB;", "", ""}));
    // The quick reply's text comes first, followed by the same quoted body as a plain reply.
    EXPECT_EQ(seen[2].text, "Thanks\n>Budget at 3\nBob");
    for (const Seen &s : seen)
        EXPECT_TRUE(s.receipt);
    // Every opening returned 0, so nothing was queued.
    EXPECT_TRUE(queue("*").isEmpty());

    // A read-only user is offered no reply.
    st.ws.settings.Privilege = "2";
    // The read window applies the privilege when it is filled, so it is refilled after the level
    // changes.
    read->fill(msg, false);
    EXPECT_FALSE(find<QPushButton>(read, "ReplyBtn")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(read, "ReplyAllBtn")->isEnabled());
    EXPECT_FALSE(find<QComboBox>(read, "QuickReplies")->isEnabled());
}

TEST_F(MainCommandsTest, HelpOpensAtItsContextThroughTheFrame)
{
    start();
    form->show();
    find<QAction>(form.get(), "Help2")->trigger();
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{10});
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->focusWidget(), find<QWidget>(form.get(), "MinimizeBtn"));
}

// The remembered user has a password, so start-up opens the login dialog. The first attempt clears
// the user choice and fails, and the second succeeds. The signed-in level 0 then shows the admin
// commands and enables Create.
TEST_F(MainCommandsTest, AUserWithAPasswordSignsInThroughTheLoginDialog)
{
    writeUsers({{"ANN", "0", "pw"}, {"BOB", "1", ""}});
    std::vector<int> shownSelected;
    int attempt = 0;
    st.ui.onModal = [&](QObject *w) {
        EXPECT_EQ(w->objectName(), "LoginDlg");
        auto *names = find<QComboBox>(w, "cboUserNameList");
        shownSelected.push_back(names->currentIndex());
        EXPECT_EQ(find<QLineEdit>(w, "PasswordFld")->text(), "");
        EXPECT_EQ(find<QLineEdit>(w, "PasswordFld")->echoMode(), QLineEdit::Password);
        if (++attempt == 1)
            names->setCurrentIndex(-1); // OK with no user chosen
        find<QLineEdit>(w, "PasswordFld")->setText("pw");
        find<QPushButton>(w, "OKBtn")->click();
        return 1;
    };
    start();
    EXPECT_FALSE(form->startUpAbandoned());
    // Both times the dialog opened with the first user selected and an empty, masked password
    // field, even after the failed attempt cleared the choice.
    EXPECT_EQ(shownSelected, (std::vector<int>{0, 0}));
    // Only the failed first attempt produced a message box.
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Invalid Login"});
    EXPECT_EQ(form->windowTitle(), "Norvane - ANN");
    EXPECT_EQ(st.ws.settings.Privilege, "0");
    EXPECT_TRUE(find<QAction>(form.get(), "Users1")->isVisible());
    EXPECT_TRUE(find<QToolButton>(form.get(), "CreateBtn")->isEnabled());
    EXPECT_TRUE(form->Timer1->isActive());
}

// The Cancel button makes the dialog return 0. Start-up is then abandoned, and the caption carries
// no user name.
TEST_F(MainCommandsTest, CancellingTheLoginAbandonsStartUp)
{
    writeUsers({{"ANN", "1", "pw"}});
    st.ui.onModal = [this](QObject *w) {
        find<QPushButton>(w, "CancelBtn")->click();
        return 0;
    };
    start();
    EXPECT_TRUE(form->startUpAbandoned());
    EXPECT_EQ(form->windowTitle(), "Norvane");
}

// Keyboard-only login. Focus starts in the password field, Tab runs through the four controls in
// order, no two controls share a mnemonic, F1 asks for help, and Return presses OK.
TEST_F(MainCommandsTest, TheLoginDialogKeyboardFirst)
{
    writeUsers({{"ANN", "1", "pw"}});
    TLoginDlg *login = nullptr;
    st.ui.onModal = [&](QObject *w) {
        login = qobject_cast<TLoginDlg *>(w);
        EXPECT_TRUE(showActive(login));
        EXPECT_EQ(w->property("windowTitle").toString(), "Norvane Login");
        EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(w, "PasswordFld"));
        EXPECT_EQ(tabChain(find<QWidget>(w, "cboUserNameList")),
                  QStringList({"cboUserNameList", "PasswordFld", "OKBtn", "CancelBtn"}));
        EXPECT_TRUE(duplicateMnemonics(login).isEmpty());
        QTest::keyClick(find<QWidget>(w, "PasswordFld"), Qt::Key_F1);
        QTest::keyClicks(find<QWidget>(w, "PasswordFld"), "pw");
        QTest::keyClick(find<QWidget>(w, "PasswordFld"), Qt::Key_Return); // OK
        return 1;
    };
    start();
    // F1 in the password field made exactly one help request, with context 690, and the dialog
    // stayed open for the login.
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{690});
    EXPECT_FALSE(form->startUpAbandoned());
    EXPECT_EQ(form->windowTitle(), "Norvane - ANN");
}

// Handlers are queued on the script by window name before the action that opens those windows. A
// handler may queue further handlers, as the settings handler below does for the login dialogs it
// causes.
TEST_F(MainCommandsTest, SwitchingUserInTheSettingsWindowRunsTheLogin)
{
    writeUsers({{"ANN", "1", "pw"}, {"BOB", "1", ""}, {"CAROL", "0", "carol"}});
    const QString local = tmp.filePath("local");
    ModalScript script(st.ui);
    // Start-up runs the login for the remembered user once.
    script.on("LoginDlg", [this](QDialog *d) {
        EXPECT_EQ(find<QComboBox>(d, "cboUserNameList")->currentText(), "ANN");
        find<QLineEdit>(d, "PasswordFld")->setText("pw");
        return press(d, "OKBtn");
    });
    start();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(form->windowTitle(), "Norvane - ANN");
    EXPECT_FALSE(find<QAction>(form.get(), "Users1")->isVisible());

    // In the settings window: CAROL, a wrong password, then hers.
    auto switchToCarol = [&](QDialog *d) {
        // Two login attempts are queued for the switch: a password in the wrong case first, then
        // the right one. Each sees the chosen user and an empty password field.
        for (const char *typed : {"Carol", "carol"})
            script.on("LoginDlg", [this, typed](QDialog *login) {
                EXPECT_EQ(find<QComboBox>(login, "cboUserNameList")->currentText(), "CAROL");
                EXPECT_EQ(find<QLineEdit>(login, "PasswordFld")->text(), "");
                find<QLineEdit>(login, "PasswordFld")->setText(typed);
                return press(login, "OKBtn");
            });
        auto *users = find<QComboBox>(d, "UserList");
        users->setCurrentIndex(users->findText("CAROL"));
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // switch as a user's choice would.
        emit users->activated(users->currentIndex());
        EXPECT_EQ(users->currentText(), "CAROL");
        // Signed in as a login does it, while the window is still open.
        EXPECT_EQ(form->windowTitle(), "Norvane - CAROL");
        EXPECT_EQ(find<QLineEdit>(form.get(), "YourNameFld")->text(), "CAROL");
        EXPECT_TRUE(find<QAction>(form.get(), "Users1")->isVisible());
    };
    // First pass: the switch happens and is then cancelled.
    script.on("EditSettingsForm", [&](QDialog *d) {
        switchToCarol(d);
        return press(d, "ExitBtn"); // Cancel
    });
    find<QAction>(form.get(), "Settings1")->trigger();
    EXPECT_TRUE(script.done());
    // Cancel takes the switch back: ANN, her caption and her commands.
    EXPECT_EQ(st.ws.settings.UserName, "ANN");
    EXPECT_EQ(form->windowTitle(), "Norvane - ANN");
    EXPECT_FALSE(find<QAction>(form.get(), "Users1")->isVisible());

    // Second pass: the same switch, with both directories filled in, followed by Save.
    script.on("EditSettingsForm", [&](QDialog *d) {
        switchToCarol(d);
        find<QLineEdit>(d, "NetworkDirField")->setText(tmp.filePath("net"));
        find<QLineEdit>(d, "LocalDirField")->setText(local);
        return press(d, "SaveBtn");
    });
    find<QAction>(form.get(), "Settings1")->trigger();
    EXPECT_TRUE(script.done());
    // The wrong password was typed once in each pass, which makes two failure boxes in all.
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Invalid Login", "Invalid Login"}));
    EXPECT_EQ(st.ws.settings.UserName, "CAROL");
    // The privilege now comes from the new user's record, level 0, which shows Users and enables
    // Create.
    EXPECT_EQ(st.ws.settings.Privilege, "0");
    EXPECT_EQ(form->windowTitle(), "Norvane - CAROL");
    EXPECT_TRUE(find<QAction>(form.get(), "Users1")->isVisible());
    EXPECT_TRUE(find<QToolButton>(form.get(), "CreateBtn")->isEnabled());
    EXPECT_TRUE(form->Timer1->isActive());
}
