/*
 * Exercises the Edit Users window and its New User dialog over a users.dat with ANN at level 1,
 * BOB at level 0 with password pw and an empty password flag, and CAROL at level 2. The list shows
 * each user as a fixed-width line of name and level, which line() rebuilds for comparison. Dialog
 * changes stay in the list until OK, when users.dat is written. Cancel writes nothing, and a
 * failed write is reported as an error while the window still closes accepted. The dialog tests
 * cover field limits, password matching and name rules, each refusal keeping the dialog open.
 */
#include "admin/edit_users_form.h"

#include "admin/new_user_dialog.h"
#include "directory/users.h"
#include "support/office_fixture.h"
#include "window_checks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

class EditUsersFormTest : public OfficeFixture {
protected:
    EditUsersFormTest()
    {
        // Each user row gives name and level, then optionally password and flag. BOB's empty flag
        // tests how an unset flag is shown and saved.
        writeUsers({{"ANN", "1"}, {"BOB", "0", "pw", ""}, {"CAROL", "2"}});
        LoadUsers(st.ws, st.dir);
        form = std::make_unique<TEditUsersForm>(st.ws, st.dir);
    }
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *list() const { return find<QListWidget>("UserListBox"); }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // Pads the name to 17 columns before the level: ANN gives ANN, 14 spaces, then 1. Dialog names
    // are at most 15 characters, so at least two spaces separate name and level.
    static QString line(const QString &name, const QString &level)
    {
        return name + QString(17 - name.size(), ' ') + level;
    }
    // The "New User" dialog answered: its fields filled, then OK.
    static ModalScript::Step fillNewUser(QString name, QString pw1, QString pw2, bool use, int level)
    {
        // Values are captured by copy because the step runs later, when the dialog opens. level is
        // an index into PrivilegeBox.
        return [=](QDialog *d) {
            auto *n = d->findChild<QLineEdit *>("editUserName");
            n->setText(name);
            d->findChild<QLineEdit *>("PasswordFld1")->setText(pw1);
            d->findChild<QLineEdit *>("PasswordFld2")->setText(pw2);
            d->findChild<QCheckBox *>("chkUsePassword")->setChecked(use);
            d->findChild<QComboBox *>("PrivilegeBox")->setCurrentIndex(level);
            return press(d, "OKBtn");
        };
    }

    std::unique_ptr<TEditUsersForm> form;
};

} // namespace

TEST_F(EditUsersFormTest, ControlsMenusAndKeyboard)
{
    EXPECT_EQ(form->windowTitle(), "Edit Users");
    const std::pair<const char *, const char *> buttons[] = {{"OKBtn", "&OK"},     {"CancelBtn", "&Cancel"},
                                                             {"AddBtn", "&Add"},   {"EditBtn", "&Edit"},
                                                             {"DeleteBtn", "&Delete"}};
    for (auto [name, caption] : buttons)
        EXPECT_EQ(find<QPushButton>(name)->text(), caption) << name;
    const std::pair<const char *, const char *> items[] = {
        {"Ok1", "&Ok"}, {"Cancel1", "&Cancel"}, {"Add1", "&Add"}, {"Delete1", "&Delete"}};
    for (auto [name, caption] : items)
        EXPECT_EQ(find<QAction>(name)->text(), caption) << name;
    EXPECT_EQ(find<QMenu>("Edit1")->title(), "&Edit");
    // A fixed-pitch font is required. Five narrow and five wide letters must measure the same, or
    // the padded lines would not align.
    const QFontMetrics pitch(list()->font()); // the columns line up
    EXPECT_EQ(pitch.horizontalAdvance("iiiii 1"), pitch.horizontalAdvance("MMMMM 0"));

    form->FormShow();
    EXPECT_EQ(lines(), QStringList({line("ANN", "1"), line("BOB", "0"), line("CAROL", "2")}));
    EXPECT_EQ(list()->currentRow(), 0);
    showActive(form.get());
    EXPECT_EQ(QApplication::focusWidget(), list());
    // "&Edit" is a button and a menu: the key presses the button.
    EXPECT_EQ(duplicateMnemonics(form.get(), {"&Edit"}), QStringList());
    EXPECT_EQ(tabChain(list()), QStringList({"UserListBox", "OKBtn", "CancelBtn", "AddBtn", "EditBtn", "DeleteBtn"}));
    ModalScript script(st.ui);
    // Down moves the current row to BOB, so Alt+E opens the dialog filled with BOB.
    script.on("NewUserForm", [](QDialog *d) {
        EXPECT_EQ(d->findChild<QLineEdit *>("editUserName")->text(), "BOB");
        return 0;
    });
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(script.done());

    QTest::keyClick(list(), Qt::Key_F1);
    // F1 records help context 1072. Escape then rejects the form; shown again, Return accepts it.
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{1072});
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    showActive(form.get());
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    expectEveryControlShownAtMinimumSize(form.get());
    // Hidden so the accepted form is not left on screen after the checks.
    form->hide();
}

TEST_F(EditUsersFormTest, AddEditAndDelete)
{
    ModalScript script(st.ui);
    script.on("EditUsersForm", [&](QDialog *d) {
        EXPECT_EQ(list()->currentRow(), 0); // the first line, at every showing

        // ZED, read only, no password asked: "2" and "N".
        script.on("NewUserForm", fillNewUser("ZED", "", "", false, 2));
        // A new user is appended as the last line and becomes current.
        find<QPushButton>("AddBtn")->click();
        EXPECT_EQ(lines().last(), line("ZED", "2"));
        EXPECT_EQ(list()->currentRow(), 3);

        // BOB's stored flag is empty: shown unticked, saved "N". A new name keeps its place.
        list()->setCurrentRow(1);
        script.on("NewUserForm", [](QDialog *n) {
            EXPECT_FALSE(n->findChild<QCheckBox *>("chkUsePassword")->isChecked());
            EXPECT_EQ(n->findChild<QLineEdit *>("PasswordFld1")->text(), "pw");
            EXPECT_EQ(n->findChild<QComboBox *>("PrivilegeBox")->currentText(), "0");
            n->findChild<QLineEdit *>("editUserName")->setText("YVONNE");
            return press(n, "OKBtn");
        });
        emit list()->itemDoubleClicked(list()->item(1));
        EXPECT_EQ(lines().at(1), line("YVONNE", "0"));
        EXPECT_EQ(list()->currentRow(), 1);

        // Deleting the last line selects the new last one.
        list()->setCurrentRow(3);
        // Delete removes row 3, ZED, with no confirmation. The empty message list checked at the
        // end shows nothing was asked.
        find<QPushButton>("DeleteBtn")->click();
        EXPECT_EQ(lines().size(), 3);
        EXPECT_EQ(list()->currentRow(), 2);
        return press(d, "OKBtn");
    });
    // Only OK writes users.dat: ZED is gone, leaving three rows, and BOB's row is now YVONNE with
    // level 0, password pw and flag N.
    EXPECT_EQ(form->execute(), QDialog::Accepted);
    EXPECT_TRUE(script.done());
    const auto file = usersFile();
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[1], (std::vector<QByteArray>{"YVONNE", "0", "pw", "N"}));
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(EditUsersFormTest, CancelWritesNothing)
{
    // The file's bytes before the run are the baseline. The added ZED must never reach disk.
    const QByteArray before = get(inNet("users.dat"));
    ModalScript script(st.ui);
    script.on("EditUsersForm", [&](QDialog *d) {
        script.on("NewUserForm", fillNewUser("ZED", "", "", false, 1));
        // The Add menu action opens the same dialog as the Add button.
        find<QAction>("Add1")->trigger();
        EXPECT_EQ(list()->count(), 4);
        return press(d, "CancelBtn");
    });
    EXPECT_EQ(form->execute(), QDialog::Rejected);
    EXPECT_EQ(get(inNet("users.dat")), before);
}

TEST_F(EditUsersFormTest, AUsersFileThatCannotBeWrittenIsSaidAndTheWindowClosesAnyway)
{
    const QByteArray before = get(inNet("users.dat"));
    // Any write to users.dat fails, so the save on OK reaches the error path.
    st.files.failPathContaining = "users.dat";
    ModalScript script(st.ui);
    script.on("EditUsersForm", [&](QDialog *d) {
        // Delete removes the current row, ANN, giving the form a change to save.
        find<QPushButton>("DeleteBtn")->click();
        return press(d, "OKBtn");
    });
    // The window still closes as Accepted. Exactly one message is recorded, of the Error kind and
    // naming the full path, and the file bytes are untouched.
    EXPECT_EQ(form->execute(), QDialog::Accepted);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in EditUser.SaveUsers(): Unable to write to user file: \"" +
                                                  inNet("users.dat") + "\".  Data was not saved."});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(get(inNet("users.dat")), before);
}

TEST_F(EditUsersFormTest, TheNewUserDialogKeepsWhatCannotBeSaved)
{
    TNewUserForm dlg(st.ui);
    EXPECT_EQ(dlg.windowTitle(), "New User");
    const std::pair<const char *, const char *> labels[] = {{"Label1", "Enter New User Name:"},
                                                            {"Label2", "Password:"},
                                                            {"Label3", "Re-enter Password:"},
                                                            {"Label4", "Privilege Level:"},
                                                            {"Label5", "0 = Admin"},
                                                            {"Label6", "1 = Standard"},
                                                            {"Label7", "2 = Read Only"}};
    for (auto [name, caption] : labels)
        EXPECT_EQ(dlg.findChild<QLabel *>(name)->text(), caption) << name;
    EXPECT_EQ(dlg.chkUsePassword->text(), "Require Password?");
    EXPECT_EQ(dlg.editUserName->maxLength(), 15);
    EXPECT_EQ(dlg.PasswordFld1->maxLength(), 15);
    EXPECT_EQ(dlg.PasswordFld1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.PasswordFld2->echoMode(), QLineEdit::Password);

    // The fields start from NewUserDefaults, and the name field takes focus on showing.
    dlg.setValues(NewUserDefaults());
    showActive(&dlg);
    EXPECT_EQ(QApplication::focusWidget(), dlg.editUserName);
    EXPECT_EQ(tabChain(dlg.editUserName), QStringList({"editUserName", "PasswordFld1", "PasswordFld2",
                                                        "chkUsePassword", "PrivilegeBox", "OKBtn", "CancelBtn"}));
    // The passwords differ only in the case of one letter, so the comparison is case-sensitive.
    QTest::keyClicks(dlg.editUserName, "ANN");
    QTest::keyClicks(dlg.PasswordFld1, "secret");
    QTest::keyClicks(dlg.PasswordFld2, "Secret");
    dlg.editUserName->setFocus();
    // Return from any field submits. The mismatch is refused with an error, focus moves to the
    // first password field and the dialog stays open.
    QTest::keyClick(dlg.editUserName, Qt::Key_Return);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"The passwords entered do not match.  Please try again."});
    EXPECT_EQ(st.ui.boxes.back().kind, MsgKind::Error);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg.PasswordFld1);

    dlg.PasswordFld2->setText("secret");
    // With the passwords now equal, a backslash in the name is refused, and focus returns to the
    // name field.
    dlg.editUserName->setText("A\\B");
    QTest::keyClick(dlg.PasswordFld1, Qt::Key_Return);
    EXPECT_EQ(st.ui.texts().back(),
              "A user name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\".");
    EXPECT_EQ(QApplication::focusWidget(), dlg.editUserName);
    EXPECT_TRUE(dlg.isVisible());

    // F1 records help context 1073, then Escape rejects the dialog.
    QTest::keyClick(dlg.editUserName, Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{1073});
    QTest::keyClick(dlg.editUserName, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    expectEveryControlShownAtMinimumSize(&dlg);
}
