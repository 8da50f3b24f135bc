/*
 * Tests the Edit Settings dialog against a fixture that writes three users (ANN, BOB, CAROL),
 * loads them and signs the first one in before the form is built. Each test drives the form
 * through FormShow and its widgets, found by object name, then checks what reached the shared
 * fixture state: settings in `st.ws`, the user directory in `st.dir`, the INI file and users file
 * through `st.files`, and message boxes, beeps and help calls recorded in `st.ui`. The tests cover
 * captions and keyboard order, showing and switching users, adding a user, reloading users when
 * the network directory changes, the browse, test, clear and default actions, and validation that
 * keeps the window open.
 */
#include "admin/settings_form.h"

#include "admin/new_user_dialog.h"
#include "directory/users.h"
#include "platform/ini_profile.h"
#include "support/office_fixture.h"
#include "window_checks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

// Each test gets a new fixture, so the users file, the loaded directory and the form start over
// every time and no test sees another's saves.
class SettingsFormTest : public OfficeFixture {
protected:
    SettingsFormTest()
    {
        // Each record is name, privilege, then an optional password and use-password flag. BOB's
        // privilege "2" is the one the login test expects to turn Add User off.
        writeUsers({{"ANN", "1"}, {"BOB", "2", "pw", "Y"}, {"CAROL", "0"}});
        LoadUsers(st.ws, st.dir);
        SetCurrentUser(st.ws, st.dir);
        // Built only after the users are loaded and one is signed in, so FormShow has a directory
        // to fill the user list from.
        form = std::make_unique<TEditSettingsForm>(st.ws, st.dir);
    }
    // A missing widget fails the test with its object name in the message, which says which
    // control was renamed or dropped.
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit *field(const char *name) const { return find<QLineEdit>(name); }
    QComboBox *users() const { return find<QComboBox>("UserList"); }
    // Reads back through the fixture's file layer from the path the form saves to, so checks see
    // what was written to disk rather than the in-memory settings.
    QString ini(const QString &section, const QString &key)
    {
        return IniProfile(st.files, st.ws.iniPath).readString(section, key);
    }

    std::unique_ptr<TEditSettingsForm> form;
};

} // namespace

// Covers captions, the menu, field limits, focus order, the help key, and closing with Escape and
// Enter.
TEST_F(SettingsFormTest, ControlsCaptionsAndKeyboard)
{
    EXPECT_EQ(form->windowTitle(), "Edit Settings");
    const std::pair<const char *, const char *> buttons[] = {
        {"AddUserBtn", "Add User"}, {"BrowseNetBtn", "Browse"}, {"BrowseLocalBtn", "Browse"},
        {"TestSoundBtn", "Test"},   {"ClearOutboxBtn", "Clear Outbox"}, {"SaveBtn", "&OK"},
        {"ExitBtn", "&Cancel"}};
    for (auto [name, caption] : buttons)
        EXPECT_EQ(find<QPushButton>(name)->text(), caption) << name;
    const std::pair<const char *, const char *> boxes[] = {
        {"AutoPopUpCBox", "New Message Pop-Up:"},
        {"BeepOnNewCBox", "Beep On New Message:"},
        {"OutboxCBox", "Save Sent Messages in 'Outbox' folder:"},
        {"DeletedCBox", "Save Deleted Messages in 'Deleted' folder:"},
        {"InboxCBox", "Copy New Messages to 'Inbox' folder:"},
        {"StartMinimizedCBox", "Start Minimized:"}};
    for (auto [name, caption] : boxes) {
        EXPECT_EQ(find<QCheckBox>(name)->text(), caption) << name;
        EXPECT_EQ(find<QCheckBox>(name)->layoutDirection(), Qt::RightToLeft) << name; // the text on the left
    }
    const std::pair<const char *, const char *> labels[] = {
        {"Label1", "Current User:"}, {"Label2", "Network Directory:"}, {"Label3", "Local Directory:"},
        {"Label4", "Check for New Messages Frequency:"}, {"Label5", "(seconds)"}, {"Label6", "Sound:"}};
    for (auto [name, caption] : labels)
        EXPECT_EQ(find<QLabel>(name)->text(), caption) << name;
    QStringList sounds;
    // The order of the sounds matters: another test picks the third entry by index.
    for (int i = 0; i < find<QComboBox>("SoundList")->count(); ++i)
        sounds << find<QComboBox>("SoundList")->itemText(i);
    EXPECT_EQ(sounds, QStringList({"System Default", "System Asterisk", "System Exclamation", "System Hand",
                                   "System Question"}));
    const std::pair<const char *, const char *> items[] = {{"SaveasDefault1", "Save as &Default"},
                                                           {"LoadDefaultSettings1", "&Load Default Settings"},
                                                           {"Save1", "&Save"},
                                                           {"Exit1", "E&xit"}};
    for (auto [name, caption] : items)
        EXPECT_EQ(find<QAction>(name)->text(), caption) << name;
    EXPECT_EQ(find<QMenu>("File1")->title(), "&File");
    EXPECT_EQ(field("NetworkDirField")->maxLength(), 126);
    EXPECT_EQ(field("LocalDirField")->maxLength(), 126);

    // FormShow fills the controls, and showActive makes the window active so focus checks and key
    // clicks reach its widgets.
    form->FormShow();
    showActive(form.get());
    EXPECT_EQ(QApplication::focusWidget(), users());
    EXPECT_EQ(duplicateMnemonics(form.get()), QStringList());
    // Starting from the user list, Tab must pass through all 18 controls in this order, ending
    // with OK and then Cancel.
    EXPECT_EQ(tabChain(users()),
              QStringList({"UserList", "AddUserBtn", "NetworkDirField", "BrowseNetBtn", "LocalDirField",
                           "BrowseLocalBtn", "MsgFreqField", "AutoPopUpCBox", "BeepOnNewCBox", "SoundList",
                           "TestSoundBtn", "OutboxCBox", "ClearOutboxBtn", "DeletedCBox", "InboxCBox",
                           "StartMinimizedCBox", "SaveBtn", "ExitBtn"}));
    // The help request is recorded in `st.ui` with its context number instead of opening any help.
    QTest::keyClick(users(), Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{230});
    // Escape rejects the dialog.
    QTest::keyClick(users(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(exists(st.ws.iniPath)); // Cancel saves nothing

    // The same form object is shown again after Escape closed it.
    showActive(form.get());
    QTest::keyClick(field("MsgFreqField"), Qt::Key_Return); // Enter is OK
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Accepting writes the signed-in user's name into the Settings section.
    EXPECT_EQ(ini("Settings", "UserName"), "ANN");
    expectEveryControlShownAtMinimumSize(form.get());
    form->hide();
}

// FormShow takes its values from `st.ws.settings` each time it runs, so setting them first decides
// what the controls show.
TEST_F(SettingsFormTest, ShowsTheSettingsOfTheSignedInUser)
{
    st.ws.settings.MsgTimer = 30;
    st.ws.settings.BeepSound = 64;
    st.ws.settings.UseDeletedBox = false;
    st.ws.settings.Privilege = "1";
    form->FormShow();
    EXPECT_EQ(users()->count(), 3);
    EXPECT_EQ(users()->currentText(), "ANN");
    EXPECT_EQ(field("NetworkDirField")->text(), netDir());
    EXPECT_EQ(field("LocalDirField")->text(), localDir());
    EXPECT_EQ(field("MsgFreqField")->text(), "30");
    // The stored sound value 64 must select the second entry of the list.
    EXPECT_EQ(find<QComboBox>("SoundList")->currentText(), "System Asterisk");
    EXPECT_FALSE(find<QCheckBox>("DeletedCBox")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("OutboxCBox")->isChecked());
    EXPECT_TRUE(find<QPushButton>("AddUserBtn")->isEnabled());

    // A second FormShow with privilege "2" turns Add User off, so the permission is checked on
    // every show and not only when the form is built.
    st.ws.settings.Privilege = "2";
    form->FormShow();
    EXPECT_FALSE(find<QPushButton>("AddUserBtn")->isEnabled());
}

TEST_F(SettingsFormTest, SwitchingUserThroughTheLogin)
{
    // BOB's section gives him his own local directory and timer, so the fields can show whether
    // the form switched to his settings.
    put(st.ws.iniPath, "[Settings]\r\nVersion=3.0\r\n[User-BOB]\r\nServerDir=" + netDir().toUtf8() +
                           "\r\nLocalDir=/bob\r\nMsgTimer=25\r\n");
    form->FormShow();
    std::vector<int> logins;
    bool accept = false;
    // The login callback records every index it is asked for and, only when accepting, moves the
    // directory's current user the way a real login would.
    form->setLoginUser([&](int i) {
        logins.push_back(i);
        if (accept)
            st.dir.CurUserIdx = i;
        return accept;
    });
    // setCurrentIndex alone is not a user choice, so activated is emitted to run the form's switch
    // handler.
    users()->setCurrentIndex(1);
    emit users()->activated(1);
    EXPECT_EQ(users()->currentText(), "ANN"); // cancelled: the previous user stays
    EXPECT_EQ(field("LocalDirField")->text(), localDir());

    accept = true;
    users()->setCurrentIndex(1);
    emit users()->activated(1);
    // Both attempts asked to log in as index 1, including the refused one.
    EXPECT_EQ(logins, (std::vector<int>{1, 1}));
    EXPECT_EQ(users()->currentText(), "BOB");
    EXPECT_EQ(field("LocalDirField")->text(), "/bob");
    EXPECT_EQ(field("MsgFreqField")->text(), "25");
    // A successful switch also updates the user name in the workspace settings, not only the combo
    // box.
    EXPECT_EQ(st.ws.settings.UserName, "BOB");
    EXPECT_FALSE(find<QPushButton>("AddUserBtn")->isEnabled()); // BOB may only read
}

TEST_F(SettingsFormTest, AddingAUserMakesItTheCurrentOneAndOkWritesIt)
{
    st.ws.settings.Privilege = "1";
    form->FormShow();
    // The script answers the modal new-user dialog when it opens, so the click below returns
    // instead of waiting for input.
    ModalScript script(st.ui);
    script.on("NewUserForm", [](QDialog *d) {
        // The new-user dialog opens with privilege "1" and the password option off.
        EXPECT_EQ(d->findChild<QComboBox *>("PrivilegeBox")->currentText(), "1");
        EXPECT_FALSE(d->findChild<QCheckBox *>("chkUsePassword")->isChecked());
        QTest::keyClicks(d->findChild<QLineEdit *>("editUserName"), "ZED");
        QTest::keyClicks(d->findChild<QLineEdit *>("PasswordFld1"), "zz");
        QTest::keyClicks(d->findChild<QLineEdit *>("PasswordFld2"), "zz");
        // Checking the box after typing the passwords is what makes the saved record carry "Y".
        d->findChild<QCheckBox *>("chkUsePassword")->setChecked(true);
        return press(d, "OKBtn");
    });
    find<QPushButton>("AddUserBtn")->click();
    // Confirms the scripted dialog was actually shown and answered.
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(form->UsersChanged());
    EXPECT_EQ(users()->currentText(), "ZED");
    EXPECT_EQ(users()->count(), 4);
    EXPECT_EQ(st.ws.settings.UserName, "ZED");

    // Only after OK is the users file checked, and the new user is appended as the fourth record
    // after the three fixture users.
    find<QPushButton>("SaveBtn")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const auto file = usersFile();
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[3], (std::vector<QByteArray>{"ZED", "1", "zz", "Y"}));
    EXPECT_EQ(ini("Settings", "UserName"), "ZED");
}

// Changing the network directory and leaving the field replaces the user list with the users file
// found there.
TEST_F(SettingsFormTest, LeavingTheNetworkDirectoryFieldLoadsItsUsers)
{
    const QString other = tmp.filePath("other");
    QDir().mkpath(other);
    // The other directory holds a users file with one record, ZED with privilege "0".
    put(other + "/users.dat", userRec30({"3.0", "ZED", "0", "", "N"}).bytes());
    form->FormShow();
    showActive(form.get());
    // The field needs focus so that Tab makes it lose focus, and processEvents lets the leave
    // handler run before the checks.
    field("NetworkDirField")->setFocus();
    field("NetworkDirField")->setText(other);
    QTest::keyClick(field("NetworkDirField"), Qt::Key_Tab);
    QApplication::processEvents();
    // The field's value becomes the server directory, the list holds only ZED, and focus goes to
    // the user list.
    EXPECT_EQ(st.ws.ServerDir, other);
    EXPECT_EQ(users()->count(), 1);
    EXPECT_EQ(users()->itemText(0), "ZED");
    EXPECT_EQ(QApplication::focusWidget(), users());

    // Leaving it unchanged loads nothing again.
    st.files.resetCounts();
    // Counting opens of the users file from zero shows that leaving the field with an unchanged
    // value reads nothing.
    st.files.watch("users.dat");
    field("NetworkDirField")->setFocus();
    QTest::keyClick(field("NetworkDirField"), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(st.files.opensOf("users.dat"), 0);

    // Declined: the focus goes back to the field.
    const QString empty = tmp.filePath("empty");
    QDir().mkpath(empty);
    // The empty directory has no users file, so leaving the field asks a question, and the queued
    // No answers it. The handler is called directly instead of through a focus change.
    st.ui.queueAnswer(MsgAnswer::No);
    field("NetworkDirField")->setText(empty);
    form->NetworkDirFieldExit();
    EXPECT_EQ(QApplication::focusWidget(), field("NetworkDirField"));
    // The refused directory is not taken, and the server directory stays the one loaded before.
    EXPECT_EQ(st.ws.ServerDir, other);
    form->hide();
}

TEST_F(SettingsFormTest, BrowseTestClearAndTheDefaults)
{
    form->FormShow();
    std::vector<QString> starts;
    // The chooser records where each browse starts and returns a path only on its first call, so
    // the second browse behaves as if nothing was chosen.
    form->setDirectoryChooser([&](const QString &start) {
        starts.push_back(start);
        return starts.size() == 1 ? tmp.filePath("chosen") : QString();
    });
    find<QPushButton>("BrowseLocalBtn")->click();
    EXPECT_EQ(field("LocalDirField")->text(), tmp.filePath("chosen"));
    find<QPushButton>("BrowseNetBtn")->click(); // nothing chosen: the field stays
    EXPECT_EQ(field("NetworkDirField")->text(), netDir());
    // Each browse starts from its own field's current text, local first and then network.
    EXPECT_EQ(starts, (std::vector<QString>{localDir(), netDir()}));

    // The third sound is played through `st.ui`, which records the value 48.
    find<QComboBox>("SoundList")->setCurrentIndex(2);
    find<QPushButton>("TestSoundBtn")->click();
    EXPECT_EQ(st.ui.beeps, std::vector<int>{48});

    // The outbox file name carries the signed-in user's name. The queued Yes answers the
    // confirmation, and the file is then gone.
    writeFolder("_oANN.mbx", {"sent\r\n"});
    st.ui.queueAnswer(MsgAnswer::Yes);
    find<QPushButton>("ClearOutboxBtn")->click();
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Delete all messages from your OUTBOX?"});
    EXPECT_FALSE(exists(inMailbox("_oANN.mbx")));

    // The recorded messages are cleared so the next check sees only the confirmation of the
    // default save.
    st.ui.clear();
    field("LocalDirField")->setText(localDir());
    field("MsgFreqField")->setText("40");
    // Save as Default writes the INI file and confirms, but leaves the dialog open with no result.
    find<QAction>("SaveasDefault1")->trigger();
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Default settings have been updated."});
    EXPECT_EQ(form->result(), 0); // still open
    EXPECT_EQ(ini("Settings", "MsgTimer"), "40");

    field("MsgFreqField")->setText("99");
    // Loading the defaults brings back 40, the value saved as default just before, over the typed
    // 99.
    find<QAction>("LoadDefaultSettings1")->trigger();
    EXPECT_EQ(field("MsgFreqField")->text(), "40");
}

// Each failed save names the missing or bad value, keeps the window open and puts focus on the
// field at fault.
TEST_F(SettingsFormTest, AMissingFieldKeepsTheWindowOpenWithTheFocusThere)
{
    form->FormShow();
    showActive(form.get());
    field("LocalDirField")->clear();
    find<QPushButton>("SaveBtn")->click();
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{
                                 "Error in SaveAndExit(): The Local Directory has not been entered.  Nothing was saved."});
    EXPECT_EQ(form->result(), 0);
    EXPECT_EQ(QApplication::focusWidget(), field("LocalDirField"));

    st.ui.clear();
    field("LocalDirField")->setText(localDir());
    // Four is below the five-second minimum, so this save fails with the second error.
    field("MsgFreqField")->setText("4");
    find<QAction>("Save1")->trigger();
    EXPECT_EQ(st.ui.texts(),
              std::vector<QString>{"Error in SaveAndExit(): Message Check Frequency must be at least 5 seconds."});
    EXPECT_EQ(QApplication::focusWidget(), field("MsgFreqField"));
    // Neither failed save created the INI file.
    EXPECT_FALSE(exists(st.ws.iniPath));

    // A network directory typed and never left is taken before the save.
    st.ui.clear();
    field("MsgFreqField")->setText("5");
    // The slash is typed but the field is never left. The saved server directory comes out without
    // it, so the save runs the field's leave handling first.
    field("NetworkDirField")->setText(netDir() + "/");
    find<QPushButton>("SaveBtn")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(ini("User-ANN", "ServerDir"), netDir());
    form->hide();
}
